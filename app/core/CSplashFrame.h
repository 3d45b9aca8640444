// The borderless picture window shown while the program starts.
#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>

namespace slx {

/// Shows the resource bitmap "Splash" at its natural size; without it the window is one
/// pixel small. Does not show itself.
class CSplashFrame : public wxFrame
{
public:
    static constexpr const char* kBitmapResource = "Splash";

    CSplashFrame();

private:
    void OnPaint(wxPaintEvent& event);

    wxBitmap m_bitmap;

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
