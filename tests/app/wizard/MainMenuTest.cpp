// The main window's menu bar, tool bar and shortcuts on each page, and what its commands do.
#include "app/core/Enumerations.h"
#include "app/core/FrameworkPackages.h"
#include "app/core/ToolkitText.h"
#include "app/document/CDocument.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CProject.h"
#include "app/wizard/CAboutDialog.h"
#include "app/wizard/CSelectLanguageDialog.h"
#include "app/wizard/CStandAloneWizard.h"
#include "app/wizard/CThemeFrame.h"
#include "app/wizard/CTmlInetManager.h"
#include "app/wizard/MenuToolTip.h"
#include "app/wizard/flow/CommandIds.h"
#include "app/wizard/inet/CInfoCheckSettingsDialog.h"
#include "tests/app/printing/FormatsTestSupport.h"
#include "tests/app/wizard/JewelCaseProject.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/InteractionSupport.h"
#include "tests/app/wizard/flow/FlowTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using flowtest::ScriptedDialogs;
using slx::CTmlInetManager;

// Drives a real main window through its menus, tool bar and shortcut table and compares what they
// hold and do with literal expectations. The tests build a MenuWindow, or a class derived from it,
// whose overrides turn help requests, problem reports and the end of the main loop into recorded
// values; the bars are then read through the free helper functions. Commands go straight to the
// frame or through a menu or tool, and dialogs are answered by scoped hooks that must exist before
// the command is sent. New and Open change the page at once but replace the bars after the command
// has returned, so the tests wait in the event loop before they read the new ones.
constexpr const char* kMenuKey = "Software\\Tormelin\\MainMenuTest";

/// The program's main window with the application's services in reach of a test: its own
/// internet-service manager, help and problem report recorded, no main loop to end.
class MenuWindow : public slx::CStandAloneWizard
{
public:
    /// The web links lie below `site`, the maker's.
    explicit MenuWindow(const char* site = "https://maker-site.net/")
    {
        // Runs in the constructor's body because the manager needs the frame, which the base class
        // has built by then. While the base is being constructed a call of GetInetManager does not
        // reach the override below, so this manager serves from here on.
        m_manager =
            CTmlInetManager::Create(GetFrame(), tovu::latin1Literal("1720"),
                                    tovu::latin1Literal("1.0"), tovu::latin1Literal("standard"),
                                    tovu::latin1Literal("en-us"), tovu::latin1Literal(kMenuKey),
                                    tovu::latin1Literal("/opt/vantrel/"), tovu::latin1String(site));
    }

    // Keeps the topic instead of opening help, so a test can count the requests by size() and read
    // the latest with back().
    void ShowHelpTopic(const wxString& topic) override { topics.push_back(topic); }

    /// A menu or tool command as the frame receives it.
    void Command(int id)
    {
        // The event is built by hand and handed to the frame directly. No menu entry or tool takes
        // part, so whether an entry is enabled plays no role in the sending. Handlers have run
        // when ProcessWindowEvent returns, and a test may check their effect on the next line.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(GetFrame());
        GetFrame()->ProcessWindowEvent(event);
    }

    // Public so that a test can ask the very manager the window uses for the links it should open.
    tovu::P<CTmlInetManager> Manager() const { return m_manager; }

    // One entry per help request, in the order they came.
    std::vector<wxString> topics;
    int reports = 0;
    bool exited = false;

protected:
    // Hands the window the same object that Manager() gives the tests, so opened and expected
    // links come from one source.
    tovu::P<CTmlInetManager> GetInetManager() const override { return m_manager; }
    void SendProblemReport() override { ++reports; }
    // Notes the request and returns, since the test goes on checking after the Exit command.
    void ExitMainLoop() override { exited = true; }

private:
    tovu::P<CTmlInetManager> m_manager;
};

// The packages start before a test's body and stop after it. The windows are local to the bodies,
// so they are destroyed while the packages are still running.
class MainMenu : public testing::Test
{
protected:
    void SetUp() override { slx::StartFrameworkPackages(); }
    void TearDown() override { slx::StopFrameworkPackages(); }
};

// Gives the titles from left to right with their mnemonic marks, such as "&File", so a comparison
// covers the order, the texts and the Alt keys at once.
std::vector<wxString> MenuTitles(wxFrame& frame)
{
    std::vector<wxString> titles;
    // A frame without a menu bar yields an empty list, which fails a comparison instead of
    // dereferencing null.
    if (wxMenuBar* bar = frame.GetMenuBar())
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            titles.push_back(bar->GetMenuLabel(i));
    return titles;
}

/// "id label" per entry, "-" for a separator.
std::vector<wxString> Entries(const wxMenu& menu)
{
    std::vector<wxString> entries;
    // GetItemLabel keeps the mnemonic and the shortcut behind the tab, so one string such as
    // "10500 New project\tCtrl+N" checks the id, the text and the key together.
    for (const wxMenuItem* item : menu.GetMenuItems())
        entries.push_back(item->IsSeparator()
                              ? wxString("-")
                              : wxString::Format("%d %s", item->GetId(), item->GetItemLabel()));
    return entries;
}

// Needs a frame that has a menu bar. The returned menu belongs to that bar, and page changes
// replace bars, so look it up again after a page change instead of keeping the reference.
wxMenu& MenuTitled(wxFrame& frame, const wxString& title)
{
    wxMenuBar& bar = *frame.GetMenuBar();
    const int index = bar.FindMenu(title);
    // The check has to come before the cast below: wxNOT_FOUND is -1 and would turn into the
    // largest size_t. Throwing ends the test with the missing title in its message.
    if (index == wxNOT_FOUND)
        throw std::runtime_error("no menu " + title.utf8_string());
    return *bar.GetMenu(size_t(index));
}

/// The command the frame's shortcuts give the key, wxNOT_FOUND for none.
int ShortcutCommand(wxFrame& frame, int flags, int key)
{
    // This event is not sent anywhere; it carries the key and the modifiers for the lookup. All
    // three modifiers are set from the flags: wxACCEL_CTRL | wxACCEL_ALT gives control and alt
    // true and shift false, and wxACCEL_NORMAL, which is 0, leaves all three false.
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    event.m_controlDown = (flags & wxACCEL_CTRL) != 0;
    event.m_altDown = (flags & wxACCEL_ALT) != 0;
    event.m_shiftDown = (flags & wxACCEL_SHIFT) != 0;
    // Looks the key up in the table and runs no handler, so tests can probe shortcuts without
    // setting off their commands.
    return frame.GetAcceleratorTable()->GetCommand(event);
}

// The ids stand as plain numbers, so the test also fails when a command constant keeps its name
// but changes its value.
TEST_F(MainMenu, TheFileMenuListsTheProjectCommandsWithTheirShortcuts)
{
    MenuWindow wizard;
    wizard.Show();
    wxFrame& frame = *wizard.GetFrame();
    EXPECT_EQ(Entries(MenuTitled(frame, "&File")),
              (std::vector<wxString>{"10500 New project\tCtrl+N", "10012 Open project\tCtrl+O",
                                     "10013 Save project\tCtrl+S", "10014 Save project as", "-",
                                     "11646 Theme Editor", "-", "10001 Exit\tAlt+F4"}));
    // The Theme Editor entry is left out of this list: a picture is demanded of these five
    // commands.
    for (const int id : {slx::kCommandNewProject, slx::kCommandOpen, slx::kCommandSave,
                         slx::kCommandSaveAs, slx::kCommandExit}) {
        EXPECT_TRUE(frame.GetMenuBar()->FindItem(id)->GetBitmap().IsOk()) << id;
    }
    EXPECT_EQ(Entries(MenuTitled(frame, "&Settings")),
              (std::vector<wxString>{"12112 Automatic Information", "12111 Language"}));
    // Id 12120 is expected here and again in the help menu below; both entries send the same
    // command.
    EXPECT_EQ(
        Entries(MenuTitled(frame, "&Internet")),
        (std::vector<wxString>{"12114 Recommend Program to a Friend", "-", "12115 My Tormelin",
                               "12116 Tormelin Offers", "12117 Tormelin Newsletter",
                               "12118 Tormelin Homepage", "12119 Tormelin Products",
                               "12120 Tormelin Support", "-", "12121 Online Update"}));
    // The last label ends in a character outside ASCII, so it is converted from UTF-8 explicitly
    // and does not depend on the locale's encoding.
    EXPECT_EQ(
        Entries(MenuTitled(frame, "&?")),
        (std::vector<wxString>{"10020 Contents", "-", "12122 Send a Problem Report to Tormelin",
                               "12120 Tormelin Support", "-", wxString::FromUTF8("10002 About…")}));
}

// Walks through all six pages in one window, so it also shows that the bars of one page leave
// nothing behind in those of the next.
TEST_F(MainMenu, EachPageGetsItsMenusToolsAndTheHelpKey)
{
    MenuWindow wizard;
    // Without the designed jewel case the list has no front and back page, and the page count
    // asserted below would not match.
    wizardtest::DesignTheJewelCase(wizard);
    wizard.Show();
    wxFrame& frame = *wizard.GetFrame();
    const std::vector<wxString> tail{"&Settings", "&Internet", "&?"};
    // Puts a page's own menus between the fixed ones: bar({"&Print"}) gives File, Print, Settings,
    // Internet and the help menu, while an empty list gives the four fixed menus alone.
    auto bar = [&](std::vector<wxString> pageMenus) {
        std::vector<wxString> titles{"&File"};
        titles.insert(titles.end(), pageMenus.begin(), pageMenus.end());
        titles.insert(titles.end(), tail.begin(), tail.end());
        return titles;
    };
    // The rows stand in page order, because the loop below uses one index for both the row and the
    // page. In the last field a positive number is the id of the tool at position 4, and -1 stands
    // for a control there.
    const struct
    {
        const char* page;
        std::vector<wxString> menus;
        // What the page hands to ShowHelpTopic on F1. Front and back share one topic.
        const char* topic;
        /// The page's first tool after the controller's, 0 for none.
        int firstPageTool;
    } pages[] = {
        {"target", bar({"&Paper formats"}), "slx_target", 0},
        {"content", bar({"It&ems", "Im&port"}), "slx_content", 0},
        {"front", bar({"&Edit", "&View", "Inser&t", "Ele&ment"}), "slx_editor", 11857},
        {"back", bar({"&Edit", "&View", "Inser&t", "Ele&ment"}), "slx_editor", 11857},
        {"print", bar({"&Print"}), "slx_print_preview", -1},
        {"what next", bar({}), "slx_what_next", 0},
    };
    // An assertion, because the loop passes its row index to SetPage and a different count would
    // pair rows with the wrong pages.
    ASSERT_EQ(wizard.GetPageCount(), int(std::size(pages)));
    for (int i = 0; i < int(std::size(pages)); ++i) {
        SCOPED_TRACE(pages[i].page);
        {
            // The script is empty because changing the page should raise no dialog.
            const ScriptedDialogs none({});
            ASSERT_TRUE(wizard.SetPage(i, false));
        }
        EXPECT_EQ(MenuTitles(frame), pages[i].menus);

        wxToolBar& tools = *wizard.GetToolBar();
        // Guards the lookups by position below, which dereference the tools at 0 to 3.
        ASSERT_GE(tools.GetToolsCount(), 4u);
        const int controllerTools[] = {slx::kCommandNewProject, slx::kCommandOpen,
                                       slx::kCommandSave};
        for (size_t t = 0; t < 3; ++t)
            EXPECT_EQ(tools.GetToolByPos(int(t))->GetId(), controllerTools[t]);
        EXPECT_TRUE(tools.GetToolByPos(3)->IsSeparator());
        if (pages[i].firstPageTool == 0) {
            // The controller's three tools and their separator make four; a page without tools
            // adds nothing behind them.
            EXPECT_EQ(tools.GetToolsCount(), 4u);
        } else {
            ASSERT_GT(tools.GetToolsCount(), 4u);
            // The print page's first tool is a control.
            if (pages[i].firstPageTool > 0) {
                EXPECT_EQ(tools.GetToolByPos(4)->GetId(), pages[i].firstPageTool);
            } else {
                EXPECT_TRUE(tools.GetToolByPos(4)->IsControl());
            }
        }

        // Looks at the table first, so that a missing entry is told apart from a key press that
        // did not arrive.
        ASSERT_EQ(ShortcutCommand(frame, wxACCEL_NORMAL, WXK_F1), slx::kCommandHelp);
        // The key as the user presses it, on the page's focus.
        const size_t asked = wizard.topics.size();
        // Simulated keys go to the window that has the focus, so the frame is raised and given
        // time to become active before the key is sent.
        frame.Raise();
        testsupport::RunEventLoop(100);
        wxUIActionSimulator().Char(WXK_F1);
        // The key travels through the system's event queue. Without waiting for it the count below
        // could be read too early.
        EXPECT_TRUE(testsupport::InputHandled());
        // Exactly one new request: on the third page two topics are recorded before the key and
        // three after it. A key handled twice would fail here.
        ASSERT_EQ(wizard.topics.size(), asked + 1);
        EXPECT_EQ(wizard.topics.back(), pages[i].topic);
    }
    // The design pages' own shortcuts follow the controller's.
    ASSERT_TRUE(wizard.SetPage(2, false));
    // 11857 is also the id of the design pages' first tool in the table above, so the key and the
    // tool send the same command.
    EXPECT_EQ(ShortcutCommand(frame, wxACCEL_CTRL, 'Z'), 11857);
    // Still one request per page: neither the last page change nor the table lookups asked for
    // help.
    EXPECT_EQ(wizard.topics.size(), std::size(pages));
}

// The tools are fetched by position, so their order is checked too. The label carries the shortcut
// behind a tab, while the tool tip text goes without it.
TEST_F(MainMenu, TheToolBarsToolsCarryTheirTextsAndShortcuts)
{
    MenuWindow wizard;
    wizard.Show();
    wxToolBar& tools = *wizard.GetToolBar();
    const struct
    {
        int id;
        const char* label;
        const char* help;
    } expected[] = {{10500, "New project\tCtrl+N", "New project"},
                    {10012, "Open project\tCtrl+O", "Open project"},
                    {10013, "Save project\tCtrl+S", "Save project"}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        const wxToolBarToolBase* tool = tools.GetToolByPos(int(i));
        EXPECT_EQ(tool->GetId(), expected[i].id);
        EXPECT_EQ(tool->GetLabel(), expected[i].label);
        EXPECT_EQ(tool->GetShortHelp(), expected[i].help);
        EXPECT_TRUE(tool->GetNormalBitmap().IsOk());
    }
    EXPECT_TRUE(tools.IsShown());
    EXPECT_EQ(tools.GetBackgroundColour(), wxColour(226, 222, 205));
}

/// A page with more shortcuts than a fixed table of 100 would hold.
class ManyKeysPage : public flowtest::RecordingPage
{
public:
    using RecordingPage::RecordingPage;

    // The ids run on without gaps through both loops of AddAccelerators: combination f with letter
    // k gets 20000 + 26 * f + k. Ctrl+Alt+C is f = 1 and k = 2, hence 20028.
    static constexpr int kFirstCommand = 20000;
    // Six different combinations, so no two entries of the page claim the same key. The test walks
    // them in this order again to work out the ids it expects.
    static constexpr int kFlags[] = {wxACCEL_ALT,
                                     wxACCEL_CTRL | wxACCEL_ALT,
                                     wxACCEL_ALT | wxACCEL_SHIFT,
                                     wxACCEL_CTRL | wxACCEL_ALT | wxACCEL_SHIFT,
                                     wxACCEL_CTRL | wxACCEL_SHIFT,
                                     wxACCEL_CTRL};
    // The letters A to Z.
    static constexpr int kKeys = 26;

    // Appends 6 * 26 = 156 entries and leaves those already in the list alone.
    void AddAccelerators(std::vector<wxAcceleratorEntry>& entries) override
    {
        int command = kFirstCommand;
        for (const int flags : kFlags)
            for (int key = 0; key < kKeys; ++key)
                entries.emplace_back(flags, 'A' + key, command++);
    }
};

// A main window whose list holds the page with the many shortcuts and nothing else.
class ManyKeysWindow : public MenuWindow
{
public:
    ManyKeysWindow()
    {
        // The frame is the page's parent and destroys it, so nothing here deletes it. The page
        // must exist before CreatePages is called, which adds it to the list.
        page = new ManyKeysPage(GetFrame(), "keys", log);
        CreatePages();
    }
    void CreatePages() override
    {
        // Emptying the list first keeps it at one entry however often the pages are rebuilt.
        RemoveAllPages();
        if (page)
            AddPage(page, page, nullptr, -1, "Keys", "");
    }

    // Null until the constructor's body has made the page; CreatePages leaves the list empty until
    // then.
    ManyKeysPage* page = nullptr;
    std::vector<std::string> log;
};

TEST_F(MainMenu, EveryShortcutOfAPageLandsHoweverManyThereAre)
{
    ManyKeysWindow wizard;
    wizard.Show();
    wxFrame& frame = *wizard.GetFrame();
    // The help key has to keep its place beside the page's 156 entries.
    EXPECT_EQ(ShortcutCommand(frame, wxACCEL_NORMAL, WXK_F1), slx::kCommandHelp);
    int command = ManyKeysPage::kFirstCommand;
    // Mismatches are counted, so a broken table gives one number instead of a failure for each
    // key.
    int missing = 0;
    // Same loops as in AddAccelerators, so command steps through the same ids. Ctrl+N, Ctrl+O and
    // Ctrl+S are among the keys although the File menu shows them too; the page's command has to
    // win, for Ctrl+N this is 20000 + 5 * 26 + 13 = 20143.
    for (const int flags : ManyKeysPage::kFlags)
        for (int key = 0; key < ManyKeysPage::kKeys; ++key)
            missing += ShortcutCommand(frame, flags, 'A' + key) != command++;
    // Keeps the test meaningful: with fewer combinations or letters it could pass without
    // exceeding 150 entries. At present the difference is 156.
    EXPECT_GT(command - ManyKeysPage::kFirstCommand, 150);
    EXPECT_EQ(missing, 0);
}

/// A command and how its action shows: the dialog it opens or the message it gives.
struct ServiceCase
{
    const char* name;
    int command;
    // Recognizes the expected dialog by its type. Empty for a command that should open none.
    std::function<bool(wxDialog&)> isItsDialog;
    // The whole text of the expected message box, or null when there should be none.
    const char* message;
};

TEST_F(MainMenu, EveryServiceCommandReachesItsAction)
{
    MenuWindow wizard;
    wizard.Show();
    const ServiceCase cases[] = {
        {"about", slx::kCommandAbout,
         [](wxDialog& d) { return dynamic_cast<slx::CAboutDialog*>(&d) != nullptr; }, nullptr},
        {"language", slx::kCommandLanguage,
         [](wxDialog& d) { return dynamic_cast<slx::CSelectLanguageDialog*>(&d) != nullptr; },
         nullptr},
        {"information checks", slx::kCommandInfoCheckSettings,
         [](wxDialog& d) { return dynamic_cast<tinet::CInfoCheckSettingsDialog*>(&d) != nullptr; },
         nullptr},
        // The update check runs, here without an address to ask.
        {"online update", slx::kCommandOnlineUpdate, nullptr,
         "No address for update checks is set up. Enter the \"Address of the information "
         "check\" under Settings > Automatic Information."},
    };
    for (const ServiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        int shown = 0;
        // Every dialog is ended with Cancel, whether expected or not, since the command would
        // otherwise stay in the dialog's modal loop and not return.
        const wizardtest::ModalDriver driver([&](wxDialog& dialog) {
            // The first operand guards the second, because calling an empty std::function throws.
            // The result adds 1 for a dialog of the expected type and 0 for another.
            shown += c.isItsDialog && c.isItsDialog(dialog);
            dialog.EndModal(wxID_CANCEL);
        });
        wizard.Command(c.command);
        // An exact count, so a dialog that opens twice fails as well as one that does not open.
        EXPECT_EQ(shown, c.isItsDialog ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(driver.GetMessages(), std::vector<wxString>{c.message});
        } else {
            EXPECT_TRUE(driver.GetMessages().empty());
        }
    }
    // The frame stays: the check asked nobody to close it.
    EXPECT_TRUE(wizard.GetFrame()->IsShown());

    wizard.Command(slx::kCommandProblemReport);
    EXPECT_EQ(wizard.reports, 1);

    wizard.Command(slx::kCommandThemeEditor);
    slx::CThemeFrame* editor = nullptr;
    // The editor is a frame of its own and not a modal dialog, so it is looked for among the
    // top-level windows. Hidden ones are passed over.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<slx::CThemeFrame*>(window); frame && frame->IsShown())
            editor = frame;
    ASSERT_NE(editor, nullptr);
    // It is a separate top-level window, so it is taken down here instead of being left to the
    // tests that follow.
    editor->Destroy();

    wizard.Command(slx::kCommandExit);
    EXPECT_TRUE(wizard.exited);
}

TEST_F(MainMenu, EachLinkCommandOpensItsLinkAndBothSupportEntriesTheSupportLink)
{
    // Set up before the first command, so that the links are recorded from the start.
    const wizardtest::RecordingBrowser browser;
    MenuWindow wizard;
    wizard.Show();
    wxFrame& frame = *wizard.GetFrame();
    // The support link stands in the Internet menu and in the help menu.
    for (const char* menu : {"&Internet", "&?"}) {
        const std::vector<wxString> entries = Entries(MenuTitled(frame, menu));
        EXPECT_EQ(std::count(entries.begin(), entries.end(), "12120 Tormelin Support"), 1) << menu;
    }
    const struct
    {
        int command;
        int kind;
    } links[] = {{12114, CTmlInetManager::kFriend},      {12115, CTmlInetManager::kMyTormelin},
                 {12116, CTmlInetManager::kAdvertising}, {12117, CTmlInetManager::kNewsletter},
                 {12118, CTmlInetManager::kHomepage},    {12119, CTmlInetManager::kProducts},
                 {12120, CTmlInetManager::kSupport}};
    std::vector<std::string> expected;
    // The expected links come from the manager itself. The test thus checks which command leads to
    // which kind of link and leaves the addresses to the manager.
    for (const auto& link : links) {
        wizard.Command(link.command);
        expected.push_back(
            wxutil::ToWx(wizard.Manager()->GetLink(link.kind)->toString()).utf8_string());
    }
    // The support entry of the help menu, as the menu sends it.
    MenuTitled(frame, "&?").SendEvent(slx::kCommandLinkSupport);
    // The help menu repeats the last row's command, so its link is expected twice and the list
    // grows from 7 to 8. The support row therefore has to stay last in the table.
    expected.push_back(expected.back());

    std::vector<std::string> opened;
    for (const auto& launch : browser.Launches(expected.size()))
        opened.insert(opened.end(), launch.begin(), launch.end());
    // Both lists are sorted because the order of the launches is not under test. Sorting keeps
    // duplicates, so the support link still has to be there twice.
    std::sort(opened.begin(), opened.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opened, expected);
}

TEST_F(MainMenu, WithoutTheMakersSiteTheLinkEntriesAreDisabledAndSayWhichSettingToFill)
{
    for (const char* site : {"", "https://www.tormelin.example/", "https://maker-site.net/"}) {
        SCOPED_TRACE(site);
        // Of the three values only the last gives true. The empty one stops at the first
        // character, and the second is an address but must still leave the entries disabled.
        const bool hasSite = *site && wxString(site).Contains("maker-site");
        MenuWindow wizard(site);
        wizard.Show();
        wxFrame& frame = *wizard.GetFrame();
        int links = 0;
        for (const char* title : {"&Internet", "&?"}) {
            for (wxMenuItem* item : MenuTitled(frame, title).GetMenuItems()) {
                // The range ends at the support link, so the online update and the problem report
                // are skipped here and checked after the loop. Separators fall outside the range
                // as well.
                if (item->GetId() < slx::kCommandLinkFirst
                    || item->GetId() > slx::kCommandLinkSupport)
                    continue;
                ++links;
                SCOPED_TRACE(item->GetItemLabelText().utf8_string());
                EXPECT_EQ(item->IsEnabled(), hasSite);
                const wxString tip = slx::GetMenuItemToolTip(*item);
                // The tip has to name the setting exactly when the entry is disabled; an enabled
                // entry must not mention it.
                EXPECT_EQ(tip.Contains("\"MakerSiteAddress\""), !hasSite) << tip;
            }
        }
        // Seven web links in the Internet menu, the support link again in the help menu.
        EXPECT_EQ(links, 8);
        // The online update opens its update page on the same site: the same rule.
        const wxMenuItem* update =
            MenuTitled(frame, "&Internet").FindChildItem(slx::kCommandOnlineUpdate);
        EXPECT_EQ(update->IsEnabled(), hasSite);
        EXPECT_EQ(slx::GetMenuItemToolTip(*update).Contains("\"MakerSiteAddress\""), !hasSite);
        // The problem report has a setting of its own.
        EXPECT_TRUE(MenuTitled(frame, "&?").FindChildItem(slx::kCommandProblemReport)->IsEnabled());
    }
}

// The menu or tool that sends a command is still in use while the handler runs. The test therefore
// checks that the old bars survive until the command has returned, and then that the new ones
// appear.
TEST_F(MainMenu, NewAndOpenFromTheMenuRebuildTheBarOnceTheirCommandReturned)
{
    const ScratchFolder folder;
    const std::string file = folder / "menus.slxprj";
    MenuWindow wizard;
    wizardtest::DesignTheJewelCase(wizard);
    wizard.Show();
    wxFrame& frame = *wizard.GetFrame();
    // Writes the file that the two open steps choose later.
    ASSERT_TRUE(wizard.SaveProjectTo(wxFileName(wxString::FromUTF8(file))));
    const std::vector<wxString> targetBar{"&File", "&Paper formats", "&Settings", "&Internet",
                                          "&?"};
    const std::vector<wxString> designBar{"&File",    "&Edit",     "&View",     "Inser&t",
                                          "Ele&ment", "&Settings", "&Internet", "&?"};

    const struct
    {
        const char* name;
        int command;
        std::vector<ScriptedDialogs::Step> dialogs;
        // Chooses the sender: the tool bar's click when true, the File menu's entry when false.
        bool fromToolBar;
    } steps[] = {
        {"new", slx::kCommandNewProject, {}, false},
        {"new from the tool bar", slx::kCommandNewProject, {}, true},
        {"open from the tool bar", slx::kCommandOpen, {{"open", wxID_OK, file}}, true},
        {"open", slx::kCommandOpen, {{"open", wxID_OK, file}}, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(wizard.SetPage(-1, false));
        // The step before left a new or a reopened project, so the jewel case is designed again to
        // make page 2 a design page.
        wizardtest::DesignTheJewelCase(wizard);
        ASSERT_TRUE(wizard.SetPage(2, false));
        ASSERT_EQ(MenuTitles(frame), designBar);
        // Kept to tell by identity whether the frame still has the same bar; equal titles would
        // not show a replacement.
        wxMenuBar* running = frame.GetMenuBar();
        wxToolBar& tools = *wizard.GetToolBar();
        const wxToolBarToolBase* clicked = tools.FindById(step.command);
        const size_t designTools = tools.GetToolsCount();
        {
            const ScriptedDialogs answers(step.dialogs);
            // As the menu or the tool bar sends it: the handler runs under the bar that holds
            // the entry or the tool.
            if (step.fromToolBar)
                tools.OnLeftClick(step.command, false);
            else
                running->GetMenu(0)->SendEvent(step.command);
        }
        // The page has already changed here while the bars have not: the next three checks want
        // the same menu bar, the same tool object and the design page's number of tools.
        EXPECT_EQ(wizard.GetCurrentPageIndex(), 0);
        EXPECT_EQ(frame.GetMenuBar(), running);
        EXPECT_EQ(tools.FindById(step.command), clicked);
        EXPECT_EQ(tools.GetToolsCount(), designTools);
        EXPECT_TRUE(testsupport::WaitFor("the bars of the first page",
                                         [&] { return frame.GetMenuBar() != running; }));
        EXPECT_EQ(MenuTitles(frame), targetBar);
        EXPECT_EQ(ShortcutCommand(frame, wxACCEL_NORMAL, WXK_F1), slx::kCommandHelp);
        // The tool bar reference from before the command still serves: the bar stays and its tools
        // are exchanged, down to the three of the controller and the separator.
        EXPECT_EQ(tools.GetToolsCount(), 4u);
    }
    // Opened from its file: save as is offered.
    EXPECT_TRUE(frame.GetMenuBar()->FindItem(slx::kCommandSaveAs)->IsEnabled());
}

/// Answers the Open dialog with a path and runs the event loop under each message box for a
/// while, as the box's own loop does (events, idle work, queued calls), before answering OK.
class BoxWithItsLoop : public wxModalDialogHook
{
public:
    // The hook is active from construction to destruction, so its scope must enclose the command
    // whose dialogs it answers.
    BoxWithItsLoop(const std::string& path, std::function<void()> underBox)
        : m_path(wxString::FromUTF8(path)), m_underBox(std::move(underBox))
    {
        Register();
    }
    ~BoxWithItsLoop() override { Unregister(); }

    // Counts the dialogs other than file choosers.
    int boxes = 0;

protected:
    // Returning something other than wxID_NONE tells wxWidgets not to show the dialog and to take
    // the value as its answer. No real box has to be closed this way.
    int Enter(wxDialog* dialog) override
    {
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
            // The chooser takes the path over with a delay, so the hook waits until it reads back
            // the same path. The caller asks for it as soon as OK is returned.
            files->SetPath(m_path);
            EXPECT_TRUE(testsupport::WaitFor("the file chooser to take the path",
                                             [&] { return files->GetPath() == m_path; }));
            return wxID_OK;
        }
        ++boxes;
        // What was queued before the box has run under it.
        EXPECT_TRUE(testsupport::InputHandled());
        // Called while the command is still waiting for its answer, so the callback sees the
        // window as it is under the box.
        m_underBox();
        return wxID_OK;
    }
    // The base class demands it. Dialogs are answered in Enter, which leaves nothing to do here.
    void Exit(wxDialog*) override {}

private:
    wxString m_path;
    std::function<void()> m_underBox;
};

// The page comes back before the box saying that the file is no project, and the bars wait
// for the command to end: nothing keeps queuing itself while the box's loop runs, and the
// program goes on afterwards.
TEST_F(MainMenu, AFileThatIsNoProjectIsReportedOverThePageAndTheBarsFollowOnce)
{
    const ScratchFolder folder;
    const std::string song = folder / "song.mp3";
    // 2000 equal bytes, which form no project whatever the file's name says.
    testsupport::WriteFile(song, std::string(2000, '\x55'));
    MenuWindow wizard;
    wizardtest::DesignTheJewelCase(wizard);
    wizard.Show();
    wxFrame& frame = *wizard.GetFrame();
    ASSERT_TRUE(wizard.SetPage(2, false));
    wxMenuBar* running = frame.GetMenuBar();
    // Start values that fail the checks below, so a callback that is not called cannot pass for a
    // good result.
    int pageUnderBox = -1;
    bool sameBarUnderBox = false;
    {
        const BoxWithItsLoop answers(song, [&] {
            pageUnderBox = wizard.GetCurrentPageIndex();
            sameBarUnderBox = frame.GetMenuBar() == running;
        });
        running->GetMenu(0)->SendEvent(slx::kCommandOpen);
        EXPECT_EQ(answers.boxes, 1);
    }
    EXPECT_EQ(pageUnderBox, 2);
    EXPECT_TRUE(sameBarUnderBox);
    // The page is the same as before the command, yet its bars are built anew. The pointer shows
    // that, since the titles stay equal.
    EXPECT_TRUE(testsupport::WaitFor("the bars to follow the page",
                                     [&] { return frame.GetMenuBar() != running; }));
    EXPECT_EQ(MenuTitles(frame),
              (std::vector<wxString>{"&File", "&Edit", "&View", "Inser&t", "Ele&ment", "&Settings",
                                     "&Internet", "&?"}));
    EXPECT_EQ(ShortcutCommand(frame, wxACCEL_NORMAL, WXK_F1), slx::kCommandHelp);
    // The next command runs: New leads to the first page and its bars.
    frame.GetMenuBar()->GetMenu(0)->SendEvent(slx::kCommandNewProject);
    // Here the number of titles tells the bars apart: eight on a design page, five on the first
    // page.
    EXPECT_TRUE(testsupport::WaitFor("the bars of the first page",
                                     [&] { return MenuTitles(frame).size() == 5; }));
    EXPECT_EQ(wizard.GetCurrentPageIndex(), 0);
    EXPECT_EQ(MenuTitles(frame),
              (std::vector<wxString>{"&File", "&Paper formats", "&Settings", "&Internet", "&?"}));
}

TEST_F(MainMenu, SaveAsIsEnabledExactlyWhenTheProjectHasAFile)
{
    const ScratchFolder folder;
    MenuWindow wizard;
    wizardtest::DesignTheJewelCase(wizard);
    wizard.Show();
    wxFrame& frame = *wizard.GetFrame();
    // Asks the frame for its menu bar at each call, because a page change may have put another one
    // in place.
    auto saveAs = [&] { return frame.GetMenuBar()->FindItem(slx::kCommandSaveAs)->IsEnabled(); };
    EXPECT_FALSE(saveAs());
    // Save of an unnamed project asks for a file; cancelled, nothing is saved.
    {
        const ScriptedDialogs answers({{"save", wxID_CANCEL}});
        wizard.Command(slx::kCommandSave);
    }
    EXPECT_TRUE(wizard.GetProject()->GetFileName().empty());
    {
        // Sent straight to the frame, so the command runs although its entry is disabled. It asks
        // for a file as well and is cancelled.
        const ScriptedDialogs answers({{"save", wxID_CANCEL}});
        wizard.Command(slx::kCommandSaveAs);
    }
    // Saved, it is offered at once, and on the other pages.
    ASSERT_TRUE(wizard.SaveProjectTo(wxFileName(wxString::FromUTF8(folder / "named.slxprj"))));
    EXPECT_TRUE(saveAs());
    ASSERT_TRUE(wizard.SetPage(1, false));
    EXPECT_TRUE(saveAs());
    // A named project is saved in place.
    wizard.SetModified(true);
    {
        // With a file name known, saving must not ask for one, so no answer is scripted.
        const ScriptedDialogs none({});
        wizard.Command(slx::kCommandSave);
    }
    // The cleared mark shows that the save took place, since the project was marked as modified
    // just before.
    EXPECT_FALSE(wizard.GetProject()->IsModified());
}

/// The frame's pixels with its menu bar, tool bar and any menu dropped over it.
bool SaveFrameShot(wxFrame& frame, const char* name)
{
    // The menu bar and the tool bar lie partly outside the client area: the screen is read.
    const wxRect rect = frame.GetScreenRect();
    wxBitmap shot(rect.width, rect.height);
    {
        // The inner scope ends the memory DC before the bitmap is saved; a bitmap still selected
        // into a DC is not free for other use.
        wxScreenDC screen;
        wxMemoryDC dc(shot);
        // The frame's position on the screen is the source's origin, so the frame's top left
        // corner lands at 0,0 of the picture.
        dc.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    return shot.SaveFile(wxString(SCREENSHOT_DIR) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

TEST_F(MainMenu, Screenshot)
{
    MenuWindow wizard;
    wizardtest::DesignTheJewelCase(wizard);
    wizard.Show();
    ASSERT_TRUE(wizard.SetPage(2, false));
    wxFrame& frame = *wizard.GetFrame();
    // A fixed size keeps the picture comparable from run to run. The event loop below gives the
    // window time to be resized and painted.
    frame.SetSize(900, 640);
    testsupport::RunEventLoop(400);
    EXPECT_TRUE(SaveFrameShot(frame, "main-menu"));

    // The File menu, opened as the user does.
    const wxPoint file = frame.GetScreenRect().GetTopLeft() + wxPoint(18, 12);
    wxUIActionSimulator mouse;
    mouse.MouseMove(file);
    mouse.MouseClick();
    testsupport::RunEventLoop(600);
    // The dropped menu is a window of its own depth: the X server's own picture is taken.
    const wxRect rect = frame.GetScreenRect();
    // Relies on the import tool of ImageMagick and on an X display. The crop is written as width x
    // height + x + y, so a frame of 900 by 640 at the screen's corner reads 900x640+0+0.
    const wxString command =
        wxString::Format("import -window root -crop %dx%d+%d+%d +repage %s/main-menu-file.png",
                         rect.width, rect.height, rect.x, rect.y, SCREENSHOT_DIR);
    // The synchronous call waits for the tool and returns its exit code, or -1 when it could not
    // be started, so a missing tool fails the test too.
    EXPECT_EQ(wxExecute(command, wxEXEC_SYNC), 0) << command;
    // Closes the dropped menu before the window goes away at the end of the test.
    mouse.Char(WXK_ESCAPE);
    testsupport::RunEventLoop(200);
}

} // namespace
