// The program's help window: the toolkit's HTML help, laid out before it is first shown.
#pragma once

#include <wx/html/helpctrl.h>

#include <functional>

namespace slx {

class CHelpController : public wxHtmlHelpController
{
public:
    /// `owner` names the program's window, on which the help window opens; without it (or
    /// while it names none) the application's top window.
    explicit CHelpController(int style, std::function<wxWindow*()> owner = {});

    /// Where a window of `size` opens for `owner` (screen coordinates): beside it where
    /// `screen` leaves room on its right, else on its left, else centred on it; never beyond
    /// `screen`, shrunk to it when larger.
    static wxRect PlaceBeside(const wxRect& owner, const wxRect& screen, wxSize size);

    /// Shows `page` of the book, with the keyboard in the page (the arrow keys scroll it).
    void ShowPage(const wxString& page);

protected:
    /// The toolkit's frame with every child at its size, the pages of its notebook too: the
    /// toolkit shows the frame before any layout, with its tree and lists squeezed into a
    /// few pixels, and GTK complains about their scroll bars. The contents are wide enough for
    /// every title in them; Escape and Ctrl+W close the frame.
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;

private:
    std::function<wxWindow*()> m_owner;
};

} // namespace slx
