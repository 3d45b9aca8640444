#include "app/core/CHelpController.h"

#include <wx/bookctrl.h>
#include <wx/html/helpfrm.h>

namespace slx {

namespace {

/// Gives the pages of every notebook inside `window` the notebook's area and lays them out;
/// the notebook places the page it shows exactly once it is shown itself.
void layOutNotebookPages(wxWindow& window)
{
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(&window)) {
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            wxWindow* page = book->GetPage(i);
            page->SetSize(book->GetClientSize());
            page->Layout();
        }
    }
    for (wxWindow* child : window.GetChildren())
        layOutNotebookPages(*child);
}

} // namespace

CHelpController::CHelpController(int style) : wxHtmlHelpController(style) {}

wxHtmlHelpFrame* CHelpController::CreateHelpFrame(wxHtmlHelpData* data)
{
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    frame->SendSizeEvent();
    layOutNotebookPages(*frame);
    return frame;
}

} // namespace slx
