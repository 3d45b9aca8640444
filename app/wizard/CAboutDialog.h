// The about box: the program's name and version, the maker's notice and page, and credits for
// the libraries the program is built on.
#pragma once

#include "framework/core/String.h"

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

    /// The maker's site from the application's settings. Throws CWXError when the resource
    /// or one of its controls is missing.
    explicit CAboutDialog(wxWindow* parent);
    /// Links the maker's name to `siteAddress` when that is usable
    /// (tinet::IsUsableSiteAddress), else shows the name as text.
    CAboutDialog(wxWindow* parent, const tovu::String& siteAddress);

private:
    void OnLink(wxHyperlinkEvent& event);
};

/// The main menu's about box, shown modally.
void ShowAboutDialog(wxWindow* parent);

} // namespace slx
