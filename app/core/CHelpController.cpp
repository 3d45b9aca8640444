#include "app/core/CHelpController.h"

#include "app/core/WindowPlacement.h"

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/display.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/settings.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <vector>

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

/// The share of the help window the contents may take at most.
constexpr int kMaxContentsPercent = 45;

/// The items below `item`, depth first.
void collectItems(const wxTreeCtrl& tree, const wxTreeItemId& item,
                  std::vector<wxTreeItemId>& items)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk();
         child = tree.GetNextChild(item, cookie)) {
        items.push_back(child);
        collectItems(tree, child, items);
    }
}

/// How much wider the tree must be to show each title whole, expanded or not.
int missingContentsWidth(wxTreeCtrl& tree)
{
    const wxTreeItemId root = tree.GetRootItem();
    if (!root.IsOk())
        return 0;
    std::vector<wxTreeItemId> items{root};
    collectItems(tree, root, items);
    std::vector<wxTreeItemId> collapsed;
    for (const wxTreeItemId& item : items)
        if (tree.ItemHasChildren(item) && !tree.IsExpanded(item))
            collapsed.push_back(item);
    // Measured open, then closed again, before the window shows.
    for (const wxTreeItemId& item : collapsed)
        tree.Expand(item);
    int right = 0;
    for (const wxTreeItemId& item : items) {
        wxRect text;
        if (tree.GetBoundingRect(item, text, true))
            right = std::max(right, text.GetRight() + 1);
    }
    for (auto item = collapsed.rbegin(); item != collapsed.rend(); ++item)
        tree.Collapse(*item);
    // A margin after the longest title, and room for the scroll bar of a long tree.
    const int needed =
        right + tree.GetCharWidth() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &tree);
    return needed - tree.GetClientSize().x;
}

/// Widens the contents beside the page so that no title in them is cut, within
/// kMaxContentsPercent of the window.
void fitContents(wxHtmlHelpWindow& help)
{
    wxSplitterWindow* splitter = help.GetSplitterWindow();
    wxTreeCtrl* tree = help.GetTreeCtrl();
    if (!splitter || !tree || !splitter->IsSplit())
        return;
    const int missing = missingContentsWidth(*tree);
    if (missing <= 0)
        return;
    const int widest = splitter->GetClientSize().x * kMaxContentsPercent / 100;
    splitter->SetSashPosition(std::min(splitter->GetSashPosition() + missing, widest));
}

} // namespace

CHelpController::CHelpController(int style, std::function<wxWindow*()> owner)
    : wxHtmlHelpController(style), m_owner(std::move(owner))
{}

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
    // The application's top window is not always the program's: after a help window closed
    // it may name a window on its way out.
    const wxWindow* owner = m_owner ? m_owner() : nullptr;
    if (!owner && wxTheApp)
        owner = wxTheApp->GetTopWindow();
    const int index = owner ? wxDisplay::GetFromWindow(owner) : wxNOT_FOUND;
    const wxRect screen = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    KeepPlace(*frame, PlaceBeside(owner ? owner->GetScreenRect() : screen, screen, kHelpSize));
    frame->SendSizeEvent();
    layOutNotebookPages(*frame);
    if (wxHtmlHelpWindow* help = frame->GetHelpWindow())
        fitContents(*help);
    // Closed by the keys that close a window of its kind elsewhere.
    const wxAcceleratorEntry keys[] = {{wxACCEL_NORMAL, WXK_ESCAPE, wxID_CLOSE},
                                       {wxACCEL_CTRL, 'W', wxID_CLOSE}};
    frame->SetAcceleratorTable(wxAcceleratorTable(int(std::size(keys)), keys));
    frame->Bind(
        wxEVT_MENU, [frame](wxCommandEvent&) { frame->Close(); }, wxID_CLOSE);
    return frame;
}

void CHelpController::ShowPage(const wxString& page)
{
    Display(page);
    // The toolkit leaves the keyboard in the bookmarks box above the contents.
    if (wxHtmlHelpWindow* help = GetHelpWindow())
        if (wxHtmlWindow* html = help->GetHtmlWindow())
            html->SetFocus();
}

} // namespace slx
