// The owner-drawn drop-down list of text colours in the editor dialogs' tool bars.
#pragma once

#include <wx/odcombo.h>

namespace slx {

/// Every entry has an empty label and a CColorClientData with its colour; the entry is
/// drawn as a swatch of that colour. Starts with black, blue, cyan, green, light grey, red
/// and white; entries are never removed.
class CColorComboBox : public wxOwnerDrawnComboBox
{
public:
    CColorComboBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    /// Index of the new entry.
    int AddColour(const wxColour& colour);
    /// Selects the entry of `colour`, appending one when none is listed; true when the colour
    /// was listed already. Colours with another alpha are other colours.
    bool SetColour(const wxColour& colour);

    /// The colour picked in the list is handled at once, not at idle time: see the definition.
    void QueueEvent(wxEvent* event) override;

    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;
};

} // namespace slx
