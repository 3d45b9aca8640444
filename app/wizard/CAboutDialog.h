// The about box: the program's name and version, the maker's notice and page, and credits for
// the libraries the program is built on.
#pragma once

#include <wx/dialog.h>

class wxHyperlinkEvent;

namespace slx {

/// Loads the resource dialog "AboutDialog"; its links open through the browser launcher.
class CAboutDialog : public wxDialog
{
public:
    static constexpr int kWidth = 412;
    /// The border of the layout's texts on each side.
    static constexpr int kBorder = 16;

    /// Throws CWXError when the resource or one of its controls is missing.
    explicit CAboutDialog(wxWindow* parent);

private:
    void OnLink(wxHyperlinkEvent& event);
};

/// The main menu's about box, shown modally.
void ShowAboutDialog(wxWindow* parent);

} // namespace slx
