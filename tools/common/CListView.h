// A report-style list view with columns, small images, check boxes and collapsible groups
// (sections), sorted within each group by a compare routine. The list keeps each item's group and
// data itself and places items group by group, so the order holds where groups are not drawn.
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
};

class CListView : public CControl
{
public:
    CListView(std::wstring name, const Bounds& bounds, bool checkBoxes = false,
              bool groups = false);

    void setColumns(const std::vector<ListColumn>& columns);
    int columnCount() const noexcept;
    /// Screen pixels.
    void setColumnWidth(int column, int width) noexcept;
    int columnWidth(int column) const noexcept;
    /// The list's inner width in screen pixels.
    int clientWidth() const noexcept;
    /// The list does not own the image list.
    void setSmallImages(HIMAGELIST images) noexcept;
    void setCheckBoxes(bool on) noexcept;
    bool hasCheckBoxes() const noexcept;

    void addGroup(int id, std::wstring_view header);
    void setGroupHeader(int id, std::wstring_view header);
    const std::vector<int>& groups() const noexcept { return m_groups; }
    void setGroupCollapsed(int id, bool collapsed) noexcept;
    bool isGroupCollapsed(int id) const noexcept;
    int groupItemCount(int id) const noexcept;

    /// Nested; drawing resumes when the outermost update ends.
    void beginUpdate() noexcept;
    void endUpdate() noexcept;

    void clear() noexcept;
    /// Adds after the last item of its group (groups in the order they were added). The new
    /// item's index. Throws CWin32Error.
    int addItem(const ListItem& item);
    void deleteItem(int index) noexcept;
    int itemCount() const noexcept;
    ListItem item(int index) const;
    std::wstring itemText(int index, int column = 0) const;
    void setItemText(int index, int column, std::wstring_view text);
    void* itemData(int index) const noexcept;
    int itemGroup(int index) const noexcept;
    bool isChecked(int index) const noexcept;
    void setChecked(int index, bool checked) noexcept;
    /// -1 when nothing is selected.
    int selectedItem() const noexcept;
    /// Selects, focuses and shows one item; -1 clears the selection.
    void selectItem(int index) noexcept;
    /// Orders the items of each group by `compare` (negative: a before b, stable); groups keep
    /// their order, the selected item stays selected.
    void sortItems(const std::function<int(const ListItem& a, const ListItem& b)>& compare);

    /// (item, selected) on every change of an item's selection.
    std::function<void(int, bool)> onSelectItem;
    /// The item's check box changed (not when an item is added).
    std::function<void(int)> onItemCheck;
    /// The item double-clicked; -1 below the items.
    std::function<void(int)> onDoubleClick;
    std::function<void(int)> onHeaderClick;
    /// The screen point of a right click.
    std::function<void(POINT)> onContextMenu;

    LRESULT notify(NMHDR& header) override;

protected:
    const wchar_t* windowClass() const override;
    DWORD style() const override;
    void created() override;

private:
    struct ItemRecord
    {
        void* data = nullptr;
        int group = -1;
    };

    int groupPosition(int id) const noexcept;
    ItemRecord* record(int index) const noexcept;
    int insertPosition(int group) const noexcept;

    bool m_checkBoxes;
    bool m_grouped;
    std::vector<int> m_groups;
    /// The collapsed state as last set, for systems whose lists do not report it.
    std::vector<int> m_collapsedGroups;
    std::vector<std::unique_ptr<ItemRecord>> m_records;
    int m_updates = 0;
    /// Changes made by the list itself report no events.
    int m_quiet = 0;
};

} // namespace qv
