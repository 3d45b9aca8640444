/*
 * Runs a report-style list view whose items can sit under collapsible headers that the code draws
 * itself. Items live in m_items, ordered by group, whether or not they are on screen; a shown row
 * holds a pointer to its Row in lParam. Item indexes and row numbers therefore differ, and rowOf,
 * rowData and itemIndex translate between them. Notifications to the parent arrive in notify,
 * while the window's own messages pass through listProc to handleListMessage. Changes made by the
 * code itself run under m_quiet, which keeps notify from reporting them as events.
 */
#include "tools/common/CListView.h"

#include "tools/common/CApplication.h"
#include "tools/common/CForm.h"
#include "tools/common/CToolError.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace qv {

namespace {

// The longest caption or cell text an item keeps; longer text is cut when the item is added or
// changed. A group keeps its header whole.
constexpr size_t kMaxItemText = 4096;
// Together with listProc this identifies the subclass, so installing and removing it must use the
// same pair.
constexpr UINT_PTR kSubclassId = 1;

// The header's gradient runs from a pale top to sky blue; its caption is dark blue.
constexpr COLORREF kHeaderTop = RGB(236, 245, 254);
constexpr COLORREF kHeaderBottom = RGB(166, 202, 240);
constexpr COLORREF kHeaderLine = RGB(120, 165, 215);
constexpr COLORREF kHeaderText = RGB(16, 52, 110);

/// Counts changes the list makes itself, which report no events.
class CQuiet
{
public:
    // A counter rather than a flag, because the scopes nest: showGroupItems holds one while
    // insertRow opens another, and events must stay off until the outer one ends.
    explicit CQuiet(int& count) noexcept : m_count(count) { ++m_count; }
    ~CQuiet() { --m_count; }
    CQuiet(const CQuiet&) = delete;
    CQuiet& operator=(const CQuiet&) = delete;

private:
    int& m_count;
};

// The last step lands exactly on the end value: from 236 to 166 in 27 steps, step 13 gives 236 -
// 70 * 13 / 26 = 201 and step 26 gives 166. The lower limit of 1 avoids a division by zero when
// there is a single step.
int mix(int from, int to, int step, int steps) noexcept
{
    return from + (to - from) * step / std::max(steps - 1, 1);
}

// Paints one-pixel lines from top to bottom. An opaque ExtTextOutW without text fills its
// rectangle with the background colour, so no brush has to be made; the context is left with the
// last colour set.
void fillGradient(HDC context, const RECT& bounds, COLORREF top, COLORREF bottom) noexcept
{
    const int height = bounds.bottom - bounds.top;
    for (int y = 0; y < height; ++y) {
        const COLORREF color = RGB(mix(GetRValue(top), GetRValue(bottom), y, height),
                                   mix(GetGValue(top), GetGValue(bottom), y, height),
                                   mix(GetBValue(top), GetBValue(bottom), y, height));
        const RECT line{bounds.left, bounds.top + y, bounds.right, bounds.top + y + 1};
        SetBkColor(context, color);
        ExtTextOutW(context, 0, 0, ETO_OPAQUE, &line, nullptr, 0, nullptr);
    }
}

void fillSolid(HDC context, const RECT& bounds, COLORREF color) noexcept
{
    SetBkColor(context, color);
    ExtTextOutW(context, 0, 0, ETO_OPAQUE, &bounds, nullptr, 0, nullptr);
}

} // namespace

CListView::CListView(std::wstring name, const Bounds& bounds, bool checkBoxes, bool groups)
    : CControl(std::move(name), bounds), m_checkBoxes(checkBoxes), m_grouped(groups)
{}

CListView::~CListView()
{
    // The window may outlive this object, and listProc would then call into freed memory. If the
    // window went first, listProc has already removed itself.
    if (handle() != nullptr && IsWindow(handle()))
        RemoveWindowSubclass(handle(), &CListView::listProc, kSubclassId);
}

void CListView::setColumns(const std::vector<ListColumn>& columns)
{
    // Deleting column 0 moves the others down, so repeating it empties the list.
    while (columnCount() > 0)
        send(LVM_DELETECOLUMN, 0);
    for (size_t i = 0; i < columns.size(); ++i) {
        // The message takes a pointer to writable text, hence the copy.
        std::wstring text = columns[i].text;
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        // The list view keeps its first column left-aligned whatever is asked, so right alignment
        // is requested from the second column on.
        column.fmt = columns[i].rightAligned && i > 0 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.cx = form().scale(columns[i].width);
        column.pszText = text.data();
        column.iSubItem = static_cast<int>(i);
        // A failure throws with the old columns gone and those before this one already in place.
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
    // Negative widths have a special meaning to this message (LVSCW_AUTOSIZE is -1), so they are
    // raised to 0.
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
    // Kept as well as sent, because drawItemRow paints the icons itself. The list does not own the
    // images (LVS_SHAREIMAGELISTS), so they must stay valid while they are set here.
    m_smallImages = images;
    send(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
}

void CListView::setGroupImages(HIMAGELIST images) noexcept
{
    // The control is not told of these images; drawHeader alone uses them, so a repaint is all
    // that is needed.
    m_groupImages = images;
    InvalidateRect(handle(), nullptr, TRUE);
}

void CListView::setCheckBoxes(bool on) noexcept
{
    m_checkBoxes = on;
    // The mask names just the check box bit, which leaves the other extended styles as created()
    // set them.
    send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, on ? LVS_EX_CHECKBOXES : 0);
    if (!on)
        return;
    // Switching the boxes on unchecks every row: the items keep their marks, headers get none.
    const CQuiet quiet(m_quiet);
    for (int row = 0; row < rowCount(); ++row) {
        const Row* shown = rowData(row);
        if (shown != nullptr)
            setRowChecked(row, shown->checked);
    }
}

bool CListView::hasCheckBoxes() const noexcept
{
    return (send(LVM_GETEXTENDEDLISTVIEWSTYLE) & LVS_EX_CHECKBOXES) != 0;
}

void CListView::addGroup(int id, std::wstring_view header, int image)
{
    // Ids must be unique, since findGroup returns the first match and a second group of that id
    // could not be reached.
    if (findGroup(id) != nullptr)
        throw CToolError(L"The group " + std::to_wstring(id) + L" was added to " + name()
                         + L" twice.");
    auto group = std::make_unique<Group>();
    group->id = id;
    group->header = header;
    group->image = image;
    if (m_grouped) {
        // A header spans as many rows as its height needs; the first takes the focus.
        for (int i = 0; i < headerRowsPerGroup(); ++i) {
            auto row = std::make_unique<Row>();
            row->kind = i == 0 ? RowKind::Header : RowKind::HeaderRest;
            row->group = id;
            group->headerRows.push_back(std::move(row));
        }
    }
    // The Group stays at its heap address when its pointer moves into the vector, so this
    // reference remains valid.
    Group& added = *group;
    // The group is registered before its rows go in, because insertRow asks groupHeader for the
    // caption. m_groupIds keeps the same order as m_groups and decides where the group's items are
    // placed.
    m_groups.push_back(std::move(group));
    m_groupIds.push_back(id);
    try {
        int position = rowCount();
        for (auto& row : added.headerRows)
            insertRow(*row, position++);
    } catch (...) {
        // The rows must leave the list before pop_back frees the Row objects they point at. Header
        // rows that were never inserted are not found and are passed over.
        for (auto& row : added.headerRows) {
            if (const int shown = rowOf(row.get()); shown >= 0)
                send(LVM_DELETEITEM, static_cast<WPARAM>(shown));
        }
        m_groups.pop_back();
        m_groupIds.pop_back();
        throw;
    }
}

void CListView::setGroupHeader(int id, std::wstring_view header)
{
    Group* group = findGroup(id);
    if (group == nullptr)
        return;
    group->header = header;
    // drawHeader paints from group->header; the text held by the control is merely kept in step.
    // It belongs to the first header row, and the rows below it have none.
    if (m_grouped && !group->headerRows.empty()) {
        const int row = rowOf(group->headerRows.front().get());
        std::wstring text(header.substr(0, kMaxItemText));
        LVITEMW item{};
        item.pszText = text.data();
        send(LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        InvalidateRect(handle(), nullptr, TRUE);
    }
}

std::wstring CListView::groupHeader(int id) const
{
    const Group* group = findGroup(id);
    return group != nullptr ? group->header : std::wstring();
}

void CListView::setGroupCollapsed(int id, bool collapsed) noexcept
{
    Group* group = findGroup(id);
    if (group == nullptr || group->collapsed == collapsed)
        return;
    // Set before the rows change, because rebuildRows in the handler below decides by this flag
    // which items to show. No onGroupToggle is raised from here; toggleGroup does that.
    group->collapsed = collapsed;
    if (!m_grouped)
        return;
    try {
        if (collapsed)
            hideGroupItems(*group);
        else
            showGroupItems(*group);
    } catch (...) {
        // A row that cannot be added (the system is out of memory): show the list as it is kept.
        rebuildRows();
    }
    repaintAfterToggle();
}

bool CListView::isGroupCollapsed(int id) const noexcept
{
    const Group* group = findGroup(id);
    return group != nullptr && group->collapsed;
}

int CListView::groupItemCount(int id) const noexcept
{
    // Counts the items kept, so those hidden in a collapsed group are included.
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                          [id](const auto& item) { return item->group == id; }));
}

void CListView::beginUpdate() noexcept
{
    // Updates may nest; just the outermost pair switches drawing off and on. replaceItems relies
    // on this when its caller is already inside an update.
    if (m_updates++ == 0)
        send(WM_SETREDRAW, FALSE);
}

void CListView::endUpdate() noexcept
{
    // A call without a matching beginUpdate is ignored, so the count cannot become negative.
    if (m_updates > 0 && --m_updates == 0) {
        send(WM_SETREDRAW, TRUE);
        // Switching drawing on again does not paint what changed meanwhile, so the whole list is
        // marked for painting.
        InvalidateRect(handle(), nullptr, TRUE);
    }
}

void CListView::clear() noexcept
{
    m_items.clear();
    rebuildRows();
}

// Carries the user's view over to a new set of items by matching keys. Returns true when the
// earlier selection or the focused header was found and focused again, and false when the caller
// has to choose a row.
bool CListView::replaceItems(std::vector<ListItem> items)
{
    // What the user sees now: the order of the named items, the selection, the scroll position.
    std::unordered_map<std::wstring, size_t> previous;
    for (size_t i = 0; i < m_items.size(); ++i) {
        // Items without a key cannot be recognised later. With duplicate keys emplace keeps the
        // first position.
        if (!m_items[i]->key.empty())
            previous.emplace(m_items[i]->key, i);
    }
    const int selected = selectedItem();
    const std::wstring selectedKey =
        selected >= 0 ? m_items[static_cast<size_t>(selected)]->key : std::wstring();
    const int focusedGroup =
        rowGroup(static_cast<int>(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
    const int top = static_cast<int>(send(LVM_GETTOPINDEX));

    // Known items rank by their old position and the others share the rank after the last. With
    // old keys a, b, c, the new items c, x, a rank 2, 3, 0 and become a, c, x. The stable sort
    // leaves newcomers in the order given.
    const auto rank = [&](const ListItem& item) {
        const auto found = item.key.empty() ? previous.end() : previous.find(item.key);
        return found != previous.end() ? found->second : previous.size();
    };
    std::stable_sort(items.begin(), items.end(),
                     [&](const ListItem& a, const ListItem& b) { return rank(a) < rank(b); });

    beginUpdate();
    // Ends the update on the way out even if adding an item throws; otherwise the list would stay
    // frozen.
    struct EndUpdate
    {
        CListView& list;
        ~EndUpdate() { list.endUpdate(); }
    } endUpdate{*this};
    clear();
    for (const ListItem& item : items)
        addItem(item);
    // The old position is restored first, so that focusRow below scrolls further only if its row
    // is out of view.
    scrollToTop(top);
    if (!selectedKey.empty()) {
        for (size_t i = 0; i < m_items.size(); ++i) {
            // An item inside a collapsed group has no row to focus, so it does not count as found.
            if (m_items[i]->key == selectedKey && rowOf(m_items[i].get()) >= 0) {
                focusRow(rowOf(m_items[i].get()));
                return true;
            }
        }
    } else if (const Group* group = findGroup(focusedGroup);
               group != nullptr && !group->headerRows.empty()) {
        focusRow(rowOf(group->headerRows.front().get()));
        return true;
    }
    return false;
}

int CListView::addItem(const ListItem& item)
{
    const bool grouped = m_grouped && findGroup(item.group) != nullptr;
    auto row = std::make_unique<Row>();
    // An unknown group, or a list without groups, gives -1; groupPosition then puts the item ahead
    // of the groups.
    row->group = grouped ? item.group : -1;
    row->caption = item.caption.substr(0, kMaxItemText);
    for (const std::wstring& text : item.subItems)
        row->subItems.push_back(text.substr(0, kMaxItemText));
    row->image = item.image;
    row->checkBox = item.checkBox;
    // An item without a box is stored unchecked whatever the caller asked for.
    row->checked = item.checkBox && item.checked;
    row->data = item.data;
    row->key = item.key;

    // After every item of this group and of the groups before it.
    const int wanted = groupPosition(row->group);
    // With groups 10 and 20 and items in groups 10, 10, 20, a new item for group 10 gets position
    // 2: the first two items raise it to 1 and 2, and the third belongs to a later group.
    size_t position = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (groupPosition(m_items[i]->group) <= wanted)
            position = i + 1;
    }
    // Room is made before the row is inserted, so that the move into m_items below cannot fail and
    // leave the list pointing at a freed Row.
    m_items.reserve(m_items.size() + 1);
    if (isShown(*row)) {
        // The row goes below the previous item of its group, or below the last header row if it is
        // the group's first item. The first item outside the groups goes to row 0.
        int shownAt = 0;
        if (position > 0 && m_items[position - 1]->group == row->group)
            shownAt = rowOf(m_items[position - 1].get()) + 1;
        else if (const Group* group = findGroup(row->group))
            shownAt = rowOf(group->headerRows.back().get()) + 1;
        insertRow(*row, shownAt);
    }
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(position), std::move(row));
    // This is the item index; the row number also counts headers and leaves out hidden items.
    return static_cast<int>(position);
}

void CListView::deleteItem(int index) noexcept
{
    if (index < 0 || index >= itemCount())
        return;
    // The row goes first, while the Row it points at still exists; an item in a collapsed group
    // has none to delete.
    const int row = rowOf(m_items[static_cast<size_t>(index)].get());
    if (row >= 0) {
        const CQuiet quiet(m_quiet);
        send(LVM_DELETEITEM, static_cast<WPARAM>(row));
    }
    m_items.erase(m_items.begin() + index);
}

int CListView::itemCount() const noexcept
{
    return static_cast<int>(m_items.size());
}

ListItem CListView::item(int index) const
{
    ListItem result;
    if (index < 0 || index >= itemCount())
        return result;
    const Row& row = *m_items[static_cast<size_t>(index)];
    result.caption = row.caption;
    result.subItems = row.subItems;
    // Padded or cut to one text for each column after the first, so callers such as a sort's
    // compare function can index by column without checking the size.
    result.subItems.resize(static_cast<size_t>(std::max(columnCount() - 1, 0)));
    result.image = row.image;
    result.data = row.data;
    result.group = row.group;
    result.checked = isChecked(index);
    result.key = row.key;
    result.checkBox = row.checkBox;
    return result;
}

std::wstring CListView::itemText(int index, int column) const
{
    if (index < 0 || index >= itemCount() || column < 0)
        return {};
    const Row& row = *m_items[static_cast<size_t>(index)];
    if (column == 0)
        return row.caption;
    const auto sub = static_cast<size_t>(column - 1);
    return sub < row.subItems.size() ? row.subItems[sub] : std::wstring();
}

void CListView::setItemText(int index, int column, std::wstring_view text)
{
    if (index < 0 || index >= itemCount() || column < 0)
        return;
    Row& row = *m_items[static_cast<size_t>(index)];
    std::wstring value(text.substr(0, kMaxItemText));
    if (column == 0) {
        row.caption = value;
    } else {
        const auto sub = static_cast<size_t>(column - 1);
        // Cells between the last stored one and this one become empty.
        if (row.subItems.size() <= sub)
            row.subItems.resize(sub + 1);
        row.subItems[sub] = value;
    }
    // A hidden item needs no more than the stored text, because insertRow hands it to the list
    // when the group is expanded.
    const int shown = rowOf(&row);
    if (shown < 0)
        return;
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = value.data();
    send(LVM_SETITEMTEXTW, static_cast<WPARAM>(shown), reinterpret_cast<LPARAM>(&item));
}

void* CListView::itemData(int index) const noexcept
{
    return index >= 0 && index < itemCount() ? m_items[static_cast<size_t>(index)]->data : nullptr;
}

int CListView::itemGroup(int index) const noexcept
{
    return index >= 0 && index < itemCount() ? m_items[static_cast<size_t>(index)]->group : -1;
}

bool CListView::isChecked(int index) const noexcept
{
    // Without check boxes the answer is false, whatever mark the row still holds.
    return index >= 0 && index < itemCount() && m_checkBoxes
        && m_items[static_cast<size_t>(index)]->checked;
}

void CListView::setChecked(int index, bool checked) noexcept
{
    if (index < 0 || index >= itemCount())
        return;
    Row& row = *m_items[static_cast<size_t>(index)];
    if (!row.checkBox)
        return;
    // Taken before the mark is overwritten, so that setting the same value again raises no event.
    const bool changed = row.checked != checked;
    row.checked = checked;
    const int shown = rowOf(&row);
    if (shown >= 0) {
        // The control's own notification is silenced here and the event is raised once below. That
        // way it also comes for an item hidden in a collapsed group, for which the control sends
        // nothing.
        const CQuiet quiet(m_quiet);
        setRowChecked(shown, checked);
    }
    if (changed && m_checkBoxes && m_quiet == 0 && onItemCheck)
        onItemCheck(index);
}

int CListView::selectedItem() const noexcept
{
    // A header can hold the selection too, since focusRow selects what it focuses; rowItem turns
    // that into -1.
    const int row = static_cast<int>(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return rowItem(row);
}

void CListView::selectItem(int index) noexcept
{
    if (index < 0 || index >= itemCount()) {
        // An index out of range clears the selection: row -1 addresses all rows, and the state
        // bits named in the mask are zero.
        LVITEMW row{};
        row.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        send(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&row));
        return;
    }
    // For an item in a collapsed group rowOf gives -1 and focusRow does nothing, so the present
    // selection stays.
    focusRow(rowOf(m_items[static_cast<size_t>(index)].get()));
}

// Sorts positions rather than the rows themselves, since compare needs ListItem copies. Groups
// keep their order and items move within their own group; equal items keep their present order.
void CListView::sortItems(const std::function<int(const ListItem& a, const ListItem& b)>& compare)
{
    std::vector<ListItem> items;
    items.reserve(m_items.size());
    for (int i = 0; i < itemCount(); ++i)
        items.push_back(item(i));
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int groupA = groupPosition(items[a].group);
        const int groupB = groupPosition(items[b].group);
        if (groupA != groupB)
            return groupA < groupB;
        return compare(items[a], items[b]) < 0;
    });
    std::vector<std::unique_ptr<Row>> sorted;
    // Copying, comparing and reserving, which may throw, are all done before the first Row is
    // moved out, so a failing compare leaves the list as it was.
    sorted.reserve(m_items.size());
    for (size_t position : order)
        sorted.push_back(std::move(m_items[position]));
    // The Row objects keep their addresses, so rebuildRows can still match the selected row to its
    // item before it refills the list.
    m_items = std::move(sorted);
    beginUpdate();
    rebuildRows();
    endUpdate();
}

int CListView::rowCount() const noexcept
{
    return static_cast<int>(send(LVM_GETITEMCOUNT));
}

int CListView::rowItem(int row) const noexcept
{
    const Row* shown = rowData(row);
    return shown != nullptr && shown->kind == RowKind::Item ? itemIndex(shown) : -1;
}

int CListView::rowGroup(int row) const noexcept
{
    const Row* shown = rowData(row);
    // Answers for header rows alone; an item's row gives -1 even when the item belongs to a group.
    // The callers use this to tell whether a header has the focus.
    return shown != nullptr && shown->kind != RowKind::Item ? shown->group : -1;
}

LRESULT CListView::notify(NMHDR& header)
{
    switch (header.code) {
    case LVN_ITEMCHANGING: {
        // Header rows and items without a box carry no check box, and only a header's first
        // row takes the focus.
        const auto& change = reinterpret_cast<NMLISTVIEW&>(header);
        const Row* row = rowData(change.iItem);
        // Changes by the code itself and items with a box pass unhindered. For the remaining rows,
        // returning TRUE makes the control refuse the change.
        if (m_quiet > 0 || row == nullptr || (row->kind == RowKind::Item && row->checkBox)
            || !(change.uChanged & LVIF_STATE))
            break;
        // The exclusive or leaves the bits that differ: going from state image 1 (0x1000) to 2
        // (0x2000) gives 0x3000, which meets the state image mask. Clearing the image to 0 is let
        // through.
        const UINT changed = change.uNewState ^ change.uOldState;
        if ((changed & LVIS_STATEIMAGEMASK) && (change.uNewState & LVIS_STATEIMAGEMASK) != 0)
            return TRUE;
        if (row->kind == RowKind::HeaderRest
            && (change.uNewState & (LVIS_SELECTED | LVIS_FOCUSED)) != 0)
            return TRUE;
        break;
    }
    case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<NMLISTVIEW&>(header);
        // A negative row means that the change applied to all rows at once, so there is no single
        // Row to update.
        if (!(change.uChanged & LVIF_STATE) || change.iItem < 0)
            break;
        Row* row = rowData(change.iItem);
        // The list repaints a row only as wide as its columns; a header's focus line runs on to
        // the list's right edge.
        if (row != nullptr && row->kind == RowKind::Header
            && ((change.uNewState ^ change.uOldState) & LVIS_FOCUSED))
            repaintWholeRow(change.iItem);
        // Tested after the repaint above, because a header's focus line must follow silent changes
        // too.
        if (m_quiet > 0)
            break;
        if (row == nullptr || row->kind != RowKind::Item)
            break;
        const int index = itemIndex(row);
        const UINT changed = change.uNewState ^ change.uOldState;
        if (changed & LVIS_STATEIMAGEMASK) {
            // State image 2 is the ticked box and 1 the empty one.
            row->checked = (change.uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
            // An old image of 0 means that the row is just being given its box, which is not a
            // click by the user.
            if ((change.uOldState & LVIS_STATEIMAGEMASK) != 0 && onItemCheck)
                onItemCheck(index);
        }
        if ((changed & LVIS_SELECTED) && onSelectItem)
            onSelectItem(index, (change.uNewState & LVIS_SELECTED) != 0);
        break;
    }
    case NM_DBLCLK: {
        const int row = reinterpret_cast<NMITEMACTIVATE&>(header).iItem;
        // A double click on empty space reports -1; one on a header row is not reported.
        if (onDoubleClick && (row < 0 || rowItem(row) >= 0))
            onDoubleClick(rowItem(row));
        break;
    }
    case LVN_COLUMNCLICK:
        if (onHeaderClick)
            onHeaderClick(reinterpret_cast<NMLISTVIEW&>(header).iSubItem);
        break;
    case NM_RCLICK:
        if (onContextMenu) {
            POINT point{};
            // The handler gets screen coordinates, as pop-up menus expect them.
            GetCursorPos(&point);
            onContextMenu(point);
        }
        break;
    default:
        break;
    }
    return 0;
}

bool CListView::measureItem(MEASUREITEMSTRUCT& measure)
{
    if (!m_grouped)
        return false;
    // An owner-drawn list has one height for all rows, which is why a taller header has to span
    // several of them.
    measure.itemHeight = static_cast<UINT>(form().scale(kItemHeight));
    return true;
}

bool CListView::drawItem(const DRAWITEMSTRUCT& draw)
{
    if (!m_grouped)
        return false;
    // This is the pointer insertRow stored in lParam.
    const auto* row = reinterpret_cast<const Row*>(draw.itemData);
    if (row == nullptr)
        return true;
    // The drawing below changes clipping, colours and font without undoing it; RestoreDC brings
    // everything back at the end.
    const int saved = SaveDC(draw.hDC);
    if (row->kind == RowKind::Item) {
        drawItemRow(draw.hDC, *row, static_cast<int>(draw.itemID), draw.rcItem,
                    (draw.itemState & ODS_SELECTED) != 0);
    } else if (const Group* group = findGroup(row->group)) {
        // The distance from the top of the header down to this row. With rows 20 pixels high, the
        // second header row gets 20, and drawHeader starts its picture 20 pixels higher.
        int offset = 0;
        for (const auto& headerRow : group->headerRows) {
            if (headerRow.get() == row)
                break;
            offset += draw.rcItem.bottom - draw.rcItem.top;
        }
        const bool focused =
            row->kind == RowKind::Header && (draw.itemState & ODS_FOCUS) && GetFocus() == handle();
        drawHeader(draw.hDC, *group, draw.rcItem, offset, focused);
    }
    RestoreDC(draw.hDC, saved);
    return true;
}

const wchar_t* CListView::windowClass() const
{
    return WC_LISTVIEWW;
}

DWORD CListView::style() const
{
    // A list with groups draws its own rows: headers are taller than items and drawn alike on
    // every system.
    return WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS
        | LVS_SHAREIMAGELISTS | (m_grouped ? LVS_OWNERDRAWFIXED : 0);
}

void CListView::created()
{
    DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;
    if (m_checkBoxes)
        extended |= LVS_EX_CHECKBOXES;
    // The mask always includes the check box bit, so the boxes are switched off explicitly when
    // they are not wanted.
    send(LVM_SETEXTENDEDLISTVIEWSTYLE, extended | LVS_EX_CHECKBOXES, extended);
    // The subclass holds this object's address, so the object must not move while the window
    // exists.
    SetWindowSubclass(handle(), &CListView::listProc, kSubclassId,
                      reinterpret_cast<DWORD_PTR>(this));
    m_clientWidth = clientWidth();
}

LRESULT CALLBACK CListView::listProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR self)
{
    // This is the last message a window gets, so the subclass is taken off here without calling
    // into the object.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, &CListView::listProc, kSubclassId);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    // No exception may leave a window procedure. One thrown by an event handler is shown to the
    // user, and the message counts as dealt with.
    try {
        bool handled = false;
        const LRESULT result =
            reinterpret_cast<CListView*>(self)->handleListMessage(message, wParam, lParam, handled);
        if (handled)
            return result;
    } catch (...) {
        CApplication::showException(GetAncestor(window, GA_ROOT));
        return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CListView::handleListMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    // Assumed at first: cases that return have dealt with the message, while those that break fall
    // through to the end, where it is handed back to listProc.
    handled = true;
    switch (message) {
    case WM_SIZE: {
        // The control handles the new size first, so that its scroll bars are settled before the
        // client width is measured.
        const LRESULT result = DefSubclassProc(handle(), message, wParam, lParam);
        clientSizeChanged();
        return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The focus line of a focused header shows only while the list has the focus.
        const LRESULT result = DefSubclassProc(handle(), message, wParam, lParam);
        const int focused =
            static_cast<int>(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        if (rowGroup(focused) >= 0)
            repaintWholeRow(focused);
        return result;
    }
    case WM_KEYDOWN:
        if (m_grouped && handleKey(wParam))
            return 0;
        break;
    case WM_CHAR:
        // Space acts on a header in WM_KEYDOWN; the list would search for an item named " ".
        if (m_grouped && wParam == L' '
            && rowGroup(
                   static_cast<int>(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)))
                >= 0)
            return 0;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (m_grouped && handleClick(lParam, message == WM_LBUTTONDBLCLK))
            return 0;
        break;
    case LVM_SETGROUPINFO: {
        // Groups are the list's own: their headers and states are set through it.
        Group* group = findGroup(static_cast<int>(wParam));
        const auto* info = reinterpret_cast<const LVGROUP*>(lParam);
        if (group == nullptr || info == nullptr)
            return -1;
        if ((info->mask & LVGF_HEADER) && info->pszHeader != nullptr)
            setGroupHeader(group->id, info->pszHeader);
        // The state changes only if the caller's mask names the collapsed bit.
        if ((info->mask & LVGF_STATE) && (info->stateMask & LVGS_COLLAPSED))
            setGroupCollapsed(group->id, (info->state & LVGS_COLLAPSED) != 0);
        return static_cast<LRESULT>(wParam);
    }
    case LVM_GETGROUPSTATE: {
        const Group* group = findGroup(static_cast<int>(wParam));
        if (group == nullptr)
            return 0;
        return static_cast<LRESULT>((LVGS_COLLAPSIBLE | (group->collapsed ? LVGS_COLLAPSED : 0))
                                    & static_cast<UINT>(lParam));
    }
    case LVM_GETITEMW: {
        const LRESULT result = DefSubclassProc(handle(), message, wParam, lParam);
        auto* info = reinterpret_cast<LVITEMW*>(lParam);
        // The control knows nothing of the groups, so the id comes from the Row. rowData sends
        // this same message but asks for LVIF_PARAM alone, and so does not enter this branch
        // again.
        if (result && info != nullptr && (info->mask & LVIF_GROUPID)) {
            const Row* row = rowData(info->iItem);
            info->iGroupId = row != nullptr && row->group >= 0 ? row->group : I_GROUPIDNONE;
        }
        return result;
    }
    default:
        break;
    }
    handled = false;
    return 0;
}

bool CListView::handleKey(WPARAM key)
{
    const int focused =
        static_cast<int>(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    const Row* row = rowData(focused);
    if (row != nullptr && row->kind != RowKind::Item) {
        Group* group = findGroup(row->group);
        // Left acts on an open group and Right on a closed one; in the opposite state they go on
        // to the control. Space, plus and minus are taken in either state.
        if (group != nullptr
            && ((key == VK_LEFT && !group->collapsed) || (key == VK_RIGHT && group->collapsed)
                || key == VK_SPACE || key == VK_ADD || key == VK_SUBTRACT)) {
            // Plus opens a closed group and minus closes an open one; when there is nothing to do,
            // the key is still swallowed. Left, Right and Space toggle.
            if (key == VK_ADD ? group->collapsed : key != VK_SUBTRACT || !group->collapsed)
                toggleGroup(*group);
            return true;
        }
    }
    // Moving the focus steps over the rows a header spans below its first.
    const int rows = rowCount();
    if (rows == 0)
        return false;
    // One row less than fits, so that a row of the old page stays in view: with 12 rows to a page
    // the focus moves by 11. It moves by at least one.
    const int page = std::max(static_cast<int>(send(LVM_GETCOUNTPERPAGE)) - 1, 1);
    int target = focused;
    // The direction in which to go on if the target is a lower header row.
    int step = 1;
    switch (key) {
    case VK_DOWN:
        target = focused < 0 ? 0 : focused + 1;
        break;
    case VK_UP:
        target = focused - 1;
        step = -1;
        break;
    case VK_NEXT:
        target = focused + page;
        break;
    case VK_PRIOR:
        target = focused - page;
        step = -1;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = rows - 1;
        step = -1;
        break;
    default:
        return false;
    }
    target = std::clamp(target, 0, rows - 1);
    // With a header on rows 0 and 1, Down from row 0 meets row 1 and goes on to 2, and Up from row
    // 2 meets row 1 and goes on to 0.
    while (target >= 0 && target < rows && rowData(target) != nullptr
           && rowData(target)->kind == RowKind::HeaderRest)
        target += step;
    // The search ran off the end, for example Down on the header of a collapsed last group: the
    // focus stays where it was.
    if (target < 0 || target >= rows)
        target = std::clamp(focused, 0, rows - 1);
    focusRow(target);
    return true;
}

bool CListView::handleClick(LPARAM position, bool doubleClick)
{
    LVHITTESTINFO hit{};
    // The casts keep the sign; coordinates can be negative on a captured mouse.
    hit.pt = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    const int row = static_cast<int>(send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    const Row* shown = rowData(row);
    // Clicks on items and on empty space are left to the control, which selects and ticks.
    if (shown == nullptr || shown->kind == RowKind::Item)
        return false;
    // The control will not see this click, so it cannot take the focus by itself.
    SetFocus(handle());
    // A double click toggles once, on its first press.
    if (!doubleClick) {
        if (Group* group = findGroup(shown->group))
            toggleGroup(*group);
    }
    return true;
}

CListView::Group* CListView::findGroup(int id) noexcept
{
    const auto found = std::find_if(m_groups.begin(), m_groups.end(),
                                    [id](const auto& group) { return group->id == id; });
    return found != m_groups.end() ? found->get() : nullptr;
}

const CListView::Group* CListView::findGroup(int id) const noexcept
{
    return const_cast<CListView*>(this)->findGroup(id);
}

int CListView::groupPosition(int id) const noexcept
{
    const auto found = std::find(m_groupIds.begin(), m_groupIds.end(), id);
    // Items without a group get -1, which sorts them before the first group at 0.
    return found == m_groupIds.end() ? -1 : static_cast<int>(found - m_groupIds.begin());
}

bool CListView::isShown(const Row& row) const noexcept
{
    // Headers are always on show; just items can be hidden, and only by their own group.
    if (!m_grouped || row.kind != RowKind::Item)
        return true;
    const Group* group = findGroup(row.group);
    return group == nullptr || !group->collapsed;
}

int CListView::itemIndex(const Row* row) const noexcept
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [row](const auto& item) { return item.get() == row; });
    return found != m_items.end() ? static_cast<int>(found - m_items.begin()) : -1;
}

CListView::Row* CListView::rowData(int row) const noexcept
{
    // Callers pass search results straight in, and these are -1 when nothing is focused or hit.
    if (row < 0 || row >= rowCount())
        return nullptr;
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    return reinterpret_cast<Row*>(item.lParam);
}

// Finds a row by the Row pointer in its lParam, searching from the top. The result is -1 for an
// item hidden in a collapsed group, and callers use that as the test for being shown.
int CListView::rowOf(const Row* row) const noexcept
{
    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(row);
    return static_cast<int>(
        send(LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

int CListView::insertRow(Row& row, int position)
{
    const bool isItem = row.kind == RowKind::Item;
    std::wstring caption;
    if (isItem)
        caption = row.caption;
    else if (row.kind == RowKind::Header)
        caption = groupHeader(row.group);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    item.iItem = position;
    item.pszText = caption.data();
    // The list keeps this pointer, so the Row must stay alive at the same address until its row is
    // deleted.
    item.lParam = reinterpret_cast<LPARAM>(&row);
    item.iImage = isItem ? row.image : I_IMAGENONE;
    const CQuiet quiet(m_quiet);
    const int index = static_cast<int>(send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (index < 0)
        CWin32Error::throwLast(L"Adding an item to " + name());
    // Inserting sets the first column alone; the other cells have to follow one by one.
    for (size_t i = 0; isItem && i < row.subItems.size(); ++i) {
        LVITEMW sub{};
        sub.iSubItem = static_cast<int>(i + 1);
        sub.pszText = row.subItems[i].data();
        send(LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
    }
    // The control gives new rows an empty box of its own accord; this sets the stored mark, or
    // takes the box off headers and items without one.
    if (m_checkBoxes)
        setRowChecked(index, row.checked);
    return index;
}

// State image 0 shows no box, 1 an empty one and 2 a ticked one. Callers hold a CQuiet, so that
// the change is not taken for a click.
void CListView::setRowChecked(int row, bool checked) noexcept
{
    const Row* shown = rowData(row);
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = shown != nullptr && (shown->kind != RowKind::Item || !shown->checkBox)
        ? INDEXTOSTATEIMAGEMASK(0)
        : INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void CListView::rebuildRows()
{
    const int selected = selectedItem();
    // Remembered by its Row, because row numbers do not survive the rebuild.
    const Row* keep = selected >= 0 ? m_items[static_cast<size_t>(selected)].get() : nullptr;
    // Lasts to the end of the method, so giving the selection back below raises no event either.
    const CQuiet quiet(m_quiet);
    send(LVM_DELETEALLITEMS);
    try {
        int position = 0;
        // Items outside every group come first.
        for (auto& item : m_items) {
            // In a list without groups this loop inserts everything, and the next one stops at
            // once.
            if (findGroup(item->group) == nullptr || !m_grouped)
                insertRow(*item, position++);
        }
        for (auto& group : m_groups) {
            if (!m_grouped)
                break;
            for (auto& row : group->headerRows)
                insertRow(*row, position++);
            if (group->collapsed)
                continue;
            for (auto& item : m_items) {
                if (item->group == group->id)
                    insertRow(*item, position++);
            }
        }
    } catch (...) {
        // The rows shown so far stay; the items are all kept.
    }
    if (keep != nullptr && rowOf(keep) >= 0)
        focusRow(rowOf(keep));
}

void CListView::toggleGroup(Group& group)
{
    // Settled before focusRow, which can take the selection from an item and so run the
    // onSelectItem handler.
    const bool collapse = !group.collapsed;
    // The focus goes to the header, so the keyboard can expand the group again.
    focusRow(rowOf(group.headerRows.front().get()));
    setGroupCollapsed(group.id, collapse);
    // Reported after the rows have changed, so the handler sees the new state.
    if (onGroupToggle)
        onGroupToggle(group.id, collapse);
}

void CListView::showGroupItems(Group& group)
{
    // With header rows 4 and 5 the first item goes to row 6. The items follow in the order of
    // m_items.
    int position = rowOf(group.headerRows.back().get()) + 1;
    const CQuiet quiet(m_quiet);
    for (auto& item : m_items) {
        if (item->group == group.id)
            insertRow(*item, position++);
    }
}

void CListView::hideGroupItems(Group& group)
{
    const int after = rowOf(group.headerRows.back().get()) + 1;
    const CQuiet quiet(m_quiet);
    // Each deletion moves the next row up to the same place, so the position stays fixed. The loop
    // ends at the next group's header or at the end of the list; the items remain in m_items.
    while (true) {
        const Row* row = rowData(after);
        if (row == nullptr || row->kind != RowKind::Item || row->group != group.id)
            break;
        send(LVM_DELETEITEM, static_cast<WPARAM>(after));
    }
}

void CListView::scrollToTop(int row) noexcept
{
    const int current = static_cast<int>(send(LVM_GETTOPINDEX));
    RECT bounds{};
    // The message reads which rectangle is wanted from the left field before it fills in the
    // structure.
    bounds.left = LVIR_BOUNDS;
    if (row == current || rowCount() == 0
        || !send(LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&bounds)))
        return;
    // Report view scrolls by pixels, whole rows at a time.
    send(LVM_SCROLL, 0, static_cast<LPARAM>((row - current) * (bounds.bottom - bounds.top)));
}

void CListView::repaintWholeRow(int row) noexcept
{
    RECT bounds{};
    bounds.left = LVIR_BOUNDS;
    if (!send(LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds)))
        return;
    RECT client{};
    GetClientRect(handle(), &client);
    // Widened to both edges of the window, because drawHeader paints beyond the last column.
    // Scrolled sideways, the left edge can already be negative.
    bounds.left = std::min<LONG>(bounds.left, 0);
    bounds.right = std::max(bounds.right, client.right);
    InvalidateRect(handle(), &bounds, FALSE);
}

void CListView::repaintAfterToggle() noexcept
{
    // The list moves the rows below the header without painting the header anew, and leaves what
    // it moved right of the columns as it was.
    InvalidateRect(handle(), nullptr, TRUE);
}

void CListView::clientSizeChanged()
{
    const int width = clientWidth();
    if (width == m_clientWidth)
        return;
    // Stored before the handler runs: if it resizes columns and another WM_SIZE follows, that one
    // is compared with the new width. Changes of height alone are not reported.
    m_clientWidth = width;
    InvalidateRect(handle(), nullptr, TRUE);
    if (onClientWidthChange)
        onClientWidthChange();
}

// Selects the row as well as focusing it and scrolls it into view. A negative row is ignored, so
// results of rowOf can be passed directly. Unless the caller holds a CQuiet, onSelectItem is
// raised for an item.
void CListView::focusRow(int row) noexcept
{
    if (row < 0)
        return;
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

int CListView::headerRowsPerGroup() const noexcept
{
    const int item = std::max(form().scale(kItemHeight), 1);
    // Rounds up so that the header fits: one of 30 pixels over rows of 20 gives (30 + 19) / 20 = 2
    // rows.
    return (form().scale(kHeaderHeight) + item - 1) / item;
}

// Called once for each row a header spans. Each call draws the whole header, moved up by rowOffset
// and clipped to its own row, so that the pieces join into one picture.
void CListView::drawHeader(HDC context, const Group& group, const RECT& rowBounds, int rowOffset,
                           bool focused) const
{
    RECT client{};
    GetClientRect(handle(), &client);
    const int left = std::min<int>(rowBounds.left, 0);
    const int right = std::max<int>(rowBounds.right, client.right);
    const RECT row{left, rowBounds.top, right, rowBounds.bottom};
    const RECT header{left, rowBounds.top - rowOffset, right,
                      rowBounds.top - rowOffset + form().scale(kHeaderHeight)};
    IntersectClipRect(context, row.left, row.top, row.right, row.bottom);
    // The rows can be higher together than the header; what is left below it keeps the window
    // colour.
    fillSolid(context, row, GetSysColor(COLOR_WINDOW));
    fillGradient(context, header, kHeaderTop, kHeaderBottom);
    const RECT line{header.left, header.bottom - 1, header.right, header.bottom};
    fillSolid(context, line, kHeaderLine);

    // The sign of the group's state, the group's picture and its caption.
    const int middle = (header.top + header.bottom) / 2;
    const int sign = form().scale(4);
    int x = header.left + form().scale(8);
    const HGDIOBJ oldBrush = SelectObject(context, GetStockObject(DC_BRUSH));
    const HGDIOBJ oldPen = SelectObject(context, GetStockObject(DC_PEN));
    SetDCBrushColor(context, kHeaderText);
    SetDCPenColor(context, kHeaderText);
    // Unscaled, with x = 8, sign = 4 and middle = 15, a collapsed group gets the corners (10,11),
    // (14,15), (10,19), pointing right, and an open one (8,13), (16,13), (12,17), pointing down.
    // Both fit a width of 2 * sign, so the caption does not shift on toggling.
    if (group.collapsed) {
        const POINT points[] = {{x + sign / 2, middle - sign},
                                {x + sign / 2 + sign, middle},
                                {x + sign / 2, middle + sign}};
        Polygon(context, points, 3);
    } else {
        const POINT points[] = {{x, middle - sign / 2},
                                {x + 2 * sign, middle - sign / 2},
                                {x + sign, middle + sign / 2}};
        Polygon(context, points, 3);
    }
    SelectObject(context, oldBrush);
    SelectObject(context, oldPen);
    x += 2 * sign + form().scale(8);
    int imageWidth = 0;
    int imageHeight = 0;
    // Without a usable picture x stays put, and the caption takes its place.
    if (m_groupImages != nullptr && group.image >= 0
        && ImageList_GetIconSize(m_groupImages, &imageWidth, &imageHeight)) {
        ImageList_Draw(m_groupImages, group.image, context, x, middle - imageHeight / 2,
                       ILD_TRANSPARENT);
        x += imageWidth + form().scale(6);
    }

    SelectObject(context, form().font({{}, 0, true}));
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, kHeaderText);
    RECT caption{x, header.top, header.right - form().scale(6), header.bottom};
    DrawTextW(context, group.header.c_str(), static_cast<int>(group.header.size()), &caption,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (focused) {
        RECT frame{std::max<int>(header.left, 0) + 1, header.top + 1,
                   std::min<int>(header.right, client.right) - 1, header.bottom - 2};
        // DrawFocusRect depends on the text and background colours, so they are set to black and
        // white first.
        SetTextColor(context, RGB(0, 0, 0));
        SetBkColor(context, RGB(255, 255, 255));
        DrawFocusRect(context, &frame);
    }
}

void CListView::drawItemRow(HDC context, const Row& row, int shown, const RECT& bounds,
                            bool selected) const
{
    const bool active = GetFocus() == handle();
    // A selected row stays marked while the list lacks the focus, but in the button colour with
    // normal text.
    const COLORREF background =
        GetSysColor(selected ? (active ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : COLOR_WINDOW);
    const COLORREF text = GetSysColor(selected && active ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    fillSolid(context, bounds, background);
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, text);
    SelectObject(context, reinterpret_cast<HFONT>(send(WM_GETFONT)));

    RECT icon{};
    icon.left = LVIR_ICON;
    send(LVM_GETITEMRECT, static_cast<WPARAM>(shown), reinterpret_cast<LPARAM>(&icon));
    const int middle = (bounds.top + bounds.bottom) / 2;
    int width = 0;
    int height = 0;
    // Where the list looks for clicks: the check box left of the icon, the icon, the label.
    if (m_checkBoxes && row.checkBox) {
        const auto states = reinterpret_cast<HIMAGELIST>(send(LVM_GETIMAGELIST, LVSIL_STATE));
        if (states != nullptr && ImageList_GetIconSize(states, &width, &height))
            ImageList_Draw(states, row.checked ? 1 : 0, context, icon.left - width,
                           middle - height / 2, ILD_TRANSPARENT);
    }
    if (m_smallImages != nullptr && row.image >= 0
        && ImageList_GetIconSize(m_smallImages, &width, &height))
        ImageList_Draw(m_smallImages, row.image, context, icon.left, middle - height / 2,
                       ILD_TRANSPARENT);

    // Starts at the row's own left edge, which is negative when the list is scrolled sideways, so
    // the cells move with the columns.
    int columnLeft = bounds.left;
    const int margin = form().scale(4);
    for (int column = 0; column < columnCount(); ++column) {
        LVCOLUMNW info{};
        info.mask = LVCF_FMT | LVCF_WIDTH;
        send(LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
        // A column 100 wide starting at 0, with a margin of 4, has its text between 4 and 96; the
        // next column starts at 100.
        RECT cell{columnLeft + margin, bounds.top, columnLeft + info.cx - margin, bounds.bottom};
        if (column == 0) {
            RECT label{};
            label.left = LVIR_LABEL;
            send(LVM_GETITEMRECT, static_cast<WPARAM>(shown), reinterpret_cast<LPARAM>(&label));
            // The first column's text starts at the label, to the right of the check box and icon.
            cell.left = label.left + margin / 2;
        }
        // An item may have fewer texts than the list has columns; a missing one is drawn as empty.
        const std::wstring& value = column == 0
            ? row.caption
            : (static_cast<size_t>(column - 1) < row.subItems.size()
                   ? row.subItems[static_cast<size_t>(column - 1)]
                   : std::wstring());
        const UINT align = (info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? DT_RIGHT : DT_LEFT;
        DrawTextW(context, value.c_str(), static_cast<int>(value.size()), &cell,
                  align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        columnLeft += info.cx;
    }
}

} // namespace qv
