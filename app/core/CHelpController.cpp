#include "app/core/CHelpController.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/display.h>
#include <wx/html/helpfrm.h>

#include <algorithm>

namespace slx {

namespace {

/// Wide enough for the contents and a page of the shipped help beside them without
/// scrolling sideways, tall enough for most pages.
const wxSize kHelpSize(1000, 720);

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

wxRect CHelpController::PlaceBeside(const wxRect& owner, const wxRect& screen, wxSize size)
{
    size.x = std::min(size.x, screen.width);
    size.y = std::min(size.y, screen.height);
    wxPoint at(owner.x + (owner.width - size.x) / 2, owner.y + (owner.height - size.y) / 2);
    if (screen.GetRight() - owner.GetRight() >= size.x)
        at = wxPoint(owner.GetRight() + 1, owner.y);
    else if (owner.x - screen.x >= size.x)
        at = wxPoint(owner.x - size.x, owner.y);
    at.x = std::clamp(at.x, screen.x, screen.GetRight() + 1 - size.x);
    at.y = std::clamp(at.y, screen.y, screen.GetBottom() + 1 - size.y);
    return wxRect(at, size);
}

wxHtmlHelpFrame* CHelpController::CreateHelpFrame(wxHtmlHelpData* data)
{
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    // The toolkit's own size shows little more than the contents, at the screen's corner.
    const wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    const int index = owner ? wxDisplay::GetFromWindow(owner) : wxNOT_FOUND;
    const wxRect screen = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    frame->SetSize(PlaceBeside(owner ? owner->GetScreenRect() : screen, screen, kHelpSize));
    frame->SendSizeEvent();
    layOutNotebookPages(*frame);
    return frame;
}

} // namespace slx
