// A report-style list view with columns, small images, check boxes and collapsible sections,
// sorted within each section by a compare routine. The list keeps every item itself and shows the
// items of expanded sections under section headers that it draws on its own, so that the sections
// look and act the same on every system.
#pragma once

#include "tools/common/CControl.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct ListColumn
{
    std::wstring text;
    /// Pixels at 96 dpi.
    int width = 100;
    bool rightAligned = false;
};

struct ListItem
{
    std::wstring caption;
    std::vector<std::wstring> subItems;
    int image = -1;
    bool checked = false;
    /// The caller's; the list never frees it.
    void* data = nullptr;
    /// The id of an added group; ignored while the list has no groups.
    int group = -1;
    /// What names the item across refills (replaceItems); empty for none. Initialised here, so
    /// that items listed without it need not name it.
    std::wstring key{};
    /// Whether the item shows a check box in a list with check boxes. An item without one (a
    /// placeholder, an entry that cannot be chosen) is never checked.
    bool checkBox = true;
};

class CListView : public CControl
{
public:
    /// Heights in pixels at 96 dpi of a group's header and of an item of a list with groups.
    static constexpr int kHeaderHeight = 32;
    static constexpr int kItemHeight = 18;

    CListView(std::wstring name, const Bounds& bounds, bool checkBoxes = false,
              bool groups = false);
    ~CListView() override;

    void setColumns(const std::vector<ListColumn>& columns);
    int columnCount() const noexcept;
    /// Screen pixels.
    void setColumnWidth(int column, int width) noexcept;
    int columnWidth(int column) const noexcept;
    /// The list's inner width in screen pixels.
    int clientWidth() const noexcept;
    /// The list does not own the image list.
    void setSmallImages(HIMAGELIST images) noexcept;
    /// The pictures of the group headers; the list does not own the image list.
    void setGroupImages(HIMAGELIST images) noexcept;
    void setCheckBoxes(bool on) noexcept;
    bool hasCheckBoxes() const noexcept;

    /// `image`: an index into the group images, -1 for none.
    void addGroup(int id, std::wstring_view header, int image = -1);
    void setGroupHeader(int id, std::wstring_view header);
    std::wstring groupHeader(int id) const;
    const std::vector<int>& groups() const noexcept { return m_groupIds; }
    void setGroupCollapsed(int id, bool collapsed) noexcept;
    bool isGroupCollapsed(int id) const noexcept;
    int groupItemCount(int id) const noexcept;

    /// Nested; drawing resumes when the outermost update ends.
    void beginUpdate() noexcept;
    void endUpdate() noexcept;

    void clear() noexcept;
    /// Replaces every item and keeps what the user sees: items whose key was listed before keep
    /// their order (new ones follow, in the order given), the selected item stays selected and the
    /// list keeps its scroll position (a focused group header keeps the focus). Returns whether the
    /// selected item (or header) was kept. Throws CWin32Error.
    bool replaceItems(std::vector<ListItem> items);
    /// Adds after the last item of its group (groups in the order they were added). The new
    /// item's index. Throws CWin32Error.
    int addItem(const ListItem& item);
    void deleteItem(int index) noexcept;
    /// Every item, also those of collapsed groups.
    int itemCount() const noexcept;
    ListItem item(int index) const;
    std::wstring itemText(int index, int column = 0) const;
    void setItemText(int index, int column, std::wstring_view text);
    void* itemData(int index) const noexcept;
    int itemGroup(int index) const noexcept;
    bool isChecked(int index) const noexcept;
    void setChecked(int index, bool checked) noexcept;
    /// -1 when nothing (or a group header) is selected.
    int selectedItem() const noexcept;
    /// Selects, focuses and shows one item of an expanded group; -1 clears the selection.
    void selectItem(int index) noexcept;
    /// Orders the items of each group by `compare` (negative: a before b, stable); groups keep
    /// their order, the selected item stays selected.
    void sortItems(const std::function<int(const ListItem& a, const ListItem& b)>& compare);

    /// The rows on the screen, in order: the list's own row index, and the group of a header row
    /// (-1 for an item's row). A header spans the rows of its height.
    int rowCount() const noexcept;
    /// The item shown in the row; -1 for a header row.
    int rowItem(int row) const noexcept;
    /// The group whose header the row shows; -1 for an item's row.
    int rowGroup(int row) const noexcept;

    /// (item, selected) on every change of an item's selection.
    std::function<void(int, bool)> onSelectItem;
    /// The item's check box changed (not when an item is added).
    std::function<void(int)> onItemCheck;
    /// The item double-clicked; -1 below the items.
    std::function<void(int)> onDoubleClick;
    std::function<void(int)> onHeaderClick;
    /// The screen point of a right click.
    std::function<void(POINT)> onContextMenu;
    /// A group was collapsed or expanded by the user (id, collapsed).
    std::function<void(int, bool)> onGroupToggle;
    /// The list's inner width changed: the list was resized, or its vertical scroll bar came or
    /// went.
    std::function<void()> onClientWidthChange;

    LRESULT notify(NMHDR& header) override;
    bool measureItem(MEASUREITEMSTRUCT& measure) override;
    bool drawItem(const DRAWITEMSTRUCT& draw) override;

protected:
    const wchar_t* windowClass() const override;
    DWORD style() const override;
    void created() override;

private:
    enum class RowKind {
        Item,
        /// The first row of a group header: it takes the focus.
        Header,
        /// The further rows a header spans.
        HeaderRest,
    };
    /// What a row of the list view shows; its address is the row's data.
    struct Row
    {
        RowKind kind = RowKind::Item;
        int group = -1;
        std::wstring caption;
        std::vector<std::wstring> subItems;
        int image = -1;
        bool checked = false;
        bool checkBox = true;
        void* data = nullptr;
        std::wstring key;
    };
    struct Group
    {
        int id = -1;
        std::wstring header;
        int image = -1;
        bool collapsed = false;
        std::vector<std::unique_ptr<Row>> headerRows;
    };

    static LRESULT CALLBACK listProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self);
    LRESULT handleListMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    bool handleKey(WPARAM key);
    bool handleClick(LPARAM position, bool doubleClick);

    Group* findGroup(int id) noexcept;
    const Group* findGroup(int id) const noexcept;
    int groupPosition(int id) const noexcept;
    bool isShown(const Row& row) const noexcept;
    int itemIndex(const Row* row) const noexcept;
    Row* rowData(int row) const noexcept;
    int rowOf(const Row* row) const noexcept;
    /// Adds a row for `row` at `position`; the row's index. Throws CWin32Error.
    int insertRow(Row& row, int position);
    void setRowChecked(int row, bool checked) noexcept;
    /// The row after the last shown row of the group (its header rows or its items).
    int rowAfterGroup(const Group& group) const noexcept;
    /// Builds the rows anew from the items, keeping the selected item.
    void rebuildRows();
    void toggleGroup(Group& group);
    void showGroupItems(Group& group);
    void hideGroupItems(Group& group);
    void focusRow(int row) noexcept;
    /// Scrolls so that `row` is the top row where the list is long enough.
    void scrollToTop(int row) noexcept;
    /// The row across the list's whole width.
    void repaintWholeRow(int row) noexcept;
    /// After the rows changed under a header: the header and what the list scrolled (the part
    /// right of the columns) are painted anew.
    void repaintAfterToggle() noexcept;
    /// Throws what onClientWidthChange throws.
    void clientSizeChanged();
    int headerRowsPerGroup() const noexcept;
    void drawHeader(HDC context, const Group& group, const RECT& rowBounds, int rowOffset,
                    bool focused) const;
    /// `shown`: the row's index.
    void drawItemRow(HDC context, const Row& row, int shown, const RECT& bounds,
                     bool selected) const;

    bool m_checkBoxes;
    bool m_grouped;
    std::vector<int> m_groupIds;
    std::vector<std::unique_ptr<Group>> m_groups;
    /// In display order: group by group.
    std::vector<std::unique_ptr<Row>> m_items;
    HIMAGELIST m_smallImages = nullptr;
    HIMAGELIST m_groupImages = nullptr;
    int m_updates = 0;
    /// Changes made by the list itself report no events.
    int m_quiet = 0;
    int m_clientWidth = -1;
};

} // namespace qv
