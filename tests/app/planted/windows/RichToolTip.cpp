// Planted: a rich tool tip.
#include <wx/richtooltip.h>
void Tip(wxWindow* control)
{
    wxRichToolTip tip("Title", "Text");
    tip.ShowFor(control);
}
