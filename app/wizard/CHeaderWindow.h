// The title band at the top of the main window: the skin's "title_fixed.png" at the left,
// "title.png" stretched over the rest, and the translated subtitle on them.
#pragma once

#include "app/core/CCustomWindow.h"

#include <wx/bitmap.h>

namespace slx {

/// As high as "title.png" (no band without it); the width is free. A window narrower than
/// both pictures cuts "title.png" off at the right.
class CHeaderWindow : public CCustomWindow
{
public:
    CHeaderWindow(wxWindow* parent, const wxString& name);

    void Paint(wxDC& dc) override;
    /// A picture never takes the keyboard: keys typed into it would go nowhere.
    bool AcceptsFocus() const override { return false; }

private:
    void OnEraseBackground(wxEraseEvent& event);

    wxBitmap m_fixed;
    wxBitmap m_stretch;
    /// The stretch picture widened for the width in m_bandFor.
    wxBitmap m_band;
    int m_bandFor = -1;

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
