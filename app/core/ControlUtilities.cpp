/*
 * Wraps common toolkit calls for finding windows and selected items and for filling menus and tool
 * bars. The shorter overloads of AppendMenuItem and AddTool forward to the longest one with a null
 * bitmap or an empty accelerator, so a change to how items are built belongs there. Check items
 * and submenus are built separately.
 */
#include "app/core/ControlUtilities.h"

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

namespace slx {
namespace {

// The tab is the toolkit's separator between label and shortcut: "Save" with "Ctrl+S" gives
// "Save\tCtrl+S".
wxString labelWithAccelerator(const wxString& text, const wxString& accelerator)
{
    return accelerator.empty() ? text : text + "\t" + accelerator;
}

} // namespace

wxWindow* GetTopLevelParent(wxWindow* window)
{
    return window == nullptr ? nullptr : wxGetTopLevelParent(window);
}

long GetSelectedListItem(const wxListCtrl& list)
{
    const long count = list.GetItemCount();
    // Scans upwards from 0, so with several items selected the lowest index wins; an empty list
    // falls through to -1.
    for (long item = 0; item < count; ++item) {
        if ((list.GetItemState(item, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) != 0)
            return item;
    }
    return -1;
}

wxMenuItem* AppendMenuItem(wxMenu& menu, int id, const wxString& text, const wxBitmap* bitmap,
                           const wxString& accelerator)
{
    auto* item = new wxMenuItem(&menu, id, labelWithAccelerator(text, accelerator), wxEmptyString,
                                wxITEM_NORMAL);
    // Set before Append, because some ports use the bitmap while they add the item.
    if (bitmap != nullptr)
        item->SetBitmap(*bitmap);
    return menu.Append(item);
}

wxMenuItem* AppendMenuItem(wxMenu& menu, int id, const wxString& text)
{
    return AppendMenuItem(menu, id, text, nullptr, wxEmptyString);
}

wxMenuItem* AppendMenuItem(wxMenu& menu, int id, const wxString& text, const wxBitmap* bitmap)
{
    return AppendMenuItem(menu, id, text, bitmap, wxEmptyString);
}

wxMenuItem* AppendCheckMenuItem(wxMenu& menu, int id, const wxString& text,
                                const wxString& accelerator)
{
    return menu.Append(new wxMenuItem(&menu, id, labelWithAccelerator(text, accelerator),
                                      wxEmptyString, wxITEM_CHECK));
}

wxMenuItem* AppendSubMenu(wxMenu& menu, wxMenu* subMenu, const wxString& text,
                          const wxBitmap* bitmap)
{
    // A submenu's entry only opens it, so it needs no command id of its own.
    auto* item = new wxMenuItem(&menu, wxID_ANY, text, wxEmptyString, wxITEM_NORMAL, subMenu);
    if (bitmap != nullptr)
        item->SetBitmap(*bitmap);
    return menu.Append(item);
}

wxToolBarToolBase* AddTool(wxToolBar& toolBar, int id, const wxString& text, const wxBitmap& bitmap,
                           const wxString& accelerator)
{
    // The accelerator goes into the label alone; the short help stays the plain text.
    return toolBar.AddTool(id, labelWithAccelerator(text, accelerator), bitmap, wxNullBitmap,
                           wxITEM_NORMAL, text, wxEmptyString, nullptr);
}

wxToolBarToolBase* AddTool(wxToolBar& toolBar, int id, const wxString& text, const wxBitmap& bitmap)
{
    return AddTool(toolBar, id, text, bitmap, wxEmptyString);
}

} // namespace slx
