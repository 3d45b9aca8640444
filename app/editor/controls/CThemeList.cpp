#include "app/editor/controls/CThemeList.h"

#include <algorithm>

namespace slx {

CThemeList::CThemeList(wxWindow* parent, CThemeManager* themes)
    : wxListView(parent, kWindowId, wxDefaultPosition, wxDefaultSize,
                 wxLC_ICON | wxLC_ALIGN_TOP | wxLC_AUTOARRANGE | wxVSCROLL, wxDefaultValidator,
                 "listCtrl"),
      m_themes(themes ? themes : CThemeManager::GetInstance())
{
    // One theme under the other, each name centred below its thumbnail, in a column that
    // scrolls: a side panel is too narrow for two. An icon list takes no column.
    for (int row = 0; row < m_themes->GetThemeCount(); ++row)
        InsertItem(row, m_themes->GetTheme(row)->GetDisplayName(), row);
    // The thumbnails are made for the list when it is first painted: in the pane the
    // toolkit's list draws its rows in, its one child.
    if (wxWindow* pane = rowsPane())
        pane->Bind(wxEVT_PAINT, &CThemeList::OnFirstPaint, this);
    else
        SetImageList(m_themes->GetImageList(), wxIMAGE_LIST_NORMAL);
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

bool CThemeList::HasThumbnails() const
{
    return GetImageList(wxIMAGE_LIST_NORMAL) != nullptr;
}

wxWindow* CThemeList::rowsPane() const
{
    const wxWindowList& children = GetChildren();
    return children.empty() ? nullptr : children.front();
}

void CThemeList::OnFirstPaint(wxPaintEvent& event)
{
    rowsPane()->Unbind(wxEVT_PAINT, &CThemeList::OnFirstPaint, this);
    // The database keeps the images; the list only shows them. The rows are laid out again
    // for the pictures' size, and painted once that is done.
    SetImageList(m_themes->GetImageList(), wxIMAGE_LIST_NORMAL);
    // A spacing below the pictures' size puts each name right under its picture, centred
    // on it; the toolkit's own leaves a gap of half a picture and moves the name aside.
    SetItemSpacing(CThemeManager::kThumbnailHeight);
    event.Skip();
}

} // namespace slx
