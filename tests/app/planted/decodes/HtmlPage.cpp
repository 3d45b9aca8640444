// Planted: a page of the HTML renderer, whose pictures it decodes.
#include <wx/html/htmlwin.h>
void Show(wxWindow* parent)
{
    auto* page = new wxHtmlWindow(parent);
    page->SetPage("<img src=\"picture.gif\">");
}
