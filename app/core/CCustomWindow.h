// A window that paints itself double-buffered: derived classes draw the whole window into a
// memory context, which is then copied to the screen at once.
#pragma once

#include <wx/window.h>

class wxDC;

namespace slx {

class CCustomWindow : public wxWindow
{
public:
    CCustomWindow(wxWindow* parent, wxWindowID id = wxID_ANY,
                  const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = 0, const wxString& name = wxPanelNameStr);

    /// Draws the whole client area into `dc`. Not called while the client area is empty.
    virtual void Paint(wxDC& dc) = 0;

private:
    void OnPaint(wxPaintEvent& event);

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
