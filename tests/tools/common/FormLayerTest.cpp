// The form layer: list views with groups and check boxes, sorting within groups, image lists,
// links, actions with shortcuts and menus, anchors, and modal forms.
#include "tests/tools/common/ToolTestSupport.h"
#include "tools/common/CButton.h"
#include "tools/common/CForm.h"
#include "tools/common/CImageList.h"
#include "tools/common/CLinkLabel.h"
#include "tools/common/CListView.h"
#include "tools/common/CToolError.h"
#include "tests/windows/WinTest.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The name doubles as the caption. The tests lay out their controls against this client area of
// 400 by 300; the bounds they give are design units, which the form scales.
qv::FormDesign design(const wchar_t* name)
{
    qv::FormDesign result;
    result.name = name;
    result.caption = name;
    result.clientWidth = 400;
    result.clientHeight = 300;
    return result;
}

/// A form whose controls a test adds after creating it.
class CTestForm : public qv::CForm
{
public:
    // The window is created in the constructor body, once the base has its design, so a test can
    // add controls and send messages as soon as it has the form.
    explicit CTestForm(const wchar_t* name = L"frmTest") : CForm(design(name)) { create(); }
};

// Joins the captions in item order, one blank between them. It counts items, not rows: group
// headers do not appear, while items of a collapsed group still do.
std::wstring captions(const qv::CListView& list)
{
    std::wstring text;
    for (int i = 0; i < list.itemCount(); ++i)
        text += (text.empty() ? L"" : L" ") + list.itemText(i);
    return text;
}

// Targets for the items' data pointers. Just the addresses count: a test recognises an item by its
// pointer after sorting or deleting has changed its index.
int values[8];

WT_TEST(list_view_keeps_items_in_groups_with_check_boxes)
{
    CTestForm form;
    auto& list = form.add<qv::CListView>(L"lvItems", qv::Bounds{0, 0, 400, 300}, true, true);
    list.setColumns({{L"Name", 200}, {L"Size", 80, true}, {L"Date", 100}});
    WT_CHECK_EQ(list.columnCount(), 3);
    // Group 30 gets no item, so the count of an empty group is covered too.
    for (int group : {10, 20, 30})
        list.addGroup(group, L"Group " + std::to_wstring(group));
    std::vector<int> checkedEvents;
    list.onItemCheck = [&](int item) { checkedEvents.push_back(item); };

    // The second member fills the columns from 1 on, since the caption is column 0. The flag is
    // the check mark, and the last two members are the data pointer and the group's id.
    list.addItem({L"a", {L"1 KB", L"2007"}, -1, true, &values[0], 10});
    list.addItem({L"b", {L"2 KB"}, -1, false, &values[1], 20});
    list.addItem({L"c", {}, -1, true, &values[2], 10});
    WT_CHECK(checkedEvents.empty()); // adding is no check by the user

    // Placed group by group: a, c, b.
    WT_CHECK_EQ(captions(list), std::wstring(L"a c b"));
    WT_CHECK_EQ(list.groupItemCount(10), 2);
    WT_CHECK_EQ(list.groupItemCount(20), 1);
    WT_CHECK_EQ(list.groupItemCount(30), 0);
    // b was added second but is item 2, because c went into group 10 ahead of it.
    WT_CHECK_EQ(list.itemGroup(2), 20);
    WT_CHECK(list.isChecked(0) && list.isChecked(1) && !list.isChecked(2));
    // Item 1 is c, the third one added, hence the third address. Index 3 is one past the last item
    // and yields null.
    WT_CHECK(list.itemData(1) == &values[2]);
    WT_CHECK(list.itemData(3) == nullptr);
    // Column 2 is the second of a's further texts. b was given one text only, so its column 2
    // reads as empty.
    WT_CHECK_EQ(list.itemText(0, 2), std::wstring(L"2007"));
    WT_CHECK_EQ(list.itemText(2, 2), std::wstring());

    // Unlike adding a ticked item, setChecked reports to onItemCheck, for ticking and unticking
    // alike: two calls, two events.
    list.setChecked(2, true);
    list.setChecked(0, false);
    WT_CHECK(list.isChecked(2) && !list.isChecked(0));
    WT_CHECK_EQ(checkedEvents.size(), size_t{2});

    for (int group : {10, 20, 30})
        WT_CHECK(!list.isGroupCollapsed(group));
    list.setGroupCollapsed(20, true);
    WT_CHECK(list.isGroupCollapsed(20));
    WT_CHECK(!list.isGroupCollapsed(10));
    list.setGroupCollapsed(20, false);
    WT_CHECK(!list.isGroupCollapsed(20));

    list.selectItem(2);
    WT_CHECK_EQ(list.selectedItem(), 2);
    // Deleting a moves the others up by one: c becomes item 0 and b item 1, so b's data pointer is
    // now found at index 1.
    list.deleteItem(0);
    WT_CHECK_EQ(captions(list), std::wstring(L"c b"));
    WT_CHECK_EQ(list.groupItemCount(10), 1);
    WT_CHECK(list.itemData(1) == &values[1]);
    // Selecting -1 clears the selection, and selectedItem uses the same -1 for none.
    list.selectItem(-1);
    WT_CHECK_EQ(list.selectedItem(), -1);
    list.clear();
    WT_CHECK_EQ(list.itemCount(), 0);
    WT_CHECK_EQ(list.groupItemCount(10), 0);
}

WT_TEST(sorting_orders_each_group_and_keeps_the_selection)
{
    CTestForm form;
    auto& list = form.add<qv::CListView>(L"lvItems", qv::Bounds{0, 0, 400, 300}, true, true);
    list.setColumns({{L"Name", 200}, {L"Size", 80}});
    // Group 2 is added before group 1, so the expected captions tell the order of adding apart
    // from the order of the ids.
    list.addGroup(2, L"Second");
    list.addGroup(1, L"First");
    const wchar_t* names[] = {L"delta", L"Alpha", L"charlie", L"bravo", L"echo"};
    const int groups[] = {1, 2, 1, 2, 2};
    // Item i has the size 10 - i, is ticked when i is even and points to values[i], so every
    // property can be traced after the sort. bravo, for example, is i = 3: size 7, not ticked.
    for (int i = 0; i < 5; ++i)
        list.addItem({names[i], {std::to_wstring(10 - i)}, -1, i % 2 == 0, &values[i], groups[i]});
    WT_CHECK_EQ(captions(list), std::wstring(L"Alpha bravo echo delta charlie"));
    list.selectItem(4); // charlie
    std::vector<std::pair<int, bool>> selections;
    // Set after the selection was made, so the vector can hold nothing but events raised by the
    // sorting itself.
    list.onSelectItem = [&](int item, bool selected) { selections.emplace_back(item, selected); };

    // The operands are swapped, which turns the ascending result of lstrcmpiW into a descending
    // one, without regard to case.
    list.sortItems([](const qv::ListItem& a, const qv::ListItem& b) {
        return lstrcmpiW(b.caption.c_str(), a.caption.c_str());
    });
    // Groups in the order they were added, each sorted from Z to A.
    WT_CHECK_EQ(captions(list), std::wstring(L"echo bravo Alpha delta charlie"));
    WT_CHECK_EQ(list.itemText(list.selectedItem()), std::wstring(L"charlie"));
    WT_CHECK(list.itemData(list.selectedItem()) == &values[2]);
    // Check marks move with their items: 0 is now echo (i = 4, ticked), 1 is bravo (i = 3, not
    // ticked) and 3 is delta (i = 0, ticked).
    WT_CHECK(list.isChecked(0) && !list.isChecked(1) && list.isChecked(3));
    WT_CHECK_EQ(list.itemText(1, 1), std::wstring(L"7"));
    WT_CHECK(selections.empty());

    // Equal items keep their order.
    list.sortItems([](const qv::ListItem&, const qv::ListItem&) { return 0; });
    // The order kept is the one the previous sort left. Going back to the order of adding would
    // show Alpha before bravo again.
    WT_CHECK_EQ(captions(list), std::wstring(L"echo bravo Alpha delta charlie"));
}

/// The captions of the list's rows as shown: "[id]" for a group's header, "-" for its further rows.
std::wstring shownRows(const qv::CListView& list)
{
    std::wstring text;
    for (int row = 0; row < list.rowCount(); ++row) {
        const int item = list.rowItem(row);
        std::wstring shown = item >= 0 ? list.itemText(item) : L"-";
        // A group's first row is one whose group differs from the row before, or row 0. For "[10]
        // - a", row 0 starts group 10, row 1 has the same group and stays "-", and row 2 shows its
        // item.
        if (const int group = list.rowGroup(row);
            group >= 0 && (row == 0 || list.rowGroup(row - 1) != group))
            shown = L"[" + std::to_wstring(group) + L"]";
        text += (text.empty() ? L"" : L" ") + shown;
    }
    return text;
}

RECT rowBounds(const qv::CListView& list, int row)
{
    RECT bounds{};
    // LVM_GETITEMRECT reads from the left member which part of the row to measure, so it must be
    // set before the message is sent; the reply then overwrites it.
    bounds.left = LVIR_BOUNDS;
    SendMessageW(list.handle(), LVM_GETITEMRECT, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&bounds));
    return bounds;
}

// Presses and releases the left button 100 pixels into the row at half its height. The messages
// are sent, not posted, so their handlers have run on return. Pass WM_LBUTTONDBLCLK for the second
// press of a double click.
void clickRow(const qv::CListView& list, int row, UINT message = WM_LBUTTONDOWN)
{
    const RECT bounds = rowBounds(list, row);
    const LPARAM point = MAKELPARAM(bounds.left + 100, (bounds.top + bounds.bottom) / 2);
    SendMessageW(list.handle(), message, MK_LBUTTON, point);
    SendMessageW(list.handle(), WM_LBUTTONUP, 0, point);
}

// Sends the key straight to the list, past any message loop: the form's shortcuts do not see it
// and no WM_CHAR follows.
void pressKey(const qv::CListView& list, UINT key)
{
    SendMessageW(list.handle(), WM_KEYDOWN, key, 1);
    SendMessageW(list.handle(), WM_KEYUP, key, 1);
}

// Starting at -1 makes the search include the first row. The result is a row, not an item, and -1
// when no row has the focus; use rowItem to get the item.
int focusedRow(const qv::CListView& list)
{
    return static_cast<int>(
        SendMessageW(list.handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

/// A list of three groups, each with a header, and four items.
struct SectionedList
{
    // Must stay ahead of the list, whose initialiser adds the control to this form; members are
    // initialised in the order of their declaration.
    CTestForm form;
    qv::CListView& list =
        form.add<qv::CListView>(L"lvItems", qv::Bounds{0, 0, 400, 300}, true, true);
    std::vector<std::pair<int, bool>> toggles;

    SectionedList()
    {
        list.setColumns({{L"Name", 200}, {L"Size", 80}});
        for (int group : {10, 20, 30})
            list.addGroup(group, L"Group " + std::to_wstring(group));
        // The items get the indexes a 0, b 1, c 2 and d 3, which the tests below use. a and c
        // start ticked.
        list.addItem({L"a", {}, -1, true, nullptr, 10});
        list.addItem({L"b", {}, -1, false, nullptr, 20});
        list.addItem({L"c", {}, -1, true, nullptr, 20});
        list.addItem({L"d", {}, -1, false, nullptr, 30});
        // The handler keeps the address of this object, so a fixture has to stay where it was
        // constructed and must not be copied or moved.
        list.onGroupToggle = [this](int group, bool collapsed) {
            toggles.emplace_back(group, collapsed);
        };
        // Tests read pixels from the list and send it keys, so the window has to be visible and
        // the list focused.
        form.show();
        list.focus();
    }
    // Gives the upper of the header's two rows: one further is its second row, two further the
    // group's first item if it is expanded. Ask again after a change, since collapsing a group
    // moves the rows below it. Gives -1 for a group without a header row.
    int headerRow(int group) const
    {
        for (int row = 0; row < list.rowCount(); ++row) {
            if (list.rowGroup(row) == group)
                return row;
        }
        return -1;
    }
};

WT_TEST(group_headers_are_rows_of_the_list_that_show_each_group_s_items)
{
    SectionedList fixture;
    qv::CListView& list = fixture.list;
    WT_CHECK_EQ(shownRows(list), std::wstring(L"[10] - a [20] - b c [30] - d"));
    // The header's first row carries its caption for readers of the list and no check box.
    const int header = fixture.headerRow(20);
    wchar_t text[64] = {};
    LVITEMW row{};
    row.pszText = text;
    row.cchTextMax = 64;
    SendMessageW(list.handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(header),
                 reinterpret_cast<LPARAM>(&row));
    WT_CHECK_EQ(std::wstring(text), std::wstring(L"Group 20"));
    WT_CHECK_EQ(SendMessageW(list.handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(header),
                             LVIS_STATEIMAGEMASK),
                0);
    // Tries to tick the header through the list's own message. State image 2 is the ticked box,
    // and the state has to stay 0, so a header cannot gain a check box this way.
    row.stateMask = LVIS_STATEIMAGEMASK;
    row.state = INDEXTOSTATEIMAGEMASK(2);
    SendMessageW(list.handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(header),
                 reinterpret_cast<LPARAM>(&row));
    WT_CHECK_EQ(SendMessageW(list.handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(header),
                             LVIS_STATEIMAGEMASK),
                0);

    // The localiser names groups through the list's messages.
    LVGROUP group{};
    group.cbSize = sizeof(group);
    group.mask = LVGF_HEADER;
    std::wstring caption = L"Second";
    group.pszHeader = caption.data();
    // The message takes the group's id, not its index, and answers with that id, or with -1 when
    // no group has it, as for 99 below.
    WT_CHECK_EQ(SendMessageW(list.handle(), LVM_SETGROUPINFO, 20, reinterpret_cast<LPARAM>(&group)),
                20);
    WT_CHECK_EQ(list.groupHeader(20), caption);
    WT_CHECK_EQ(SendMessageW(list.handle(), LVM_SETGROUPINFO, 99, reinterpret_cast<LPARAM>(&group)),
                -1);

    // A collapsed group keeps its items: they are counted, checked and come back as they were.
    list.setGroupCollapsed(20, true);
    WT_CHECK_EQ(shownRows(list), std::wstring(L"[10] - a [20] - [30] - d"));
    WT_CHECK_EQ(SendMessageW(list.handle(), LVM_GETGROUPSTATE, 20, LVGS_COLLAPSED),
                LRESULT{LVGS_COLLAPSED});
    WT_CHECK_EQ(list.itemCount(), 4);
    // Collapsing takes away rows, not items: c has no row now but is still item 2, and b can be
    // ticked as item 1 all the same.
    WT_CHECK_EQ(list.itemText(2), std::wstring(L"c"));
    list.setChecked(1, true);
    // Added while its group is collapsed, e gets no row yet; it turns up behind c once the group
    // is expanded.
    list.addItem({L"e", {}, -1, false, nullptr, 20});
    WT_CHECK(list.isChecked(1));
    list.setGroupCollapsed(20, false);
    WT_CHECK_EQ(shownRows(list), std::wstring(L"[10] - a [20] - b c e [30] - d"));
    WT_CHECK(list.isChecked(1));
    // Two rows below the header is b, ticked while it had no row. Its new row has to show the
    // ticked box, not just the stored state.
    WT_CHECK_EQ(SendMessageW(list.handle(), LVM_GETITEMSTATE,
                             static_cast<WPARAM>(fixture.headerRow(20) + 2), LVIS_STATEIMAGEMASK),
                LRESULT{INDEXTOSTATEIMAGEMASK(2)});
    WT_CHECK(fixture.toggles.empty()); // set by the program, not by the user
}

WT_TEST(clicks_and_keys_on_a_group_header_collapse_and_expand_the_group)
{
    SectionedList fixture;
    qv::CListView& list = fixture.list;
    const std::wstring expanded = L"[10] - a [20] - b c [30] - d";
    const std::wstring collapsed = L"[10] - a [20] - [30] - d";

    // The header shows the group's state as soon as it changes, after a click or a key alike.
    const auto drawnSign = [&list] {
        // UpdateWindow paints only what has been invalidated. A toggle that forgot to invalidate
        // the header would leave the old sign and be noticed here.
        UpdateWindow(list.handle());
        return tooltest::drawnGroupSign(list, 20);
    };
    WT_CHECK(drawnSign() == tooltest::DrawnSign::Expanded);

    // A click on either row of the header toggles; a double click toggles once.
    clickRow(list, fixture.headerRow(20));
    WT_CHECK_EQ(shownRows(list), collapsed);
    WT_CHECK(drawnSign() == tooltest::DrawnSign::Collapsed);
    WT_CHECK(list.isGroupCollapsed(20));
    WT_CHECK_EQ(focusedRow(list), fixture.headerRow(20));
    clickRow(list, fixture.headerRow(20) + 1);
    WT_CHECK_EQ(shownRows(list), expanded);
    // Windows reports a double click as a press followed by WM_LBUTTONDBLCLK. The first collapses
    // the group and the second must not expand it again.
    clickRow(list, fixture.headerRow(20));
    clickRow(list, fixture.headerRow(20), WM_LBUTTONDBLCLK);
    WT_CHECK_EQ(shownRows(list), collapsed);
    clickRow(list, fixture.headerRow(20));
    WT_CHECK_EQ(shownRows(list), expanded);

    struct KeyCase
    {
        UINT key;
        // A reference on purpose: the loop compares its address with that of the collapsed text to
        // know which sign to expect, so a copy would not do.
        const std::wstring& shown;
    };
    // From the focused header: Left collapses, Right expands, Space and the keypad keys too.
    const KeyCase keys[] = {{VK_LEFT, collapsed},     {VK_LEFT, collapsed},  {VK_RIGHT, expanded},
                            {VK_RIGHT, expanded},     {VK_SPACE, collapsed}, {VK_SPACE, expanded},
                            {VK_SUBTRACT, collapsed}, {VK_ADD, expanded}};
    for (const KeyCase& key : keys) {
        WT_TRACE(std::to_string(key.key));
        pressKey(list, key.key);
        WT_CHECK_EQ(shownRows(list), key.shown);
        // The header keeps the focus through each change, which is why the next key reaches it
        // without another click.
        WT_CHECK_EQ(focusedRow(list), fixture.headerRow(20));
        WT_CHECK(drawnSign()
                 == (&key.shown == &collapsed ? tooltest::DrawnSign::Collapsed
                                              : tooltest::DrawnSign::Expanded));
    }
    // Four toggles come from the clicks, where the double click's second press adds none, and six
    // from the eight keys, since the repeated Left and Right report nothing.
    WT_CHECK_EQ(fixture.toggles.size(), size_t{10});
    WT_CHECK(fixture.toggles.front() == std::make_pair(20, true));

    // The arrows step over the header's further row, to and from the items.
    pressKey(list, VK_DOWN);
    WT_CHECK_EQ(list.rowItem(focusedRow(list)), 1);
    WT_CHECK_EQ(list.selectedItem(), 1);
    pressKey(list, VK_UP);
    WT_CHECK_EQ(focusedRow(list), fixture.headerRow(20));
    // A focused header is no item, so moving up to it leaves no item selected.
    WT_CHECK_EQ(list.selectedItem(), -1);
    pressKey(list, VK_UP);
    WT_CHECK_EQ(list.rowItem(focusedRow(list)), 0);
    // Space on an item still ticks its box.
    pressKey(list, VK_SPACE);
    WT_CHECK(!list.isChecked(0));
    WT_CHECK_EQ(shownRows(list), expanded);
}

WT_TEST(replacing_the_items_keeps_their_order_the_selection_and_the_scroll_position)
{
    CTestForm form;
    // At a height of 200 the thirty items do not fit, so the list has a scroll position to keep.
    auto& list = form.add<qv::CListView>(L"lvItems", qv::Bounds{0, 0, 400, 200}, true, true);
    list.setColumns({{L"Name", 200}});
    list.addGroup(10, L"First");
    list.addGroup(20, L"Second");
    // Items "n0" to "n29" named by their keys; the first five in the first group.
    const auto items = [](const std::vector<int>& numbers) {
        std::vector<qv::ListItem> made;
        for (const int number : numbers) {
            qv::ListItem item{
                L"n" + std::to_wstring(number), {}, -1, false, nullptr, number < 5 ? 10 : 20};
            // The key identifies an item from one replacement to the next; the data pointer is
            // null for all of them and could not.
            item.key = item.caption;
            made.push_back(std::move(item));
        }
        return made;
    };
    std::vector<int> numbers(30);
    for (int i = 0; i < 30; ++i)
        numbers[static_cast<size_t>(i)] = i;
    // The result tells whether a selection was kept. On the first fill nothing is selected, so it
    // is false.
    WT_CHECK(!list.replaceItems(items(numbers)));
    form.show();
    list.selectItem(20);
    const int top = static_cast<int>(SendMessageW(list.handle(), LVM_GETTOPINDEX, 0, 0));
    // If the list had not scrolled, comparing the top row later would prove nothing.
    WT_REQUIRE(top > 0);

    // Another order from the source, one item gone and one new: the list keeps its own order,
    // adds the new item at the end of its group and shows the same rows.
    std::vector<int> changed(numbers.rbegin(), numbers.rend());
    std::erase(changed, 3);
    changed.push_back(31);
    changed.push_back(-1); // new, in the first group
    WT_CHECK(list.replaceItems(items(changed)));
    // The first group loses n3 and gains n-1 at its end, because -1 is below 5. n31 likewise ends
    // the second group.
    std::wstring expected = L"n0 n1 n2 n4 n-1";
    for (int i = 5; i < 30; ++i)
        expected += L" n" + std::to_wstring(i);
    WT_CHECK_EQ(captions(list), expected + L" n31");
    WT_CHECK_EQ(list.itemText(list.selectedItem()), std::wstring(L"n20"));
    // One item left the first group and one joined it, so the rows below have not shifted and the
    // same top index means the same rows.
    WT_CHECK_EQ(SendMessageW(list.handle(), LVM_GETTOPINDEX, 0, 0), LRESULT{top});

    // Without the selected item there is nothing to keep.
    std::erase(changed, 20);
    WT_CHECK(!list.replaceItems(items(changed)));
    WT_CHECK_EQ(list.selectedItem(), -1);
}

WT_TEST(a_scroll_bar_that_comes_or_goes_reports_the_new_width_and_leaves_no_old_paint)
{
    SectionedList fixture;
    qv::CListView& list = fixture.list;
    // With these the second group has 22 items, too many for the list's height, so a vertical
    // scroll bar shows.
    for (int i = 0; i < 20; ++i)
        list.addItem({L"more " + std::to_wstring(i), {}, -1, false, nullptr, 20});
    std::vector<int> widths;
    list.onClientWidthChange = [&] { widths.push_back(list.clientWidth()); };
    // Finishes pending painting first, so that what is drawn later comes from the collapse.
    UpdateWindow(list.handle());
    const int withBar = list.clientWidth();

    // Collapsed, the rest fits: the scroll bar goes and its strip is the list's again.
    list.setGroupCollapsed(20, true);
    UpdateWindow(list.handle());
    // One change of width, one report. The test stops here otherwise, as the next line reads the
    // first entry.
    WT_REQUIRE(widths.size() == 1);
    WT_CHECK(widths[0] > withBar);
    // Right of the columns, beside items and below the last row, the strip is white.
    RECT client{};
    GetClientRect(list.handle(), &client);
    std::vector<int> whiteLines;
    for (int row = 0; row < list.rowCount(); ++row) {
        const RECT bounds = rowBounds(list, row);
        // The test on rowItem sits in the loop's condition, so both rows of a header add no lines:
        // a header is not plain white there.
        for (int y = bounds.top; list.rowItem(row) >= 0 && y < bounds.bottom; ++y)
            whiteLines.push_back(y);
    }
    for (int y = rowBounds(list, list.rowCount() - 1).bottom; y < client.bottom; ++y)
        whiteLines.push_back(y);
    const HDC context = GetDC(list.handle());
    int stale = 0;
    for (const int y : whiteLines) {
        // From the old client width to the new right edge lies the strip the scroll bar covered.
        // Any pixel that is not white is left over from before.
        for (int x = withBar; x < client.right; ++x)
            stale += GetPixel(context, x, y) != RGB(255, 255, 255) ? 1 : 0;
    }
    ReleaseDC(list.handle(), context);
    WT_CHECK_EQ(stale, 0);

    // Expanding brings the bar back: a second report, with the width measured at the start.
    list.setGroupCollapsed(20, false);
    WT_REQUIRE(widths.size() == 2);
    WT_CHECK_EQ(widths[1], withBar);
}

WT_TEST(group_headers_are_drawn_taller_than_items_with_a_sky_blue_gradient)
{
    SectionedList fixture;
    qv::CListView& list = fixture.list;
    const int header = fixture.headerRow(30);
    const RECT item = rowBounds(list, header + 2);
    WT_CHECK_EQ(item.bottom - item.top, list.form().scale(qv::CListView::kItemHeight));
    UpdateWindow(list.handle());

    // Down the right edge of the list, clear of the caption: the header's gradient, then white.
    RECT client{};
    GetClientRect(list.handle(), &client);
    const int top = rowBounds(list, header).top;
    const HDC context = GetDC(list.handle());
    std::vector<COLORREF> column;
    // Covers both rows of the header, from its top down to the first item of the group.
    for (int y = top; y < item.top; ++y)
        column.push_back(GetPixel(context, client.right - 3, y));
    ReleaseDC(list.handle(), context);
    const auto isWhite = [](COLORREF color) { return color == RGB(255, 255, 255); };
    // The index of the first white pixel equals the height of the gradient, or of the whole column
    // if none is white.
    const auto painted = std::find_if(column.begin(), column.end(), isWhite) - column.begin();
    WT_CHECK_EQ(painted, list.form().scale(qv::CListView::kHeaderHeight));
    WT_CHECK(std::all_of(column.begin() + painted, column.end(), isWhite));
    // Sky blue: more blue than red, and darker at the bottom than at the top.
    const COLORREF first = column.front();
    // The last but one line of the gradient: with 20 painted lines this is index 18. It needs at
    // least two painted lines.
    const COLORREF last = column[static_cast<size_t>(painted) - 2];
    WT_CHECK(GetBValue(last) > GetRValue(last) + 40);
    WT_CHECK(GetRValue(first) > GetRValue(last));
}

WT_TEST(buttons_draw_their_caption_in_their_own_font)
{
    // A bold caption is wider and darker than its plain twin; a plain one draws as its twin.
    for (const bool bold : {true, false}) {
        WT_TRACE(bold ? "bold" : "plain");
        CTestForm form;
        auto& button = form.add<qv::CButton>(L"btnApply", L"&Apply", qv::Bounds{8, 8, 108, 26});
        if (bold)
            button.setFont({L"", 0, true});
        form.show();
        const auto [own, plain] = tooltest::captionInkWithPlainTwin(button);
        WT_TRACE(std::to_string(own.width) + " " + std::to_string(plain.width));
        // Guards against captions that were not drawn at all: two empty ones would be equally wide
        // and pass the plain round.
        WT_CHECK(plain.width > 10);
        // One comparison serves both rounds: it must hold for the bold caption and must not hold
        // for the plain one.
        WT_CHECK_EQ(own.width > plain.width, bold);
        WT_CHECK_EQ(own.darkness > plain.darkness, bold);
    }
}

WT_TEST(image_list_takes_icons_and_png_images)
{
    // A 2 × 2 PNG: red, green, blue and a transparent pixel.
    static const unsigned char png[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49,
        0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06,
        0x00, 0x00, 0x00, 0x72, 0xB6, 0x0D, 0x24, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44,
        0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x0C, 0x81, 0x34,
        0x88, 0x60, 0x00, 0x00, 0x3F, 0xD2, 0x05, 0xFB, 0xCB, 0x17, 0xA6, 0xCE, 0x00,
        0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    qv::CImageList images(16, 16);
    // Adding returns the new image's index, and the PNG that follows gets the next one.
    WT_CHECK_EQ(images.addIcon(LoadIconW(nullptr, IDI_APPLICATION)), 0);
    WT_CHECK_EQ(images.addPng(png, sizeof(png)), 1);
    WT_CHECK_EQ(images.count(), 2);
    IMAGEINFO info{};
    WT_REQUIRE(ImageList_GetImageInfo(images.handle(), 1, &info));
    WT_CHECK_EQ(info.rcImage.right - info.rcImage.left, 16L);

    const unsigned char notPng[] = "GIF89a not a png at all";
    // Bytes of another kind, a PNG cut off after 20 bytes, and no data at all: each has to throw.
    for (const auto& bad :
         {std::pair<const void*, size_t>{notPng, sizeof(notPng)}, {png, 20}, {nullptr, 0}}) {
        bool refused = false;
        try {
            images.addPng(bad.first, bad.second);
        } catch (const qv::CToolError&) {
            refused = true;
        }
        WT_CHECK(refused);
    }
    // A refused image must not leave an entry behind, or the indexes of later images would shift.
    WT_CHECK_EQ(images.count(), 2);
}

WT_TEST(link_label_reports_the_clicked_link)
{
    CTestForm form;
    auto& link = form.add<qv::CLinkLabel>(
        L"lnkTest", L"Publisher    <a>first link</a> or <a href=\"https://x.example/\">second</a>",
        qv::Bounds{0, 0, 400, 20});
    std::vector<std::wstring> clicked;
    link.onLinkClick = [&](const std::wstring& target) { clicked.push_back(target); };
    for (int index : {0, 1}) {
        // Stands in for the notification the link control sends its parent. The value-initialised
        // struct leaves the URL empty for the first link, whose target is then its own text.
        NMLINK click{};
        click.hdr.hwndFrom = link.handle();
        click.hdr.idFrom = static_cast<UINT_PTR>(link.id());
        click.hdr.code = NM_CLICK;
        click.item.iLink = index;
        if (index == 1)
            lstrcpyW(click.item.szUrl, L"https://x.example/");
        SendMessageW(form.handle(), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
    }
    WT_REQUIRE(clicked.size() == 2);
    WT_CHECK_EQ(clicked[0], std::wstring(L"first link"));
    WT_CHECK_EQ(clicked[1], std::wstring(L"https://x.example/"));
}

WT_TEST(actions_run_from_shortcuts_menus_and_buttons_while_enabled)
{
    CTestForm form;
    int refreshed = 0;
    bool allowed = true;
    auto& refresh = form.addAction(L"actRefresh", L"&Refresh", {VK_F5, 0});
    refresh.onExecute = [&] { ++refreshed; };
    auto& exit = form.addAction(L"actExit", L"E&xit", {'X', FCONTROL | FALT});
    form.onUpdateActions = [&] { refresh.setEnabled(allowed); };
    // The flag on refresh makes it the default item, checked below. The separator takes position
    // 1, so exit is at 2.
    form.setMenu({qv::MenuItem::sub(
        L"mnuFile", L"&File",
        {qv::MenuItem::of(refresh, true), qv::MenuItem::separator(), qv::MenuItem::of(exit)})});
    auto& button = form.add<qv::CButton>(L"btnRefresh", L"Refresh", qv::Bounds{0, 0, 80, 24});
    button.setAction(&refresh);

    const HMENU file = GetSubMenu(form.menuBar(), 0);
    wchar_t text[64] = {};
    GetMenuStringW(file, 0, text, 64, MF_BYPOSITION);
    // The menu text is the action's caption, a tab and its shortcut.
    WT_CHECK_EQ(std::wstring(text), std::wstring(L"&Refresh\tF5"));
    GetMenuStringW(file, 2, text, 64, MF_BYPOSITION);
    WT_CHECK_EQ(std::wstring(text), std::wstring(L"E&xit\tCtrl+Alt+X"));
    WT_CHECK_EQ(GetMenuDefaultItem(file, TRUE, 0), 0u);

    MSG key{form.handle(), WM_KEYDOWN, VK_F5, 0, 0, {}};
    WT_CHECK(form.translateKeyboard(key));
    SendMessageW(form.handle(), WM_COMMAND, MAKEWPARAM(refresh.id(), 0), 0); // the menu item
    button.click();
    // One run each from the key, the menu command and the button.
    WT_CHECK_EQ(refreshed, 3);

    allowed = false;
    // Runs onUpdateActions, which reads the changed flag and disables the action; the button
    // attached to it follows.
    form.updateActions();
    WT_CHECK(!button.isEnabled());
    // The shortcut of a disabled action is still taken, so the key goes no further, but the action
    // does not run.
    WT_CHECK(form.translateKeyboard(key));
    SendMessageW(form.handle(), WM_COMMAND, MAKEWPARAM(refresh.id(), 0), 0);
    button.click();
    WT_CHECK_EQ(refreshed, 3);
}

WT_TEST(anchored_controls_follow_the_form)
{
    CTestForm form;
    auto& all = form.add<qv::CButton>(L"btnAll", L"All", qv::Bounds{10, 10, 100, 50});
    all.setAnchors(qv::kAnchorAll);
    auto& corner = form.add<qv::CButton>(L"btnCorner", L"Corner", qv::Bounds{300, 260, 90, 30});
    corner.setAnchors(qv::kAnchorRight | qv::kAnchorBottom);
    auto& fixed = form.add<qv::CButton>(L"btnFixed", L"Fixed", qv::Bounds{10, 100, 50, 20});

    RECT window;
    GetWindowRect(form.handle(), &window);
    // The frame keeps its size, so the client area grows by the same 60 and 40 pixels.
    SetWindowPos(form.handle(), nullptr, 0, 0, window.right - window.left + 60,
                 window.bottom - window.top + 40, SWP_NOMOVE | SWP_NOZORDER);
    const auto bounds = [&](const qv::CControl& control) {
        RECT rect;
        GetWindowRect(control.handle(), &rect);
        // A RECT is handed over as two points, which turns screen coordinates into the form's
        // client coordinates.
        MapWindowPoints(nullptr, form.handle(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    };
    const RECT a = bounds(all);
    WT_CHECK(a.left == form.scale(10) && a.top == form.scale(10));
    // Design sizes are scaled, but the growth was given in pixels and is added as it is: unscaled,
    // 100 becomes 160 and 50 becomes 90.
    WT_CHECK_EQ(a.right - a.left, form.scale(100) + 60);
    WT_CHECK_EQ(a.bottom - a.top, form.scale(50) + 40);
    const RECT c = bounds(corner);
    // Anchored right and bottom only, the button moves with the corner and keeps its size.
    WT_CHECK_EQ(c.left, form.scale(300) + 60);
    WT_CHECK_EQ(c.top, form.scale(260) + 40);
    WT_CHECK_EQ(c.right - c.left, form.scale(90));
    // Without setAnchors a control stays at its place from the top left.
    const RECT f = bounds(fixed);
    WT_CHECK(f.left == form.scale(10) && f.top == form.scale(100)
             && f.right - f.left == form.scale(50));
}

WT_TEST(modal_form_disables_its_owner_until_it_ends)
{
    CTestForm owner(L"frmOwner");
    owner.show();
    CTestForm dialog(L"frmDialog");
    bool ownerDisabled = false;
    // showModal does not return until the form ends, so the owner has to be examined from inside,
    // by a timer started once the dialog shows. Killing the timer first makes it run once.
    dialog.onShow = [&] {
        dialog.setTimer(1, 10, [&] {
            dialog.killTimer(1);
            ownerDisabled = !IsWindowEnabled(owner.handle());
            dialog.endModal(IDYES);
        });
    };
    WT_CHECK_EQ(dialog.showModal(owner.handle()), IDYES);
    WT_CHECK(ownerDisabled);
    WT_CHECK(IsWindowEnabled(owner.handle()));
    WT_CHECK(!dialog.isVisible());

    // Closed by its close box: IDCANCEL.
    dialog.onShow = nullptr;
    dialog.setTimer(2, 10, [&] {
        dialog.killTimer(2);
        PostMessageW(dialog.handle(), WM_CLOSE, 0, 0);
    });
    WT_CHECK_EQ(dialog.showModal(owner.handle()), IDCANCEL);
    // Closing a modal form hides it but keeps its window, so the same form can be shown again, as
    // was just done.
    WT_CHECK(dialog.exists());
}

} // namespace
