// The program's help window: the toolkit's HTML help, laid out before it is first shown.
#pragma once

#include <wx/html/helpctrl.h>

namespace slx {

class CHelpController : public wxHtmlHelpController
{
public:
    explicit CHelpController(int style);

    /// Where a window of `size` opens for `owner` (screen coordinates): beside it where
    /// `screen` leaves room on its right, else on its left, else centred on it; never beyond
    /// `screen`, shrunk to it when larger.
    static wxRect PlaceBeside(const wxRect& owner, const wxRect& screen, wxSize size);

protected:
    /// The toolkit's frame with every child at its size, the pages of its notebook too: the
    /// toolkit shows the frame before any layout, with its tree and lists squeezed into a
    /// few pixels, and GTK complains about their scroll bars.
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;
};

} // namespace slx
