// The main window of the program-removal tool with the real program-list library: sections,
// placeholders and status, sorting by header clicks, hidden updates, the actions' states and
// effects, the link label, the web search and the details window.
#include "tests/tools/common/ToolTestSupport.h"
#include "tests/tools/purgalink/TestEntries.h"
#include "tools/purgalo/CPurgaloForm.h"
#include "tools/purgalo/PurgaloSettings.h"
#include "tools/common/CButton.h"
#include "tools/common/CListView.h"
#include "tools/common/CRegistryKey.h"
#include "tools/common/CSharedGlobals.h"
#include "tools/common/CStatusBar.h"
#include "tools/common/WindowNames.h"
#include "tests/windows/WinTest.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using purgalink::IUninstallItem;
using purgalo::CPurgaloForm;
using purgatest::Value;

// Runs the real main window on sample registry entries and checks what it shows and does.
// CShownForm ties a test together: the test creates its entries, show() opens the window and waits
// until the list is filled, and then actions or window messages stand in for the user. A refresh
// runs later from a timer, so results are read after waitForRefresh(), and action states after
// updateActions(). The settings are shared by the whole process, which is why CShownForm puts them
// back when it ends. The language text gives known captions to compare with.
constexpr const wchar_t* kLanguageText = L"[Strings]\n"
                                         L"uPurgalo001=Not known\n"
                                         L"uPurgalo003=Remove it?\n"
                                         L"uPurgalo004=Reading\n"
                                         L"uPurgalo006=Programs:\n"
                                         L"uPurgalo007=Part of\n"
                                         L"uPurgaloNoEntries=No programs here\n"
                                         // Captions of the details window; its values keep theirs.
                                         L"[frmUninstallMoreInfo]\n"
                                         L"lblVersionCaption=Release:\n"
                                         L"lblVersion=Label text\n"
                                         L"hotProgram=Label text\n";

/// The window with the test's entries, shown and filled once; shell calls are recorded.
class CShownForm
{
public:
    // The services are started anew for each window, the settings once per process. The static
    // flag remembers that across the tests, which each build their own CShownForm.
    CShownForm()
    {
        purgatest::startServices(kLanguageText);
        static bool settingsStarted = false;
        if (!settingsStarted) {
            purgalo::startSettings();
            settingsStarted = true;
        }
    }
    ~CShownForm()
    {
        // The window goes first, because closing it stores its collapsed sections. Setting the
        // defaults earlier would let the window overwrite them, and the next test would start with
        // collapsed sections or hidden updates.
        m_form.reset();
        qv::IOptions* options = qv::CSharedGlobals::options();
        options->SetBool(purgalo::kHideUpdatesSetting, false);
        for (const wchar_t* section : purgalo::kSectionSettings)
            options->SetBool(section, false);
    }
    CShownForm(const CShownForm&) = delete;
    CShownForm& operator=(const CShownForm&) = delete;

    // Public, because a test has to create its entries before it calls show(). Entries added later
    // appear after a refresh.
    purgatest::CTestEntries entries;
    const tooltest::CShellRecorder shell;

    /// Creates and shows the window and waits for its first filling.
    CPurgaloForm& show()
    {
        // From here on form() and list() may be used; before show() the pointer behind them is
        // null.
        m_form = std::make_unique<CPurgaloForm>();
        m_form->create();
        m_form->show();
        // A section without programs gets a placeholder, so a complete filling has at least one
        // item per section. Fewer items mean that the list is not ready.
        WT_REQUIRE(tooltest::waitUntil(
            [this] { return m_form->programs().itemCount() >= CPurgaloForm::kSectionCount; }));
        return *m_form;
    }
    CPurgaloForm& form() { return *m_form; }
    qv::CListView& list() { return m_form->programs(); }

    /// Runs an action and waits for the refresh it starts.
    void runAndRefresh(const wchar_t* action)
    {
        // Brings the actions in line with the current selection before one of them is executed.
        m_form->updateActions();
        m_form->actionByName(action)->execute();
        waitForRefresh();
    }
    void waitForRefresh()
    {
        // The refresh runs from the window's timer, once the current message is handled.
        tooltest::waitUntil([] { return false; }, 300);
    }

    /// The index of the item of an entry of the test; -1 when it is not listed.
    int indexOf(const std::wstring& keyName)
    {
        // Goes through items, not rows, so entries in collapsed sections are found too.
        // Placeholders carry no entry and are skipped by the null test.
        for (int i = 0; i < list().itemCount(); ++i) {
            if (auto* entry = static_cast<IUninstallItem*>(list().itemData(i));
                entry != nullptr && entry->GetKeyName().view() == keyName)
                return i;
        }
        return -1;
    }
    /// The display names of the test's entries in `section`, in list order.
    std::vector<std::wstring> namesIn(int section)
    {
        std::vector<std::wstring> names;
        for (int i = 0; i < list().itemCount(); ++i) {
            auto* entry = static_cast<IUninstallItem*>(list().itemData(i));
            // The prefix keeps out programs that are really installed on the machine, whose names
            // and number differ from one computer to the next.
            if (entry != nullptr && entry->GetKeyName().view().starts_with(entries.prefix())
                && list().itemGroup(i) == CPurgaloForm::groupOf(section))
                names.push_back(list().itemText(i));
        }
        return names;
    }
    void select(const std::wstring& keyName)
    {
        // Indexes change with sorting and refreshing, so the item is looked up by its key name for
        // each selection.
        const int index = indexOf(keyName);
        WT_REQUIRE(index >= 0);
        list().selectItem(index);
        // Selecting alone does not promise current action states, and tests read them right after
        // this call.
        m_form->updateActions();
    }

private:
    // Null until show() has run; the destructor resets it before it restores the settings.
    std::unique_ptr<CPurgaloForm> m_form;
};

/// The texts joined by " | ", for comparing lists.
std::wstring joined(const std::vector<std::wstring>& texts)
{
    // {"a", "b"} becomes "a | b". The separator depends on the result so far, so an empty first
    // text adds none: {"", "b"} becomes "b".
    std::wstring result;
    for (const std::wstring& text : texts)
        result += (result.empty() ? L"" : L" | ") + text;
    return result;
}

// Clicks a column header by sending the mouse messages straight to the header control, so neither
// the real pointer nor the window's place on the screen matters.
void clickHeader(qv::CListView& list, int column)
{
    const auto header = reinterpret_cast<HWND>(SendMessageW(list.handle(), LVM_GETHEADER, 0, 0));
    RECT item{};
    SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&item));
    // The middle of the header is used because its edges are the dividers that resize columns.
    const LPARAM point = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(header, WM_LBUTTONUP, 0, point);
}

// A link control has no message that returns the number of its links, so they are asked for one
// after the other. Indexes start at 0, so the first one that fails equals the count.
int linkCount(HWND link)
{
    int count = 0;
    for (;; ++count) {
        LITEM item{};
        item.mask = LIF_ITEMINDEX | LIF_URL;
        item.iLink = count;
        if (!SendMessageW(link, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)))
            return count;
    }
}

/// Reports a click on the first link of a link label to its window.
void clickLink(HWND link)
{
    // The control sends its parent this same notification after a real click. Building it by hand
    // avoids having to find the link's place within the text.
    NMLINK click{};
    click.hdr.hwndFrom = link;
    click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(link));
    click.hdr.code = NM_CLICK;
    click.item.iLink = 0;
    SendMessageW(GetParent(link), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
}

// Compares the name that the form library gives a window, not its visible text. Only direct
// children are searched, and the result is null when none has the name.
HWND namedChild(HWND parent, const std::wstring& name)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (qv::windowName(child) == name)
            return child;
    }
    return nullptr;
}

// Places one program in each of four sections and leaves the dangerous one empty at first, then
// fills it and refreshes to see the placeholder go.
WT_TEST(entries_fill_their_sections_and_empty_sections_show_a_placeholder)
{
    tooltest::CTempFolder oldFolder;
    {
        // The flag for backup semantics is needed to open a folder, and the right to write
        // attributes to set its time. The handle is closed before the list reads the folder.
        const HANDLE folder =
            CreateFileW(oldFolder.path().c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        const FILETIME longAgo{0, 0x01C00000}; // the year 1990
        SetFileTime(folder, nullptr, &longAgo, nullptr);
        CloseHandle(folder);
    }
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    CShownForm shown;
    // The uninstall command points to a program that Windows brings along, so there is an icon to
    // show. The path is in quotes because a command line follows it.
    const std::wstring microsoft = shown.entries.create(
        HKEY_LOCAL_MACHINE, L"Microsoft",
        {{L"DisplayName", L"Sample Runtime"},
         {L"Publisher", L"Microsoft"},
         {L"DisplayVersion", L"9.0"},
         {L"EstimatedSize", DWORD{1500}},
         {L"InstallDate", L"20071231"},
         {L"UninstallString", L"\"" + std::wstring(system) + L"\\notepad.exe\" /x"}});
    const std::wstring large =
        shown.entries.create(HKEY_CURRENT_USER, L"Large",
                             {{L"DisplayName", L"Big Game"}, {L"EstimatedSize", DWORD{30000}}});
    const std::wstring rarely = shown.entries.create(
        HKEY_CURRENT_USER, L"Rarely",
        {{L"DisplayName", L"Old Tool"}, {L"InstallLocation", oldFolder.path()}});
    const std::wstring other =
        shown.entries.create(HKEY_CURRENT_USER, L"Other",
                             {{L"DisplayName", L"Plain Tool"},
                              {L"UninstallString", purgatest::fakeUninstallerCommand(L"x", 0)}});
    CPurgaloForm& form = shown.show();
    qv::CListView& list = shown.list();

    // The numbers are the sections in display order: 0 Microsoft, 1 large, 2 rarely used and 4
    // other. Section 3, the dangerous programs, is checked separately below.
    const std::pair<std::wstring, int> placed[] = {
        {microsoft, 0}, {large, 1}, {rarely, 2}, {other, 4}};
    for (const auto& [keyName, section] : placed) {
        WT_TRACE(wintest::utf8(keyName));
        const int index = shown.indexOf(keyName);
        WT_REQUIRE(index >= 0);
        WT_CHECK_EQ(list.itemGroup(index), CPurgaloForm::groupOf(section));
    }
    const qv::ListItem runtime = list.item(shown.indexOf(microsoft));
    WT_CHECK_EQ(runtime.caption, std::wstring(L"Sample Runtime"));
    // Guards the three indexes below: version, size and date. The name is the caption and not one
    // of the sub-items.
    WT_REQUIRE(runtime.subItems.size() == 3);
    WT_CHECK_EQ(runtime.subItems[0], std::wstring(L"9.0"));
    WT_CHECK_EQ(runtime.subItems[1], std::wstring(L"1.46 MB"));
    // Compared with the entry's own text, because the date's format depends on the user's
    // settings.
    WT_CHECK_EQ(runtime.subItems[2],
                static_cast<IUninstallItem*>(runtime.data)->GetInstallDateText().str());
    // Icons of programs that have them; the default image otherwise.
    WT_CHECK(runtime.image > 0);
    // This uninstaller's program brings no icon, so the item gets image 0, while the icons of
    // programs have numbers above it.
    WT_CHECK_EQ(list.item(shown.indexOf(other)).image, 0);

    // No dangerous program: its section shows one placeholder without an entry, with a text of
    // its own (not that of unknown values) and the information sign.
    WT_REQUIRE(list.groupItemCount(CPurgaloForm::groupOf(3)) == 1);
    for (int i = 0; i < list.itemCount(); ++i) {
        if (list.itemGroup(i) == CPurgaloForm::groupOf(3)) {
            WT_CHECK(list.itemData(i) == nullptr);
            WT_CHECK_EQ(list.itemText(i), std::wstring(L"No programs here"));
            WT_CHECK_EQ(list.item(i).image, CPurgaloForm::kPlaceholderImage);
        }
    }
    // Unknown values keep the library's text for them.
    WT_CHECK_EQ(list.item(shown.indexOf(large)).subItems[2], std::wstring(L"Unknown"));
    // The first item of the first section is selected and shown.
    WT_CHECK_EQ(list.selectedItem(), 0);
    WT_CHECK(form.selectedEntry() != nullptr);

    // Taken from the library's list, because the window's item count also includes placeholders.
    const int count = purgalink::getUninstalls()->GetCount();
    auto* status = static_cast<qv::CStatusBar*>(form.controlByName(L"StatusBar1"));
    WT_CHECK_EQ(status->panelText(0), L"Programs: " + std::to_wstring(count));
    WT_CHECK_EQ(status->panelText(1), std::wstring(L"Part of Pendravel Quenthalix"));

    const std::wstring dangerous =
        shown.entries.create(HKEY_CURRENT_USER, L"Dangerous", {{L"DisplayName", L"Kazaa Lite"}});
    shown.runAndRefresh(L"actRefresh");
    WT_CHECK_EQ(joined(shown.namesIn(3)), std::wstring(L"Kazaa Lite"));
    // The count is 1 as before, but it is now the program: the placeholder has to go when the
    // section gets its first entry.
    WT_CHECK_EQ(list.groupItemCount(CPurgaloForm::groupOf(3)), 1);
    WT_CHECK_EQ(status->panelText(0), L"Programs: " + std::to_wstring(count + 1));
}

// Clicks headers one after the other and checks the order within a section after each click. The
// clicks build on each other, so their sequence is part of the test.
WT_TEST(header_clicks_sort_each_section_and_reverse_every_time)
{
    CShownForm shown;
    // The values are chosen so that name and size give different orders: by size the programs run
    // 300, 200, 100, which is bravo, charlie, Alpha.
    const struct
    {
        const wchar_t* name;
        const wchar_t* displayName;
        DWORD size;
        const wchar_t* date;
    } programs[] = {{L"B", L"bravo tool", 300, L"20070101"},
                    {L"A", L"Alpha Tool", 100, L"20080101"},
                    {L"C", L"charlie tool", 200, L"20060101"}};
    for (const auto& program : programs)
        shown.entries.create(HKEY_CURRENT_USER, program.name,
                             {{L"DisplayName", program.displayName},
                              {L"EstimatedSize", program.size},
                              {L"InstallDate", program.date}});
    // Belongs to another section. It must stay there alone, however the others are sorted.
    shown.entries.create(HKEY_CURRENT_USER, L"Microsoft",
                         {{L"DisplayName", L"Zulu"}, {L"Publisher", L"Microsoft"}});
    CPurgaloForm& form = shown.show();
    qv::CListView& list = shown.list();

    using Names = std::vector<std::wstring>;
    const Names nameAToZ{L"Alpha Tool", L"bravo tool", L"charlie tool"};
    const Names nameZToA{L"charlie tool", L"bravo tool", L"Alpha Tool"};
    const Names largestFirst{L"bravo tool", L"charlie tool", L"Alpha Tool"};
    const Names smallestFirst{L"Alpha Tool", L"charlie tool", L"bravo tool"};
    const Names newestFirst{L"Alpha Tool", L"bravo tool", L"charlie tool"};
    // The first click on the name sorts from A to Z and the second reverses it. Changing to
    // another column starts with that column's own direction: the largest size or the newest date
    // comes first.
    const std::pair<int, Names> clicks[] = {
        {0, nameAToZ}, {0, nameZToA}, {2, largestFirst}, {2, smallestFirst}, {3, newestFirst}};
    for (const auto& [column, expected] : clicks) {
        WT_TRACE("column " + std::to_string(column));
        clickHeader(list, column);
        WT_CHECK_EQ(joined(shown.namesIn(4)), joined(expected));
        // Sections keep their items.
        WT_CHECK_EQ(joined(shown.namesIn(0)), std::wstring(L"Zulu"));
    }
    // A reload starts again from A to Z.
    shown.runAndRefresh(L"actRefresh");
    clickHeader(list, 0);
    WT_CHECK_EQ(joined(shown.namesIn(4)), joined(nameAToZ));
    WT_CHECK(form.selectedEntry() != nullptr);
}

// Runs the same action twice, to hide the updates and to show them again, and compares list,
// status text, setting and check mark.
WT_TEST(hidden_updates_leave_the_sections_but_stay_counted)
{
    CShownForm shown;
    const std::wstring update = shown.entries.create(
        HKEY_CURRENT_USER, L"Update",
        {{L"DisplayName", L"Echo Update"}, {L"ReleaseType", L"Security Update"}});
    const std::wstring program =
        shown.entries.create(HKEY_CURRENT_USER, L"Program", {{L"DisplayName", L"Foxtrot"}});
    CPurgaloForm& form = shown.show();
    auto* status = static_cast<qv::CStatusBar*>(form.controlByName(L"StatusBar1"));
    // Kept from before the updates are hidden. The count in the status bar has to stay the same,
    // because it counts the programs that were read and not those shown.
    const std::wstring countText = status->panelText(0);
    WT_CHECK(shown.indexOf(update) >= 0);
    form.updateActions();
    WT_CHECK(!form.actionByName(L"actHideUpdates")->isChecked());

    shown.runAndRefresh(L"actHideUpdates");
    WT_CHECK(qv::CSharedGlobals::options()->GetBool(purgalo::kHideUpdatesSetting));
    WT_CHECK_EQ(shown.indexOf(update), -1);
    WT_CHECK(shown.indexOf(program) >= 0);
    WT_CHECK_EQ(status->panelText(0), countText);
    // The check mark is refreshed by updateActions(), so it is read after this call and not
    // straight after the action.
    form.updateActions();
    WT_CHECK(form.actionByName(L"actHideUpdates")->isChecked());

    shown.runAndRefresh(L"actHideUpdates");
    WT_CHECK(shown.indexOf(update) >= 0);
    WT_CHECK(!qv::CSharedGlobals::options()->GetBool(purgalo::kHideUpdatesSetting));
}

// Uses entries with every value, with only a name, and with the product's own name, and checks for
// each which actions are offered.
WT_TEST(actions_follow_the_selected_entry)
{
    CShownForm shown;
    const std::wstring full = shown.entries.create(HKEY_CURRENT_USER, L"Full",
                                                   {{L"DisplayName", L"Golf"},
                                                    {L"DisplayVersion", L"2.0"},
                                                    {L"UninstallString", L"x.exe /u"},
                                                    {L"ModifyPath", L"x.exe /m"},
                                                    {L"InstallLocation", L"C:\\Golf"},
                                                    {L"InstallSource", L"D:\\"},
                                                    {L"Readme", L"C:\\Golf\\readme.txt"},
                                                    {L"UrlInfoAbout", L"https://golf.example/"}});
    const std::wstring bare =
        shown.entries.create(HKEY_CURRENT_USER, L"Bare", {{L"DisplayName", L"Hotel"}});
    // It has both an uninstall and a modify command, so when those actions are off, the name is
    // the reason. The name is written in a different letter case on purpose.
    const std::wstring own = shown.entries.create(HKEY_CURRENT_USER, L"Own",
                                                  {{L"DisplayName", L"Pendravel QUENTHALIX 2009"},
                                                   {L"UninstallString", L"x.exe /u"},
                                                   {L"ModifyPath", L"x.exe"}});
    CPurgaloForm& form = shown.show();

    // The order matters: the position of an action here is the position of its digit in the state
    // texts below.
    const wchar_t* actions[] = {L"actUninstall",         L"actModify",           L"actRemove",
                                L"actOpenInstallFolder", L"actOpenSourceFolder", L"actOpenReadme",
                                L"actOpenDevelopSite",   L"actMoreInfo",         L"actgetMoreInfo"};
    // Gives one digit per action, 1 for enabled. "001000011" therefore means that the third,
    // eighth and ninth are enabled: actRemove, actMoreInfo and actgetMoreInfo. A single comparison
    // shows the whole pattern when it fails.
    const auto states = [&] {
        std::wstring enabled;
        for (const wchar_t* action : actions)
            enabled += form.actionByName(action)->isEnabled() ? L'1' : L'0';
        return enabled;
    };
    // The details panel names the selected program and its version, if any.
    const auto shownName = [&form] { return form.controlByName(L"lblDisplayName")->text(); };
    shown.select(full);
    WT_CHECK_EQ(states(), std::wstring(L"111111111"));
    WT_CHECK_EQ(shownName(), std::wstring(L"Golf 2.0"));
    shown.select(bare);
    WT_CHECK_EQ(states(), std::wstring(L"001000011"));
    WT_CHECK_EQ(shownName(), std::wstring(L"Hotel"));
    // The product's own entry can be neither uninstalled, modified nor removed.
    shown.select(own);
    WT_CHECK_EQ(states(), std::wstring(L"000000011"));

    // A placeholder has no entry.
    for (int i = 0; i < shown.list().itemCount(); ++i) {
        // The null data marks a placeholder. It has no key name, so it is selected by index and
        // updateActions() is called separately below.
        if (shown.list().itemData(i) == nullptr) {
            shown.list().selectItem(i);
            break;
        }
    }
    form.updateActions();
    WT_CHECK_EQ(states(), std::wstring(L"000000000"));
    // Refreshing and calculating work on the whole list and so need no selected entry.
    WT_CHECK(form.actionByName(L"actRefresh")->isEnabled());
    WT_CHECK(form.actionByName(L"actCalculate")->isEnabled());
}

WT_TEST(sections_are_drawn_as_captioned_headers)
{
    CShownForm shown;
    qv::CListView& list = shown.show().programs();
    // Collapsed, all headers fit into the list.
    for (int section = 0; section < CPurgaloForm::kSectionCount; ++section)
        list.setGroupCollapsed(CPurgaloForm::groupOf(section), true);
    // Paints at once instead of with the next paint message, so that the headers are drawn before
    // they are examined.
    UpdateWindow(list.handle());
    WT_CHECK(tooltest::groupsWithoutDrawnHeader(list).empty());
}

WT_TEST(uninstall_button_draws_its_caption_in_bold)
{
    CShownForm shown;
    CPurgaloForm& form = shown.show();
    // The cast gives null both for a missing control and for one of another type, so the line
    // below covers both cases.
    auto* uninstall = dynamic_cast<qv::CButton*>(form.controlByName(L"btnUpdate"));
    WT_REQUIRE(uninstall != nullptr);
    WT_CHECK(tooltest::drawsCaptionBold(*uninstall));
}

WT_TEST(help_contents_opens_the_help_viewer_on_the_tool_s_own_page)
{
    CShownForm shown;
    CPurgaloForm& form = shown.show();
    WT_CHECK_EQ(form.actionByName(L"actHelpContents")->caption(), std::wstring(L"&Help Contents"));
    // The helper runs the given action, and returns the caption, address and contents of the help
    // window that opens.
    const tooltest::HelpView view = tooltest::openHelpViewer([&form] {
        form.updateActions();
        form.actionByName(L"actHelpContents")->execute();
    });
    WT_CHECK_EQ(view.caption, std::wstring(L"Pendravel Quenthalix Tools Help"));
    WT_CHECK_EQ(view.address,
                L"mk:@MSITStore:" + tooltest::buildFolder() + L"quenthalix.chm::/purgalo.html");
    WT_CHECK(std::find(view.contents.begin(), view.contents.end(), L"Purgalo")
             != view.contents.end());

    // F1 opens the same page.
    shown.list().focus();
    const tooltest::HelpView fromKey = tooltest::openHelpViewer([&] {
        // The key message is made by hand and given straight to the window's key handling. It is
        // not posted, so the test does not depend on which window has the focus of the desktop.
        MSG key{shown.list().handle(), WM_KEYDOWN, VK_F1, 0, 0, {}};
        WT_CHECK(form.translateKeyboard(key));
    });
    WT_CHECK_EQ(fromKey.address, view.address);
}

WT_TEST(product_sites_at_placeholder_addresses_are_no_commands)
{
    // The built-in addresses are placeholders; a stored one is offered.
    const wchar_t* productKey = L"Software\\Pendravel\\Quenthalix";
    // Stored before the window is made, because the action is checked right after show() without a
    // refresh.
    qv::CRegistryKey::create(HKEY_CURRENT_USER, productKey)
        .writeString(L"CompanyWebSite", L"https://www.pendravel.com/");
    {
        CShownForm shown;
        CPurgaloForm& form = shown.show();
        WT_CHECK(form.actionByName(L"actCompanyWebSite")->isEnabled());
        WT_CHECK(!form.actionByName(L"actprogramWebSite")->isEnabled());
        WT_CHECK(!form.actionByName(L"actContactSupport")->isEnabled());
    }
    // Removed again so that later tests see the built-in addresses. The inner block has ended by
    // now, so the window is already gone.
    qv::CRegistryKey::open(HKEY_CURRENT_USER, productKey, KEY_WRITE).deleteValue(L"CompanyWebSite");
}

// Starts a real uninstaller process and checks two traces of it: the marker file it writes and the
// entry that has gone from the list.
WT_TEST(uninstall_runs_the_uninstaller_and_the_list_follows)
{
    tooltest::CTempFolder folder;
    const std::wstring marker = folder.path() + L"marker.txt";
    CShownForm shown;
    // Put together here instead of taken from create(), because the uninstall command contains the
    // key name and must be known before the entry is written.
    const std::wstring keyName = shown.entries.prefix() + L"Leaving";
    shown.entries.create(
        HKEY_CURRENT_USER, L"Leaving",
        {{L"DisplayName", L"India"},
         {L"UninstallString", purgatest::fakeUninstallerCommand(marker, 500, L"HKCU", keyName)}});
    shown.show();
    shown.select(keyName);
    shown.runAndRefresh(L"actUninstall");
    // Shows that the program really ran; an entry missing from the list would not prove that by
    // itself.
    WT_CHECK(!tooltest::readFile(marker).empty());
    WT_CHECK_EQ(shown.indexOf(keyName), -1);
}

/// What a watcher saw while an uninstaller asked its question.
struct QuestionSeen
{
    // Most fields start with the value that fails the test, so a watcher that sees no message box
    // cannot pass. "covered" starts with the passing value and therefore counts only together with
    // "box".
    bool box = false;
    bool covered = false;
    bool windowEnabled = true;
    /// The question took the activation back from the tool's own "Please wait" window.
    bool activationReturned = false;
};

/// Whether a visible window of this process lies above `box` and over it.
bool coveredByOwnWindow(HWND box)
{
    RECT boxBounds{};
    GetWindowRect(box, &boxBounds);
    // GW_HWNDPREV leads upwards in the stacking order until it returns null at the top, so just
    // the windows above the box are visited.
    for (HWND above = GetWindow(box, GW_HWNDPREV); above != nullptr;
         above = GetWindow(above, GW_HWNDPREV)) {
        DWORD process = 0;
        GetWindowThreadProcessId(above, &process);
        RECT bounds{};
        RECT overlap{};
        // The box belongs to the uninstaller's process, so comparing process IDs leaves the tool's
        // own windows. Lying higher is not enough; the two rectangles have to overlap.
        if (process == GetCurrentProcessId() && IsWindowVisible(above)
            && GetWindowRect(above, &bounds) && IntersectRect(&overlap, &bounds, &boxBounds))
            return true;
    }
    return false;
}

// Runs an uninstaller that asks a question and looks at the screen while it waits. It covers three
// things: the question is visible, the main window is disabled meanwhile, and it is enabled again
// afterwards.
WT_TEST(an_uninstaller_s_question_is_not_covered_and_the_window_waits_disabled)
{
    tooltest::CTempFolder folder;
    const std::wstring marker = folder.path() + L"marker.txt";
    CShownForm shown;
    const std::wstring keyName =
        shown.entries.create(HKEY_CURRENT_USER, L"Asking",
                             {{L"DisplayName", L"Oscar"},
                              {L"UninstallString", purgatest::fakeUninstallerCommand(marker, -1)}});
    CPurgaloForm& form = shown.show();
    shown.select(keyName);

    // A watcher answers the question once it has looked at the screen.
    QuestionSeen seen;
    // Shared by both threads and therefore atomic. "seen" needs no lock, because the main thread
    // reads it after join().
    std::atomic<bool> done{false};
    // A second thread is needed because execute() does not return while the uninstaller waits for
    // its answer. It may capture locals by reference, as it is joined before they go out of scope.
    std::thread watcher([&] {
        const HWND window = form.handle();
        // After 20 seconds the watcher gives up, so that a box that does not appear cannot hold up
        // the test for good.
        const ULONGLONG end = GetTickCount64() + 20000;
        while (!done && GetTickCount64() < end) {
            // #32770 is the class Windows gives to dialogs and message boxes; the title separates
            // this one from others.
            const HWND box = FindWindowW(L"#32770", L"Fake uninstaller");
            if (box != nullptr && IsWindowVisible(box)) {
                Sleep(200); // the box settles where it shows
                seen.box = true;
                seen.covered = coveredByOwnWindow(box);
                seen.windowEnabled = IsWindowEnabled(window) != FALSE;
                // As a click on the disabled window activates its "Please wait" window.
                const HWND progress = FindWindowW(nullptr, L"Please wait");
                // The conditions are tried in order: the progress window exists, it gets the
                // activation, and the question then becomes the foreground window again without
                // further help.
                seen.activationReturned = progress != nullptr && SetForegroundWindow(progress)
                    && tooltest::waitUntil([box] { return GetForegroundWindow() == box; });
                // Presses OK as a button click would. This ends the uninstaller and lets execute()
                // return on the main thread.
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                return;
            }
            Sleep(50);
        }
    });
    form.updateActions();
    form.actionByName(L"actUninstall")->execute();
    // Tells a watcher that found no box to stop now instead of searching until its time is up.
    done = true;
    // Must come before the checks, which read what the thread wrote. Destroying a thread that has
    // not been joined would also end the process.
    watcher.join();
    WT_CHECK(seen.box);
    WT_CHECK(!seen.covered);
    WT_CHECK(!seen.windowEnabled);
    WT_CHECK(seen.activationReturned);
    WT_CHECK(!tooltest::readFile(marker).empty());
    WT_CHECK(IsWindowEnabled(form.handle()));
}

// Sets up a state by hand, with one section collapsed, the order reversed and a program selected,
// then refreshes and compares the state with the one before.
WT_TEST(a_refill_keeps_collapsed_sections_the_rows_and_the_selection)
{
    CShownForm shown;
    for (const wchar_t* name : {L"Papa", L"Quebec", L"Romeo"})
        shown.entries.create(HKEY_CURRENT_USER, name, {{L"DisplayName", name}});
    const std::wstring large =
        shown.entries.create(HKEY_CURRENT_USER, L"Sierra",
                             {{L"DisplayName", L"Sierra"}, {L"EstimatedSize", DWORD{30000}}});
    shown.show();
    qv::CListView& list = shown.list();

    // The user collapses the large programs by their header and sorts the others Z to A.
    int header = 0;
    // Rows are not items: section headers have rows too, and collapsed items have none. The first
    // row of a section is its header.
    while (list.rowGroup(header) != CPurgaloForm::groupOf(1))
        ++header;
    RECT bounds{};
    // LVM_GETITEMRECT reads from the left field which part is wanted and then writes the rectangle
    // into the same structure.
    bounds.left = LVIR_BOUNDS;
    SendMessageW(list.handle(), LVM_GETITEMRECT, static_cast<WPARAM>(header),
                 reinterpret_cast<LPARAM>(&bounds));
    const LPARAM point = MAKELPARAM(100, (bounds.top + bounds.bottom) / 2);
    SendMessageW(list.handle(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(list.handle(), WM_LBUTTONUP, 0, point);
    // If the click missed the header, the rest would compare two uncollapsed lists and prove
    // nothing.
    WT_REQUIRE(list.isGroupCollapsed(CPurgaloForm::groupOf(1)));
    // The first click sorts from A to Z, the second reverses it to Z to A, which differs from the
    // order of a first filling.
    clickHeader(list, 0);
    clickHeader(list, 0);
    shown.select(shown.entries.prefix() + L"Quebec");
    // Writes the visible rows as one text, with "-" for a header, such as "|-|Romeo|Quebec|Papa".
    // Order, headers and collapsed sections are thus compared together.
    const auto rows = [&list] {
        std::wstring text;
        for (int row = 0; row < list.rowCount(); ++row)
            text += L"|" + (list.rowItem(row) >= 0 ? list.itemText(list.rowItem(row)) : L"-");
        return text;
    };
    const std::wstring before = rows();

    shown.runAndRefresh(L"actRefresh");
    WT_CHECK(list.isGroupCollapsed(CPurgaloForm::groupOf(1)));
    WT_CHECK_EQ(rows(), before);
    WT_CHECK_EQ(list.itemText(list.selectedItem()), std::wstring(L"Quebec"));
    // A collapsed section hides its rows, but its programs stay in the list as items.
    WT_CHECK(shown.indexOf(large) >= 0);
}

// Answers the same question first with no and then with yes, and checks the registry, the list and
// the selection after each answer.
WT_TEST(remove_asks_first_and_deletes_only_on_yes)
{
    CShownForm shown;
    const std::wstring keyName =
        shown.entries.create(HKEY_CURRENT_USER, L"Removed", {{L"DisplayName", L"Juliett B"}});
    for (const wchar_t* name : {L"Juliett A", L"Juliett C"})
        shown.entries.create(HKEY_CURRENT_USER, name, {{L"DisplayName", name}});
    CPurgaloForm& form = shown.show();
    // The list sorted by name: the entry's neighbours are those of the test.
    clickHeader(shown.list(), 0);
    // No has to come first, because the entry must still exist for the second round.
    for (const int answer : {IDNO, IDYES}) {
        WT_TRACE(answer == IDYES ? "yes" : "no");
        shown.select(keyName);
        // The message box blocks execute() until it is answered, so the helper runs the action,
        // answers the box and returns its text.
        const std::wstring question = purgatest::answerOwnMessageBox(
            answer, [&] { form.actionByName(L"actRemove")->execute(); });
        WT_CHECK_EQ(question, std::wstring(L"Remove it?"));
        shown.waitForRefresh();
        // The entry should exist exactly when the answer was no, so one comparison serves both
        // rounds.
        WT_CHECK_EQ(purgatest::CTestEntries::entryExists(HKEY_CURRENT_USER, keyName),
                    answer == IDNO);
        WT_CHECK_EQ(shown.indexOf(keyName) >= 0, answer == IDNO);
        // The entry after the removed one in its section takes the selection.
        WT_CHECK_EQ(shown.list().itemText(shown.list().selectedItem()),
                    std::wstring(answer == IDNO ? L"Juliett B" : L"Juliett C"));
    }
}

// (The entries' own openers run in the library and are checked with it.)
WT_TEST(link_label_links_only_web_links_and_the_search_encodes_its_term)
{
    CShownForm shown;
    const std::wstring linked =
        shown.entries.create(HKEY_CURRENT_USER, L"Linked",
                             {{L"DisplayName", L"My App & Co"},
                              {L"Publisher", L"Kilo"},
                              {L"UrlInfoAbout", L"https://my.example/app"}});
    // The publisher contains link markup and the address uses a script scheme. If either reached
    // the label unfiltered, it would count as a link.
    const std::wstring tricky =
        shown.entries.create(HKEY_CURRENT_USER, L"Tricky",
                             {{L"DisplayName", L"Lima"},
                              {L"Publisher", L"Pub <a href=\"calc.exe\">x</a>"},
                              {L"UrlInfoAbout", L"javascript:alert(1)"}});
    CPurgaloForm& form = shown.show();
    const HWND link = form.controlByName(L"lblUninstallString")->handle();

    shown.select(linked);
    // Checked besides the link count, because a hidden label could have the right links and still
    // show nothing.
    WT_CHECK(IsWindowVisible(link));
    WT_CHECK_EQ(linkCount(link), 1);

    form.actionByName(L"actgetMoreInfo")->execute();
    // Spaces become %20 and the ampersand %26. Left as it is, the ampersand would end the search
    // term after "My App". The recorder keeps the address that would have been opened.
    WT_CHECK_EQ(
        shown.shell.targets(),
        std::wstring(
            L"https://www.google.com/search?hl=en&ie=UTF-8&q=My%20App%20%26%20Co&btnG=Search"));

    // A publisher's markup is text, and an address that is no web link is no link.
    shown.select(tricky);
    WT_CHECK(IsWindowVisible(link));
    WT_CHECK_EQ(linkCount(link), 0);
}

// A timer callback has no parameter for data of its own, so the test reaches it through these two
// variables. The pointer is set just for the time the details window is open.
CShownForm* detailsTest = nullptr;
std::vector<std::pair<std::wstring, std::wstring>> detailsSeen; // name, class or text

// Runs while the details window is open and execute() is still waiting in the test. It notes what
// the window shows, clicks two links and closes the window.
void CALLBACK inspectDetails(HWND, UINT, UINT_PTR timer, DWORD)
{
    // Timers repeat until they are stopped; one look at the window is enough.
    KillTimer(nullptr, timer);
    // The title contains the program's name. When the window is missing, nothing is noted and the
    // test fails on the number of results.
    const HWND details = FindWindowW(L"QvForm", L"Program Info: calc.exe");
    if (details == nullptr)
        return;
    detailsSeen.emplace_back(L"open", detailsTest->form().showsMoreInfo() ? L"yes" : L"no");
    for (const wchar_t* name :
         {L"hotProgram", L"hotPublisher", L"HotSupport", L"hotReadme", L"lblContact", L"lblVersion",
          L"lblVersionCaption", L"lblProductID", L"lblLocation"}) {
        const HWND child = namedChild(details, name);
        // A link adds one result and a plain text two, its class and its content. The expected
        // list in the test depends on this and on the order of the names above.
        detailsSeen.emplace_back(name,
                                 child == nullptr ? L"missing" : tooltest::windowClass(child));
        if (child != nullptr && tooltest::windowClass(child) == L"Static")
            detailsSeen.emplace_back(name, tooltest::windowText(child));
    }
    // The heading names the program and leads to its page.
    const std::wstring heading = tooltest::windowText(namedChild(details, L"hotProgram"));
    // Reduces a correct heading to "name": it contains the program's name and no part of the
    // address. Any other heading is noted in full, so that a failed check shows it.
    detailsSeen.emplace_back(L"heading",
                             heading.find(L"calc.exe") != std::wstring::npos
                                     && heading.find(L"example") == std::wstring::npos
                                 ? L"name"
                                 : heading);
    clickLink(namedChild(details, L"hotProgram"));
    clickLink(namedChild(details, L"hotPublisher"));
    // A second window is not opened while one is.
    detailsTest->form().showMoreInfo(detailsTest->form().selectedEntry(), 0);
    // Posted and not sent, so the window closes after this callback has returned. Then execute()
    // returns in the test.
    PostMessageW(details, WM_CLOSE, 0, 0);
}

// Fills the fields with values that look like links, programs or markup, and compares the kind of
// control and the text that the details window uses for each.
WT_TEST(details_window_shows_values_as_text_unless_they_are_links)
{
    tooltest::CTempFolder folder;
    tooltest::writeFile(folder.path() + L"readme.txt", "read me");
    CShownForm shown;
    // The publisher is a web address and should become a link, while the help link starts with
    // file: and should stay text. The ampersand in the contact must come through unchanged, and no
    // product ID is written.
    const std::wstring keyName =
        shown.entries.create(HKEY_CURRENT_USER, L"Details",
                             {{L"DisplayName", L"calc.exe"},
                              {L"DisplayVersion", L"1.0"},
                              {L"UrlInfoAbout", L"https://calc.example/about"},
                              {L"Publisher", L"https://publisher.example/"},
                              {L"Contact", L"AT&T support"},
                              {L"HelpLink", L"file:///C:/windows/notepad.exe"},
                              {L"Readme", folder.path() + L"readme.txt"},
                              {L"InstallLocation", L"C:\\Calc"}});
    CPurgaloForm& form = shown.show();
    shown.select(keyName);
    detailsTest = &shown;
    detailsSeen.clear();
    // Has to be set before the action, which blocks until the window closes. A timer without a
    // window is served by whichever message loop of the thread is running, so also by that of the
    // details window.
    SetTimer(nullptr, 0, 200, &inspectDetails);
    form.actionByName(L"actMoreInfo")->execute();
    detailsTest = nullptr;
    WT_CHECK(!form.showsMoreInfo());

    // Must have the order in which inspectDetails() notes its results. "Release:" comes from the
    // language text, but "1.0" shows that the language file's "Label text" does not replace a
    // value.
    const std::vector<std::pair<std::wstring, std::wstring>> expected{
        {L"open", L"yes"},
        {L"hotProgram", L"SysLink"},
        {L"hotPublisher", L"SysLink"},
        {L"HotSupport", L"Static"},
        {L"HotSupport", L"file:///C:/windows/notepad.exe"},
        {L"hotReadme", L"SysLink"},
        {L"lblContact", L"Static"},
        {L"lblContact", L"AT&T support"},
        {L"lblVersion", L"Static"},
        {L"lblVersion", L"1.0"},
        {L"lblVersionCaption", L"Static"},
        {L"lblVersionCaption", L"Release:"},
        {L"lblProductID", L"Static"},
        {L"lblProductID", L"Unknown"},
        {L"lblLocation", L"Static"},
        {L"lblLocation", L"C:\\Calc"},
        {L"heading", L"name"},
    };
    // Guards the loop below, which reads both lists with the same index.
    WT_REQUIRE(detailsSeen.size() == expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        WT_TRACE(wintest::utf8(expected[i].first));
        WT_CHECK_EQ(detailsSeen[i].second, expected[i].second);
    }
    // The two targets stand in the order of the clicks: first the program's page from
    // UrlInfoAbout, then the publisher's address.
    WT_CHECK_EQ(shown.shell.targets(),
                std::wstring(L"https://calc.example/about | https://publisher.example/"));
}

// Follows the collapsed state in both directions, from the settings into the list on a refresh and
// from the list into the settings when the window closes.
WT_TEST(collapsed_sections_come_from_the_settings_and_go_back_on_close)
{
    CShownForm shown;
    qv::IOptions* options = qv::CSharedGlobals::options();
    CPurgaloForm& form = shown.show();
    options->SetBool(purgalo::kSectionSettings[1], true);
    shown.runAndRefresh(L"actRefresh");
    qv::CListView& list = shown.list();
    WT_CHECK(list.isGroupCollapsed(CPurgaloForm::groupOf(1)));
    WT_CHECK(!list.isGroupCollapsed(CPurgaloForm::groupOf(4)));

    // Both sections are changed against their stored state, one to open and one to collapsed, so
    // closing has to write false as well as true.
    list.setGroupCollapsed(CPurgaloForm::groupOf(1), false);
    list.setGroupCollapsed(CPurgaloForm::groupOf(4), true);
    form.close();
    // The window is gone, but CShownForm still owns the form object, so the reference remains
    // valid.
    WT_CHECK(!form.exists());
    WT_CHECK(!options->GetBool(purgalo::kSectionSettings[1]));
    WT_CHECK(options->GetBool(purgalo::kSectionSettings[4]));
}

} // namespace
