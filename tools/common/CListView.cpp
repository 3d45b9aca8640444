#include "tools/common/CListView.h"

#include "tools/common/CForm.h"
#include "tools/common/CToolError.h"

#include <algorithm>
#include <numeric>

namespace qv {

namespace {

constexpr size_t kMaxItemText = 4096;

} // namespace

CListView::CListView(std::wstring name, const Bounds& bounds, bool checkBoxes, bool groups)
    : CControl(std::move(name), bounds), m_checkBoxes(checkBoxes), m_grouped(groups)
{}

void CListView::setColumns(const std::vector<ListColumn>& columns)
{
    while (columnCount() > 0)
        send(LVM_DELETECOLUMN, 0);
    for (size_t i = 0; i < columns.size(); ++i) {
        std::wstring text = columns[i].text;
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        column.fmt = columns[i].rightAligned && i > 0 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.cx = form().scale(columns[i].width);
        column.pszText = text.data();
        column.iSubItem = static_cast<int>(i);
        if (send(LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column)) < 0)
            CWin32Error::throwLast(L"Adding a column to " + name());
    }
}

int CListView::columnCount() const noexcept
{
    const auto header = reinterpret_cast<HWND>(send(LVM_GETHEADER));
    return header != nullptr ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

void CListView::setColumnWidth(int column, int width) noexcept
{
    send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(std::max(width, 0), 0));
}

int CListView::columnWidth(int column) const noexcept
{
    return static_cast<int>(send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
}

int CListView::clientWidth() const noexcept
{
    RECT client{};
    GetClientRect(handle(), &client);
    return client.right - client.left;
}

void CListView::setSmallImages(HIMAGELIST images) noexcept
{
    send(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
}

void CListView::setCheckBoxes(bool on) noexcept
{
    m_checkBoxes = on;
    send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, on ? LVS_EX_CHECKBOXES : 0);
}

bool CListView::hasCheckBoxes() const noexcept
{
    return (send(LVM_GETEXTENDEDLISTVIEWSTYLE) & LVS_EX_CHECKBOXES) != 0;
}

void CListView::addGroup(int id, std::wstring_view header)
{
    std::wstring text(header);
    LVGROUP group{};
    group.cbSize = sizeof(group);
    group.mask = LVGF_HEADER | LVGF_GROUPID | LVGF_STATE;
    group.pszHeader = text.data();
    group.iGroupId = id;
    group.stateMask = LVGS_COLLAPSIBLE;
    group.state = LVGS_COLLAPSIBLE;
    if (send(LVM_INSERTGROUP, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&group)) < 0)
        throw CToolError(L"The group " + std::to_wstring(id) + L" cannot be added to " + name()
                         + L".");
    m_groups.push_back(id);
}

void CListView::setGroupHeader(int id, std::wstring_view header)
{
    std::wstring text(header);
    LVGROUP group{};
    group.cbSize = sizeof(group);
    group.mask = LVGF_HEADER;
    group.pszHeader = text.data();
    send(LVM_SETGROUPINFO, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&group));
}

void CListView::setGroupCollapsed(int id, bool collapsed) noexcept
{
    LVGROUP group{};
    group.cbSize = sizeof(group);
    group.mask = LVGF_STATE;
    group.stateMask = LVGS_COLLAPSED | LVGS_COLLAPSIBLE;
    group.state = LVGS_COLLAPSIBLE | (collapsed ? LVGS_COLLAPSED : 0);
    send(LVM_SETGROUPINFO, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&group));
    std::erase(m_collapsedGroups, id);
    if (collapsed)
        m_collapsedGroups.push_back(id);
}

bool CListView::isGroupCollapsed(int id) const noexcept
{
    // A list that reports group states shows the collapsible flag it was given; the user may
    // have collapsed or expanded the group since.
    const auto state = static_cast<UINT>(
        send(LVM_GETGROUPSTATE, static_cast<WPARAM>(id), LVGS_COLLAPSIBLE | LVGS_COLLAPSED));
    if (state & LVGS_COLLAPSIBLE)
        return (state & LVGS_COLLAPSED) != 0;
    return std::find(m_collapsedGroups.begin(), m_collapsedGroups.end(), id)
        != m_collapsedGroups.end();
}

int CListView::groupItemCount(int id) const noexcept
{
    int count = 0;
    for (const auto& item : m_records) {
        if (item->group == id)
            ++count;
    }
    return count;
}

void CListView::beginUpdate() noexcept
{
    if (m_updates++ == 0)
        send(WM_SETREDRAW, FALSE);
}

void CListView::endUpdate() noexcept
{
    if (m_updates > 0 && --m_updates == 0) {
        send(WM_SETREDRAW, TRUE);
        InvalidateRect(handle(), nullptr, TRUE);
    }
}

void CListView::clear() noexcept
{
    ++m_quiet;
    send(LVM_DELETEALLITEMS);
    m_records.clear();
    --m_quiet;
}

int CListView::addItem(const ListItem& item)
{
    const bool grouped = m_grouped && groupPosition(item.group) >= 0;
    auto itemRecord =
        std::make_unique<ItemRecord>(ItemRecord{item.data, grouped ? item.group : -1});
    m_records.reserve(m_records.size() + 1);

    std::wstring caption = item.caption.substr(0, kMaxItemText);
    LVITEMW row{};
    row.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    row.iItem = grouped ? insertPosition(item.group) : itemCount();
    row.pszText = caption.data();
    row.lParam = reinterpret_cast<LPARAM>(itemRecord.get());
    row.iImage = item.image;
    if (grouped) {
        row.mask |= LVIF_GROUPID;
        row.iGroupId = item.group;
    }
    ++m_quiet;
    const int index = static_cast<int>(send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)));
    if (index < 0) {
        --m_quiet;
        CWin32Error::throwLast(L"Adding an item to " + name());
    }
    m_records.push_back(std::move(itemRecord));
    for (size_t i = 0; i < item.subItems.size(); ++i)
        setItemText(index, static_cast<int>(i + 1), item.subItems[i]);
    if (m_checkBoxes)
        setChecked(index, item.checked);
    --m_quiet;
    return index;
}

void CListView::deleteItem(int index) noexcept
{
    ItemRecord* itemRecord = record(index);
    if (itemRecord == nullptr)
        return;
    ++m_quiet;
    send(LVM_DELETEITEM, static_cast<WPARAM>(index));
    --m_quiet;
    std::erase_if(m_records, [itemRecord](const auto& kept) { return kept.get() == itemRecord; });
}

int CListView::itemCount() const noexcept
{
    return static_cast<int>(send(LVM_GETITEMCOUNT));
}

ListItem CListView::item(int index) const
{
    ListItem result;
    result.caption = itemText(index);
    for (int column = 1; column < columnCount(); ++column)
        result.subItems.push_back(itemText(index, column));
    LVITEMW row{};
    row.mask = LVIF_IMAGE;
    row.iItem = index;
    send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&row));
    result.image = row.iImage;
    result.data = itemData(index);
    result.group = itemGroup(index);
    result.checked = isChecked(index);
    return result;
}

std::wstring CListView::itemText(int index, int column) const
{
    std::wstring text(kMaxItemText + 1, L'\0');
    LVITEMW row{};
    row.iSubItem = column;
    row.pszText = text.data();
    row.cchTextMax = static_cast<int>(text.size());
    const auto length =
        send(LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row));
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(length, 0, kMaxItemText)));
    return text;
}

void CListView::setItemText(int index, int column, std::wstring_view text)
{
    std::wstring value(text.substr(0, kMaxItemText));
    LVITEMW row{};
    row.iSubItem = column;
    row.pszText = value.data();
    send(LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row));
}

void* CListView::itemData(int index) const noexcept
{
    const ItemRecord* itemRecord = record(index);
    return itemRecord != nullptr ? itemRecord->data : nullptr;
}

int CListView::itemGroup(int index) const noexcept
{
    const ItemRecord* itemRecord = record(index);
    return itemRecord != nullptr ? itemRecord->group : -1;
}

bool CListView::isChecked(int index) const noexcept
{
    const auto state =
        static_cast<UINT>(send(LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK));
    return (state >> 12) == 2;
}

void CListView::setChecked(int index, bool checked) noexcept
{
    LVITEMW row{};
    row.stateMask = LVIS_STATEIMAGEMASK;
    row.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    send(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row));
}

int CListView::selectedItem() const noexcept
{
    return static_cast<int>(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void CListView::selectItem(int index) noexcept
{
    LVITEMW row{};
    row.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    if (index < 0) {
        send(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&row));
        return;
    }
    row.state = LVIS_SELECTED | LVIS_FOCUSED;
    send(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row));
    send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
}

void CListView::sortItems(const std::function<int(const ListItem& a, const ListItem& b)>& compare)
{
    // Sorted as values and added again: the order of groups and the compare routine's view of the
    // items stay the same on every system.
    const int count = itemCount();
    std::vector<ListItem> items;
    items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        items.push_back(item(i));
    const int selected = selectedItem();

    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int groupA = groupPosition(items[a].group);
        const int groupB = groupPosition(items[b].group);
        if (groupA != groupB)
            return groupA < groupB;
        return compare(items[a], items[b]) < 0;
    });

    beginUpdate();
    ++m_quiet;
    try {
        clear();
        for (size_t position : order) {
            const int index = addItem(items[position]);
            if (static_cast<int>(position) == selected)
                selectItem(index);
        }
    } catch (...) {
        --m_quiet;
        endUpdate();
        throw;
    }
    --m_quiet;
    endUpdate();
}

LRESULT CListView::notify(NMHDR& header)
{
    switch (header.code) {
    case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<NMLISTVIEW&>(header);
        if (m_quiet > 0 || !(change.uChanged & LVIF_STATE) || change.iItem < 0)
            break;
        const UINT changed = change.uNewState ^ change.uOldState;
        if ((changed & LVIS_STATEIMAGEMASK) && (change.uOldState & LVIS_STATEIMAGEMASK) != 0
            && onItemCheck)
            onItemCheck(change.iItem);
        if ((changed & LVIS_SELECTED) && onSelectItem)
            onSelectItem(change.iItem, (change.uNewState & LVIS_SELECTED) != 0);
        break;
    }
    case NM_DBLCLK:
        if (onDoubleClick)
            onDoubleClick(reinterpret_cast<NMITEMACTIVATE&>(header).iItem);
        break;
    case LVN_COLUMNCLICK:
        if (onHeaderClick)
            onHeaderClick(reinterpret_cast<NMLISTVIEW&>(header).iSubItem);
        break;
    case NM_RCLICK:
        if (onContextMenu) {
            POINT point{};
            GetCursorPos(&point);
            onContextMenu(point);
        }
        break;
    default:
        break;
    }
    return 0;
}

const wchar_t* CListView::windowClass() const
{
    return WC_LISTVIEWW;
}

DWORD CListView::style() const
{
    return WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS
        | LVS_SHAREIMAGELISTS;
}

void CListView::created()
{
    DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;
    if (m_checkBoxes)
        extended |= LVS_EX_CHECKBOXES;
    send(LVM_SETEXTENDEDLISTVIEWSTYLE, extended | LVS_EX_CHECKBOXES, extended);
    if (m_grouped)
        send(LVM_ENABLEGROUPVIEW, TRUE);
}

CListView::ItemRecord* CListView::record(int index) const noexcept
{
    if (index < 0 || index >= itemCount())
        return nullptr;
    LVITEMW row{};
    row.mask = LVIF_PARAM;
    row.iItem = index;
    if (!send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&row)))
        return nullptr;
    return reinterpret_cast<ItemRecord*>(row.lParam);
}

int CListView::insertPosition(int group) const noexcept
{
    // After every item of this group and of the groups before it.
    const int wanted = groupPosition(group);
    const int count = itemCount();
    int position = 0;
    for (int i = 0; i < count; ++i) {
        if (groupPosition(itemGroup(i)) <= wanted)
            position = i + 1;
    }
    return position;
}

int CListView::groupPosition(int id) const noexcept
{
    const auto found = std::find(m_groups.begin(), m_groups.end(), id);
    return found == m_groups.end() ? -1 : static_cast<int>(found - m_groups.begin());
}

} // namespace qv
