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

#include <string>
#include <vector>

namespace {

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
    explicit CTestForm(const wchar_t* name = L"frmTest") : CForm(design(name)) { create(); }
};

std::wstring captions(const qv::CListView& list)
{
    std::wstring text;
    for (int i = 0; i < list.itemCount(); ++i)
        text += (text.empty() ? L"" : L" ") + list.itemText(i);
    return text;
}

int values[8];

WT_TEST(list_view_keeps_items_in_groups_with_check_boxes)
{
    CTestForm form;
    auto& list = form.add<qv::CListView>(L"lvItems", qv::Bounds{0, 0, 400, 300}, true, true);
    list.setColumns({{L"Name", 200}, {L"Size", 80, true}, {L"Date", 100}});
    WT_CHECK_EQ(list.columnCount(), 3);
    for (int group : {10, 20, 30})
        list.addGroup(group, L"Group " + std::to_wstring(group));
    std::vector<int> checkedEvents;
    list.onItemCheck = [&](int item) { checkedEvents.push_back(item); };

    list.addItem({L"a", {L"1 KB", L"2007"}, -1, true, &values[0], 10});
    list.addItem({L"b", {L"2 KB"}, -1, false, &values[1], 20});
    list.addItem({L"c", {}, -1, true, &values[2], 10});
    WT_CHECK(checkedEvents.empty()); // adding is no check by the user

    // Placed group by group: a, c, b.
    WT_CHECK_EQ(captions(list), std::wstring(L"a c b"));
    WT_CHECK_EQ(list.groupItemCount(10), 2);
    WT_CHECK_EQ(list.groupItemCount(20), 1);
    WT_CHECK_EQ(list.groupItemCount(30), 0);
    WT_CHECK_EQ(list.itemGroup(2), 20);
    WT_CHECK(list.isChecked(0) && list.isChecked(1) && !list.isChecked(2));
    WT_CHECK(list.itemData(1) == &values[2]);
    WT_CHECK(list.itemData(3) == nullptr);
    WT_CHECK_EQ(list.itemText(0, 2), std::wstring(L"2007"));
    WT_CHECK_EQ(list.itemText(2, 2), std::wstring());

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
    list.deleteItem(0);
    WT_CHECK_EQ(captions(list), std::wstring(L"c b"));
    WT_CHECK_EQ(list.groupItemCount(10), 1);
    WT_CHECK(list.itemData(1) == &values[1]);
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
    list.addGroup(2, L"Second");
    list.addGroup(1, L"First");
    const wchar_t* names[] = {L"delta", L"Alpha", L"charlie", L"bravo", L"echo"};
    const int groups[] = {1, 2, 1, 2, 2};
    for (int i = 0; i < 5; ++i)
        list.addItem({names[i], {std::to_wstring(10 - i)}, -1, i % 2 == 0, &values[i], groups[i]});
    WT_CHECK_EQ(captions(list), std::wstring(L"Alpha bravo echo delta charlie"));
    list.selectItem(4); // charlie
    std::vector<std::pair<int, bool>> selections;
    list.onSelectItem = [&](int item, bool selected) { selections.emplace_back(item, selected); };

    list.sortItems([](const qv::ListItem& a, const qv::ListItem& b) {
        return lstrcmpiW(b.caption.c_str(), a.caption.c_str());
    });
    // Groups in the order they were added, each sorted from Z to A.
    WT_CHECK_EQ(captions(list), std::wstring(L"echo bravo Alpha delta charlie"));
    WT_CHECK_EQ(list.itemText(list.selectedItem()), std::wstring(L"charlie"));
    WT_CHECK(list.itemData(list.selectedItem()) == &values[2]);
    WT_CHECK(list.isChecked(0) && !list.isChecked(1) && list.isChecked(3));
    WT_CHECK_EQ(list.itemText(1, 1), std::wstring(L"7"));
    WT_CHECK(selections.empty());

    // Equal items keep their order.
    list.sortItems([](const qv::ListItem&, const qv::ListItem&) { return 0; });
    WT_CHECK_EQ(captions(list), std::wstring(L"echo bravo Alpha delta charlie"));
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
    WT_CHECK_EQ(images.addIcon(LoadIconW(nullptr, IDI_APPLICATION)), 0);
    WT_CHECK_EQ(images.addPng(png, sizeof(png)), 1);
    WT_CHECK_EQ(images.count(), 2);
    IMAGEINFO info{};
    WT_REQUIRE(ImageList_GetImageInfo(images.handle(), 1, &info));
    WT_CHECK_EQ(info.rcImage.right - info.rcImage.left, 16L);

    const unsigned char notPng[] = "GIF89a not a png at all";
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
    form.setMenu({qv::MenuItem::sub(
        L"mnuFile", L"&File",
        {qv::MenuItem::of(refresh, true), qv::MenuItem::separator(), qv::MenuItem::of(exit)})});
    auto& button = form.add<qv::CButton>(L"btnRefresh", L"Refresh", qv::Bounds{0, 0, 80, 24});
    button.setAction(&refresh);

    const HMENU file = GetSubMenu(form.menuBar(), 0);
    wchar_t text[64] = {};
    GetMenuStringW(file, 0, text, 64, MF_BYPOSITION);
    WT_CHECK_EQ(std::wstring(text), std::wstring(L"&Refresh\tF5"));
    GetMenuStringW(file, 2, text, 64, MF_BYPOSITION);
    WT_CHECK_EQ(std::wstring(text), std::wstring(L"E&xit\tCtrl+Alt+X"));
    WT_CHECK_EQ(GetMenuDefaultItem(file, TRUE, 0), 0u);

    MSG key{form.handle(), WM_KEYDOWN, VK_F5, 0, 0, {}};
    WT_CHECK(form.translateKeyboard(key));
    SendMessageW(form.handle(), WM_COMMAND, MAKEWPARAM(refresh.id(), 0), 0); // the menu item
    button.click();
    WT_CHECK_EQ(refreshed, 3);

    allowed = false;
    form.updateActions();
    WT_CHECK(!button.isEnabled());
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
    SetWindowPos(form.handle(), nullptr, 0, 0, window.right - window.left + 60,
                 window.bottom - window.top + 40, SWP_NOMOVE | SWP_NOZORDER);
    const auto bounds = [&](const qv::CControl& control) {
        RECT rect;
        GetWindowRect(control.handle(), &rect);
        MapWindowPoints(nullptr, form.handle(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    };
    const RECT a = bounds(all);
    WT_CHECK(a.left == form.scale(10) && a.top == form.scale(10));
    WT_CHECK_EQ(a.right - a.left, form.scale(100) + 60);
    WT_CHECK_EQ(a.bottom - a.top, form.scale(50) + 40);
    const RECT c = bounds(corner);
    WT_CHECK_EQ(c.left, form.scale(300) + 60);
    WT_CHECK_EQ(c.top, form.scale(260) + 40);
    WT_CHECK_EQ(c.right - c.left, form.scale(90));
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
    WT_CHECK(dialog.exists());
}

} // namespace
