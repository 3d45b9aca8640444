// The program's help window: the toolkit's HTML help, laid out before it is first shown.
#pragma once

#include <wx/html/helpctrl.h>

namespace slx {

class CHelpController : public wxHtmlHelpController
{
public:
    explicit CHelpController(int style);

protected:
    /// The toolkit's frame with every child at its size, the pages of its notebook too: the
    /// toolkit shows the frame before any layout, with its tree and lists squeezed into a
    /// few pixels, and GTK complains about their scroll bars.
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;
};

} // namespace slx
