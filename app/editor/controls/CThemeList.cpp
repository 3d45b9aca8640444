#include "app/editor/controls/CThemeList.h"

#include <algorithm>

namespace slx {

CThemeList::CThemeList(wxWindow* parent, CThemeManager* themes)
    : wxListView(parent, kWindowId, wxDefaultPosition, wxDefaultSize,
                 wxLC_ICON | wxLC_AUTOARRANGE | wxVSCROLL, wxDefaultValidator, "listCtrl"),
      m_themes(themes ? themes : CThemeManager::GetInstance())
{
    // The database keeps the images; the list only shows them. An icon list takes no column.
    SetImageList(m_themes->GetImageList(), wxIMAGE_LIST_NORMAL);
    for (int row = 0; row < m_themes->GetThemeCount(); ++row)
        InsertItem(row, m_themes->GetTheme(row)->GetDisplayName(), row);
}

long CThemeList::FindThemeRow(const CTheme& theme) const
{
    const wxString name = theme.GetName();
    const int count = std::min(m_themes->GetThemeCount(), GetItemCount());
    for (int row = 0; row < count; ++row)
        if (m_themes->GetTheme(row)->GetName() == name)
            return row;
    return -1;
}

void CThemeList::SelectTheme(const CTheme& theme)
{
    const long row = FindThemeRow(theme);
    if (row < 0)
        return;
    SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    EnsureVisible(row);
}

void CThemeList::SetCurrentTheme(const CTheme& theme)
{
    if (FindThemeRow(theme) >= 0)
        Refresh();
}

} // namespace slx
