// Helpers for windows, list controls, menus and tool bars. A text with an accelerator
// becomes the label text, a tab and the accelerator text; an empty accelerator adds nothing.
#pragma once

#include <wx/string.h>

class wxBitmap;
class wxListCtrl;
class wxMenu;
class wxMenuItem;
class wxToolBar;
class wxToolBarToolBase;
class wxWindow;

namespace slx {

/// `window` or its nearest top-level ancestor; null when there is none.
wxWindow* GetTopLevelParent(wxWindow* window);

/// Index of the first selected item, -1 when none is selected.
long GetSelectedListItem(const wxListCtrl& list);

/// `bitmap` may be null. The menu owns the returned item.
wxMenuItem* AppendMenuItem(wxMenu& menu, int id, const wxString& text, const wxBitmap* bitmap,
                           const wxString& accelerator);
wxMenuItem* AppendMenuItem(wxMenu& menu, int id, const wxString& text);
wxMenuItem* AppendMenuItem(wxMenu& menu, int id, const wxString& text, const wxBitmap* bitmap);
wxMenuItem* AppendCheckMenuItem(wxMenu& menu, int id, const wxString& text,
                                const wxString& accelerator);
/// The menu takes over `subMenu`; `bitmap` may be null.
wxMenuItem* AppendSubMenu(wxMenu& menu, wxMenu* subMenu, const wxString& text,
                          const wxBitmap* bitmap);

/// A normal tool whose short help is `text`.
wxToolBarToolBase* AddTool(wxToolBar& toolBar, int id, const wxString& text, const wxBitmap& bitmap,
                           const wxString& accelerator);
wxToolBarToolBase* AddTool(wxToolBar& toolBar, int id, const wxString& text,
                           const wxBitmap& bitmap);

} // namespace slx
