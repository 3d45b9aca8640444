// The borderless picture window shown while the program starts.
#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>

namespace slx {

class CSkinManager;

/// Shows the skin picture "Splash.png" at its natural size, above other windows; without
/// the picture the window is one pixel small. Does not show itself.
class CSplashFrame : public wxFrame
{
public:
    static constexpr const char* kPictureName = "Splash.png";

    /// `skin` null: the process-wide skin manager.
    explicit CSplashFrame(CSkinManager* skin = nullptr);

private:
    void OnPaint(wxPaintEvent& event);

    wxBitmap m_bitmap;

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
