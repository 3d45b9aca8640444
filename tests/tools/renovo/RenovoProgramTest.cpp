// renovo.exe from outside, in a program folder of its own against the local update site: driven
// hidden ("/Q") through its three pages to an installed update and its report, its boxes when the
// check ends early, and "/U" signalling a running updater's window.
#include "tests/tools/common/CRemoteList.h"
#include "tests/tools/common/ToolTestSupport.h"
#include "tests/tools/renovo/SiteSupport.h"
#include "tests/windows/WinTest.h"
#include "tools/common/CRegistryKey.h"
#include "tools/common/CSharedGlobals.h"
#include "tools/renovo/RenovoTexts.h"

#include <windows.h>
#include <commctrl.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr const wchar_t* kProductKey = L"Software\\Pendravel\\Quenthalix";
constexpr const wchar_t* kSettingsKey = L"Software\\Pendravel\\Quenthalix\\Settings";
constexpr const wchar_t* kCaption = L"Pendravel Quenthalix Live Update Version: 1.0";
/// Every box of the tools: the company and the program.
constexpr const wchar_t* kBoxCaption = L"Pendravel Quenthalix";
constexpr UINT kRenovoSignal = WM_USER + 2;

std::wstring ascii(const std::string& bytes)
{
    return std::wstring(bytes.begin(), bytes.end());
}

/// The address of the index, the key and the loopback server, set while a test runs.
struct UpdaterSettings
{
    /// No address stored when `indexUrl` is empty.
    explicit UpdaterSettings(const std::wstring& indexUrl, bool withKey = true)
    {
        qv::CRegistryKey product = qv::CRegistryKey::create(HKEY_CURRENT_USER, kProductKey);
        if (indexUrl.empty())
            product.deleteValue(L"LiveUpdateURL");
        else
            product.writeString(L"LiveUpdateURL", indexUrl);
        qv::CRegistryKey settings = qv::CRegistryKey::create(HKEY_LOCAL_MACHINE, kSettingsKey);
        if (withKey) {
            settings.writeString(
                L"UpdatePublicKey",
                ascii(tooltest::readFile(renovotest::sitePath(L"keys\\index.pub"))));
        }
        settings.writeString(L"UpdateLoopbackServer", renovotest::server());
    }
    ~UpdaterSettings()
    {
        qv::CRegistryKey::open(HKEY_CURRENT_USER, kProductKey, KEY_WRITE)
            .deleteValue(L"LiveUpdateURL");
        qv::CRegistryKey::deleteTree(HKEY_LOCAL_MACHINE, kSettingsKey);
    }
    UpdaterSettings(const UpdaterSettings&) = delete;
    UpdaterSettings& operator=(const UpdaterSettings&) = delete;
};

/// The updater with its libraries and texts, the installed files of the site and a stand-in for
/// the product's program, in a folder of their own.
struct UpdaterFolder
{
    tooltest::CTempFolder folder;

    explicit UpdaterFolder(bool withTexts = true)
    {
        tooltest::copyFromBuild(folder.path(), {L"renovo.exe", L"assistix.dll", L"lingvar.dll"});
        if (withTexts) {
            CreateDirectoryW((folder.path() + L"Lang").c_str(), nullptr);
            tooltest::copyFromBuild(folder.path(), {L"Lang\\renovo.EN.lng"});
        }
        CreateDirectoryW((folder.path() + L"bin").c_str(), nullptr);
        for (const std::wstring file : {L"bin\\tool.dll", L"readme.txt"})
            tooltest::writeFile(path(file),
                                tooltest::readFile(renovotest::sitePath(L"installed\\" + file)));
        CopyFileW((tooltest::buildFolder() + L"renovo_fake_program.exe").c_str(),
                  path(L"quenthalix.exe").c_str(), FALSE);
    }
    std::wstring path(std::wstring_view relative) const
    {
        return folder.path() + std::wstring(relative);
    }
    tooltest::CChildProcess start(const std::wstring& arguments) const
    {
        return tooltest::CChildProcess(path(L"renovo.exe"), arguments, folder.path());
    }
    /// Gives each key of `texts` in the language file the text beside it.
    void replaceTexts(std::initializer_list<std::pair<std::string, std::string>> texts) const
    {
        const std::wstring language = path(L"Lang\\renovo.EN.lng");
        std::string file = tooltest::readFile(language);
        for (const auto& [key, text] : texts) {
            const size_t at = file.find(key + "=");
            WT_REQUIRE(at != std::string::npos);
            const size_t start = at + key.size() + 1;
            file.replace(start, file.find_first_of("\r\n", start) - start, text);
        }
        tooltest::writeFile(language, file);
    }
};

struct ChildText
{
    std::wstring_view text;
    bool prefix = false;
    HWND found = nullptr;
};

BOOL CALLBACK findChildWithText(HWND window, LPARAM parameter)
{
    auto& wanted = *reinterpret_cast<ChildText*>(parameter);
    const std::wstring text = tooltest::windowText(window);
    if (wanted.prefix ? !text.starts_with(wanted.text) : text != wanted.text)
        return TRUE;
    wanted.found = window;
    return FALSE;
}

HWND childWithText(HWND parent, std::wstring_view text, bool prefix = false)
{
    ChildText search{text, prefix};
    EnumChildWindows(parent, &findChildWithText, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

/// As a click on one of the form's buttons (the form may be hidden).
void click(HWND form, HWND button)
{
    PostMessageW(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

/// The updater's main window, shown or not, once it is created (its caption tells the version).
HWND waitForForm(const tooltest::CChildProcess& renovo)
{
    HWND form = nullptr;
    tooltest::waitUntil([&] {
        const std::vector<HWND> forms = renovo.windows(L"QvForm");
        form = forms.empty() ? nullptr : forms.front();
        return form != nullptr && tooltest::windowText(form) == kCaption;
    });
    return form;
}

bool fileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

/// The updater's window with its Next button and its list of updates.
struct UpdaterWindow
{
    HWND form = nullptr;
    HWND next = nullptr;
    HWND list = nullptr;
};

/// Clicks Next on the updater's first page and waits until the check listed `count` updates;
/// null handles when it did not.
UpdaterWindow listUpdates(const tooltest::CChildProcess& renovo, int count)
{
    UpdaterWindow window;
    window.form = waitForForm(renovo);
    if (window.form == nullptr)
        return {};
    window.next = childWithText(window.form, L"Next >");
    window.list = tooltest::findChild(window.form, WC_LISTVIEWW);
    if (window.next == nullptr || window.list == nullptr)
        return {};
    click(window.form, window.next);
    if (!tooltest::waitUntil([&] {
            return ListView_GetItemCount(window.list) == count && IsWindowEnabled(window.next);
        }))
        return {};
    return window;
}

/// The updater's final report as it was shown, then closed with its OK button.
struct ShownReport
{
    std::wstring summary;
    std::wstring details;
    RECT window{};
    RECT ok{};
    /// The work area of the screen the report lies on.
    RECT screen{};
    /// Whether the details hold more lines than they show.
    bool scrolls = false;
};

/// The text an edit control of another process holds: GetWindowText gives only its caption.
std::wstring editText(HWND edit)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 5000, &copied))
        return {};
    text.resize(copied);
    return text;
}

ShownReport answerReport(const tooltest::CChildProcess& renovo)
{
    ShownReport report;
    HWND window = nullptr;
    HWND details = nullptr;
    tooltest::waitUntil([&] {
        for (const HWND form : renovo.windows(L"QvForm", true)) {
            if (tooltest::windowText(form) == kBoxCaption)
                window = form;
        }
        details = window != nullptr ? tooltest::findChild(window, L"Edit") : nullptr;
        return details != nullptr && !editText(details).empty();
    });
    if (details == nullptr)
        return report;
    const HWND summary = childWithText(window, L"Live Update has finished.", true);
    report.summary = summary != nullptr ? tooltest::windowText(summary) : std::wstring();
    report.details = editText(details);
    GetWindowRect(window, &report.window);
    const HWND ok = childWithText(window, L"OK");
    if (ok != nullptr)
        GetWindowRect(ok, &report.ok);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    report.screen = monitor.rcWork;
    // Scrolled down as far as it goes, it shows a later first line when it holds more lines
    // than it shows.
    SendMessageW(details, EM_LINESCROLL, 0, 100000);
    report.scrolls = SendMessageW(details, EM_GETFIRSTVISIBLELINE, 0, 0) > 0;
    if (ok != nullptr)
        click(window, ok);
    return report;
}

bool inside(const RECT& part, const RECT& whole)
{
    return part.left >= whole.left && part.top >= whole.top && part.right <= whole.right
        && part.bottom <= whole.bottom && part.right > part.left && part.bottom > part.top;
}

/// Clicks Next on the list page and waits for the finish page with its enabled Finish button.
bool downloadToFinishPage(HWND form, HWND next)
{
    click(form, next);
    return tooltest::waitUntil(
        [&] { return tooltest::windowText(next) == L"Finish" && IsWindowEnabled(next); });
}

/// The window of the updater's thread that has the keyboard focus; null when none has.
HWND focusedWindow(HWND form)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

/// A key pressed while the updater's window is active: it goes to the window with the focus.
void pressKey(HWND form, WPARAM virtualKey)
{
    const HWND target = focusedWindow(form);
    PostMessageW(target != nullptr ? target : form, WM_KEYDOWN, virtualKey, 0);
    PostMessageW(target != nullptr ? target : form, WM_KEYUP, virtualKey, 0);
}

WT_TEST(ProgramInstallsAnUpdateWhileHidden)
{
    const UpdaterFolder folder;
    const UpdaterSettings settings(renovotest::indexUrl(L"good"));
    tooltest::CChildProcess renovo = folder.start(L"/Q");
    // Check: the two outdated entries are listed and checked.
    const auto [form, next, list] = listUpdates(renovo, 2);
    WT_REQUIRE(form != nullptr);
    WT_CHECK_EQ(tooltest::windowText(form), std::wstring(kCaption));
    WT_CHECK(!IsWindowVisible(form));
    for (int row = 0; row < 2; ++row)
        WT_CHECK(ListView_GetCheckState(list, row) != 0);
    // Next is enabled exactly while an item is checked (the keyboard toggles the focused item's box).
    const auto key = [&](WPARAM virtualKey) {
        PostMessageW(list, WM_KEYDOWN, virtualKey, 0);
        PostMessageW(list, WM_KEYUP, virtualKey, 0);
    };
    key(VK_SPACE);
    WT_CHECK(tooltest::waitUntil([&] { return ListView_GetCheckState(list, 0) == 0; }, 5000));
    WT_CHECK(IsWindowEnabled(next));
    key(VK_DOWN);
    key(VK_SPACE);
    WT_CHECK(tooltest::waitUntil([&] { return !IsWindowEnabled(next); }, 5000));
    key(VK_SPACE);
    WT_CHECK(tooltest::waitUntil([&] { return IsWindowEnabled(next) != FALSE; }, 5000));
    key(VK_UP);
    key(VK_SPACE);
    WT_CHECK(tooltest::waitUntil([&] { return ListView_GetCheckState(list, 0) != 0; }, 5000));

    // Download: the finish page's button, and words that name it.
    WT_REQUIRE(downloadToFinishPage(form, next));
    WT_CHECK(childWithText(form,
                           L"All the selected updates were downloaded and are ready to be "
                           L"installed.")
             != nullptr);
    WT_CHECK(childWithText(form, L"Click Finish to set up the new updates") != nullptr);

    // Install: the report, then the programs are started and the window closes.
    click(form, next);
    const ShownReport report = answerReport(renovo);
    WT_CHECK_EQ(report.summary, std::wstring(L"Live Update has finished."));
    WT_CHECK_EQ(report.details,
                std::wstring(L"Installed updates: \r\n\r\nTool\r\nHelper\r\n\r\n"
                             L"Updates that could not be installed: \r\n\r\n(none)\r\n\r\n"
                             L"Thank you for using Live Update."));
    WT_CHECK(!report.scrolls);
    WT_REQUIRE(renovo.waitForExit());
    WT_CHECK_EQ(renovo.exitCode(), 0ul);
    WT_CHECK(tooltest::readFile(folder.path(L"bin\\tool.dll"))
             == tooltest::readFile(renovotest::sitePath(L"src\\tool.dll")));
    // The entry marked "execute" and the product's program, each by its full path.
    for (const wchar_t* program : {L"helper.exe", L"quenthalix.exe"}) {
        WT_TRACE(wintest::utf8(program));
        const std::wstring marker = folder.path(program) + L".started";
        const std::wstring expected = L"\"" + folder.path(program) + L"\"";
        const auto startedWith = [&] {
            const std::string started = tooltest::readFile(marker);
            return std::wstring(reinterpret_cast<const wchar_t*>(started.data()),
                                started.size() / 2);
        };
        // The program creates its marker before it writes its command line into it.
        WT_CHECK(
            tooltest::waitUntil([&] { return fileExists(marker) && startedWith() == expected; }));
        WT_CHECK(startedWith() == expected);
    }
    // Downloads and extracted files are gone; the folder stays.
    WT_CHECK(fileExists(folder.path(L"Update")));
    WT_CHECK(!fileExists(folder.path(L"Update\\renovo.ini")));
    WT_CHECK(!fileExists(folder.path(L"Update\\tool.zip")));
    WT_CHECK(!fileExists(folder.path(L"Update\\tool.dll")));
}

WT_TEST(ProgramShowsWhyTheCheckEndsAndCloses)
{
    struct Case
    {
        const wchar_t* index;
        const wchar_t* text;
        bool withTexts = true;
        /// A language file of other words for the reasons of an index that cannot be read.
        bool otherWords = false;
    };
    const Case cases[] = {
        {L"badsig",
         L"Live Update could not check for updates:\r\n\r\n"
         L"The update index is refused: The signature does not match"},
        {L"empty", L"There are no updates available."},
        // Signed but unreadable: a failed check, not a new version of the program.
        {L"toomany",
         L"Live Update could not check for updates:\r\n\r\n"
         L"The update index cannot be read: The update index lists 10000 entries"},
        {L"html",
         L"Live Update could not check for updates:\r\n\r\n"
         L"The update index cannot be read: The text has no [General] section"},
        {L"noversion", L"A new version of Pendravel Quenthalix is available."},
        {L"uptodate", L"There are no updates available."},
        // Answered No: nothing is opened.
        {L"newversion", L"A new version of Pendravel Quenthalix is available."},
        // Without the language folder: the built-in texts.
        {L"badsig",
         L"Live Update could not check for updates:\r\n\r\n"
         L"The update index is refused: The signature does not match",
         false},
        {L"uptodate", L"There are no updates available.", false},
        // Why the index cannot be read is told in the language file's words, as the rest is.
        {L"html", L"Keine Suche:\r\n\r\nIndex unlesbar (kein [General])", true, true},
        {L"toomany", L"Keine Suche:\r\n\r\nIndex unlesbar (10000 > 1000)", true, true},
    };
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.index) + (test.withTexts ? "" : " without texts")
                 + (test.otherWords ? " in other words" : ""));
        const UpdaterFolder folder(test.withTexts);
        if (test.otherWords)
            folder.replaceTexts({{"uLiveUpdate005", "Keine Suche:\\n\\n%s"},
                                 {"uLiveUpdate030", "Index unlesbar (%s)"},
                                 {"uLiveUpdate031", "kein [General]"},
                                 {"uLiveUpdate032", "%d > %d"}});
        const UpdaterSettings settings(renovotest::indexUrl(test.index));
        tooltest::CChildProcess renovo = folder.start(L"/Q");
        const HWND form = waitForForm(renovo);
        WT_REQUIRE(form != nullptr);
        click(form, childWithText(form, L"Next >"));
        const tooltest::ShownMessageBox box = renovo.answerMessageBox();
        WT_TRACE(wintest::utf8(box.text));
        WT_CHECK(box.text.find(test.text) == 0);
        WT_CHECK(renovo.waitForExit());
        WT_CHECK(tooltest::readFile(folder.path(L"bin\\tool.dll"))
                 == tooltest::readFile(renovotest::sitePath(L"installed\\bin\\tool.dll")));
    }
}

// Every text of the language file is built in as the file gives it: without its language folder
// the updater shows the same texts.
WT_TEST(EveryTextOfTheLanguageFileIsBuiltIn)
{
    const std::string file = tooltest::readFile(tooltest::buildFolder() + L"Lang\\renovo.EN.lng");
    size_t count = 0;
    for (size_t start = 0, end; start < file.size(); start = end + 1) {
        end = file.find('\n', start);
        if (end == std::string::npos)
            end = file.size();
        std::string line = file.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == ';' || line[0] == '[' || equals == std::string::npos)
            continue;
        const std::wstring key(line.begin(), line.begin() + std::ptrdiff_t(equals));
        std::wstring text(line.begin() + std::ptrdiff_t(equals) + 1, line.end());
        for (size_t at; (at = text.find(L"\\n")) != std::wstring::npos;)
            text.replace(at, 2, L"\r\n");
        WT_TRACE(wintest::utf8(key));
        WT_CHECK(qv::defaultText(key, renovo::defaultTexts()) == text);
        ++count;
    }
    WT_CHECK_EQ(count, renovo::defaultTexts().size());
}

WT_TEST(ProgramWithoutAnUpdateServerSaysHowToSetOneAndDoesNotCheck)
{
    struct Case
    {
        const char* name;
        bool address;
        bool key;
    };
    // Without an address the built-in one is a placeholder.
    const Case cases[] = {
        {"no address", false, true}, {"no key", true, false}, {"neither", false, false}};
    for (const Case& test : cases) {
        WT_TRACE(test.name);
        const UpdaterFolder folder;
        const UpdaterSettings settings(test.address ? renovotest::indexUrl(L"uptodate") : L"",
                                       test.key);
        tooltest::CChildProcess renovo = folder.start(L"");
        const HWND form = waitForForm(renovo);
        WT_REQUIRE(form != nullptr);
        // The caption is set first; the page's text and buttons follow once the settings are
        // read.
        HWND welcome = nullptr;
        tooltest::waitUntil([&] {
            welcome = childWithText(form, L"No update server is configured", true);
            const HWND button = childWithText(form, L"Next >");
            return welcome != nullptr && button != nullptr && !IsWindowEnabled(button);
        });
        WT_REQUIRE(welcome != nullptr);
        const std::wstring text = tooltest::windowText(welcome);
        WT_CHECK(text.find(L"LiveUpdateURL") != std::wstring::npos);
        WT_CHECK(text.find(L"UpdatePublicKey") != std::wstring::npos);
        const HWND next = childWithText(form, L"Next >");
        WT_REQUIRE(next != nullptr);
        WT_CHECK(!IsWindowEnabled(next));
        // A click that reaches the window anyway checks nothing: the close after it ends the program.
        click(form, next);
        PostMessageW(form, WM_CLOSE, 0, 0);
        WT_CHECK(renovo.waitForExit());
        WT_CHECK_EQ(renovo.exitCode(), 0ul);
    }
}

WT_TEST(ProgramStopsADownloadWhenCloseIsConfirmed)
{
    const UpdaterFolder folder;
    const UpdaterSettings settings(renovotest::indexUrl(L"slow"));
    tooltest::CChildProcess renovo = folder.start(L"/Q");
    const auto [form, next, list] = listUpdates(renovo, 2);
    WT_REQUIRE(form != nullptr);
    click(form, next);
    // The helper's package takes minutes at this pace; Close asks while it arrives.
    WT_REQUIRE(tooltest::waitUntil([&] { return !IsWindowEnabled(next); }));
    click(form, childWithText(form, L"Close"));
    const HWND question = renovo.waitForWindow(L"#32770");
    WT_REQUIRE(question != nullptr);
    WT_REQUIRE(tooltest::waitUntil([&] { return GetDlgItem(question, IDYES) != nullptr; }, 5000));
    PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(question, IDYES)));
    // The stop closes the window at once, without a report and without installing anything.
    WT_CHECK(renovo.waitForExit(5000));
    WT_CHECK(tooltest::readFile(folder.path(L"bin\\tool.dll"))
             == tooltest::readFile(renovotest::sitePath(L"installed\\bin\\tool.dll")));
    WT_CHECK(!fileExists(folder.path(L"helper.exe")));
    WT_CHECK(!fileExists(folder.path(L"quenthalix.exe.started")));
}

WT_TEST(ProgramRefusesUnsafeEntriesAtOnceAndSaysHowManyUpdatesFailed)
{
    const UpdaterFolder folder;
    const UpdaterSettings settings(renovotest::indexUrl(L"partly"));
    tooltest::CChildProcess renovo = folder.start(L"/Q");
    // The entry whose file lies outside the program folder is refused as the index is read:
    // no box to tick, the reason when it is selected. The others wait, ticked, with their sizes.
    const auto [form, next, listWindow] = listUpdates(renovo, 3);
    WT_REQUIRE(form != nullptr);
    const tooltest::CRemoteList list(listWindow);
    WT_REQUIRE(list.ready());
    const int outside = list.find(L"Outside");
    WT_REQUIRE(outside >= 0);
    WT_CHECK(!list.hasCheckBox(outside));
    WT_CHECK_EQ(list.text(outside, 1), std::wstring(L"Refused"));
    for (const wchar_t* name : {L"Tool", L"Gone"}) {
        WT_TRACE(wintest::utf8(name));
        WT_CHECK(list.checked(list.find(name)));
        WT_CHECK(list.text(list.find(name), 1).ends_with(L" KB"));
    }
    list.select(outside);
    HWND reason = nullptr;
    WT_CHECK(tooltest::waitUntil([&] {
        reason = childWithText(form, L"This update is refused: ", true);
        return reason != nullptr;
    }));
    if (reason != nullptr)
        WT_CHECK(tooltest::windowText(reason).find(L"..\\outside.dat") != std::wstring::npos);

    // One of the two packages is missing on the server: the finish page says so.
    WT_REQUIRE(downloadToFinishPage(form, next));
    WT_CHECK(childWithText(form, L"1 of the 2 selected updates could not be downloaded.", true)
             != nullptr);
    WT_CHECK(childWithText(form, L"All the selected updates were downloaded", true) == nullptr);
    WT_CHECK_EQ(list.text(list.find(L"Gone"), 1), std::wstring(L"Failed"));

    click(form, next);
    const ShownReport report = answerReport(renovo);
    WT_TRACE(wintest::utf8(report.details));
    WT_CHECK_EQ(report.summary,
                std::wstring(L"Live Update has finished.\r\n"
                             L"1 of the 2 updates could not be installed."));
    WT_CHECK(report.details.starts_with(L"Installed updates: \r\n\r\nTool\r\n"));
    WT_CHECK(report.details.find(L"\r\nGone: ") != std::wstring::npos);
    WT_REQUIRE(renovo.waitForExit());
    WT_CHECK(tooltest::readFile(folder.path(L"bin\\tool.dll"))
             == tooltest::readFile(renovotest::sitePath(L"src\\tool.dll")));
    WT_CHECK(!fileExists(folder.folder.path() + L"..\\outside.dat"));
    // The package's folder went with the rest of what was unpacked.
    WT_CHECK(!fileExists(folder.path(L"Update\\sub")));
    WT_CHECK(!fileExists(folder.path(L"Update\\tool.zip")));
}

/// Lists `count` updates and downloads them: the finish page, once Finish has the focus; null
/// handles when it does not come.
UpdaterWindow finishPage(const tooltest::CChildProcess& renovo, int count)
{
    const UpdaterWindow window = listUpdates(renovo, count);
    if (window.form == nullptr || !downloadToFinishPage(window.form, window.next)
        || !tooltest::waitUntil([&] { return focusedWindow(window.form) == window.next; }, 5000))
        return {};
    return window;
}

// The finish page answers the keys as the other pages do: Finish has the focus, Tab goes round
// its controls, Space ticks the box, Return finishes, Escape closes; its words fit one update.
WT_TEST(ProgramFinishPageAnswersTheKeys)
{
    {
        WT_TRACE("Tab, Space, Return");
        const UpdaterFolder folder;
        const UpdaterSettings settings(renovotest::indexUrl(L"onemissing"));
        tooltest::CChildProcess renovo = folder.start(L"");
        const auto [form, next, list] = finishPage(renovo, 1);
        WT_REQUIRE(form != nullptr);
        const HWND info = childWithText(form,
                                        L"The selected update could not be downloaded. "
                                        L"Click Finish to see why.");
        WT_CHECK(info != nullptr && IsWindowVisible(info));
        const HWND hint = childWithText(form, L"Click Finish to set up the new updates");
        WT_CHECK(hint == nullptr || !IsWindowVisible(hint));
        const HWND close = childWithText(form, L"Close");
        const HWND run =
            childWithText(form, L"Start Pendravel Quenthalix after the update is done");
        WT_REQUIRE(run != nullptr);
        pressKey(form, VK_TAB);
        WT_CHECK(tooltest::waitUntil([&] { return focusedWindow(form) == close; }, 5000));
        pressKey(form, VK_TAB);
        WT_CHECK(tooltest::waitUntil([&] { return focusedWindow(form) == run; }, 5000));
        pressKey(form, VK_SPACE);
        WT_CHECK(tooltest::waitUntil(
            [&] { return SendMessageW(run, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }, 5000));
        pressKey(form, VK_RETURN);
        const ShownReport report = answerReport(renovo);
        WT_CHECK_EQ(report.summary,
                    std::wstring(L"Live Update has finished.\r\n"
                                 L"The update could not be installed."));
        WT_CHECK(renovo.waitForExit());
        WT_CHECK(!fileExists(folder.path(L"quenthalix.exe.started")));
    }
    {
        WT_TRACE("Escape");
        const UpdaterFolder folder;
        const UpdaterSettings settings(renovotest::indexUrl(L"good"));
        tooltest::CChildProcess renovo = folder.start(L"");
        const auto [form, next, list] = finishPage(renovo, 2);
        WT_REQUIRE(form != nullptr);
        pressKey(form, VK_ESCAPE);
        WT_CHECK(renovo.waitForExit());
        WT_CHECK(tooltest::readFile(folder.path(L"bin\\tool.dll"))
                 == tooltest::readFile(renovotest::sitePath(L"installed\\bin\\tool.dll")));
    }
}

// A hundred failed updates fill more than a screen: the report stays on it, its OK too, and
// the failures scroll under the summary line.
WT_TEST(ProgramReportOfManyFailuresStaysOnTheScreen)
{
    const UpdaterFolder folder;
    const UpdaterSettings settings(renovotest::indexUrl(L"allmissing"));
    // Shown, so that the report is placed over the updater's window as a user sees it.
    tooltest::CChildProcess renovo = folder.start(L"");
    const auto [form, next, list] = listUpdates(renovo, 100);
    WT_REQUIRE(form != nullptr);
    WT_REQUIRE(downloadToFinishPage(form, next));
    click(form, next);
    const ShownReport report = answerReport(renovo);
    WT_TRACE(wintest::utf8(report.details));
    WT_CHECK_EQ(report.summary,
                std::wstring(L"Live Update has finished.\r\n"
                             L"None of the 100 updates could be installed."));
    for (const wchar_t* name : {L"\r\nMissing 00: ", L"\r\nMissing 99: "})
        WT_CHECK(report.details.find(name) != std::wstring::npos);
    WT_CHECK(inside(report.window, report.screen));
    WT_CHECK(inside(report.ok, report.window));
    WT_CHECK(report.scrolls);
    WT_CHECK(renovo.waitForExit());
}

/// A window of the updater's class and caption, as a running updater has, counting the signals it gets.
class CRunningUpdaterWindow
{
public:
    CRunningUpdaterWindow()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &CRunningUpdaterWindow::procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QvForm";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, L"QvForm", kCaption, WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~CRunningUpdaterWindow() { DestroyWindow(m_window); }
    CRunningUpdaterWindow(const CRunningUpdaterWindow&) = delete;
    CRunningUpdaterWindow& operator=(const CRunningUpdaterWindow&) = delete;

    static inline int signals = 0;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == kRenovoSignal)
            ++signals;
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_window = nullptr;
};

WT_TEST(ProgramReadsItsCommandLine)
{
    const CRunningUpdaterWindow running;
    struct Case
    {
        const wchar_t* arguments;
        bool ends;
        bool shown;
    };
    const Case cases[] = {
        {L"/U", true, false},
        // "/Q" then "/U": both, and the program ends at "/U".
        {L"/Q /U", true, false},
        {L"/Q", false, false},
        // Compared case-sensitively.
        {L"/q", false, true},
        {L"/u", false, true},
    };
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.arguments));
        CRunningUpdaterWindow::signals = 0;
        const UpdaterFolder folder;
        CreateDirectoryW(folder.path(L"Update").c_str(), nullptr);
        CreateDirectoryW(folder.path(L"Update\\sub").c_str(), nullptr);
        tooltest::writeFile(folder.path(L"Update\\old.zip"), "old");
        tooltest::writeFile(folder.path(L"Update\\sub\\kept.txt"), "kept");
        SetFileAttributesW(folder.path(L"Update\\sub\\kept.txt").c_str(), FILE_ATTRIBUTE_READONLY);
        tooltest::CChildProcess renovo = folder.start(test.arguments);
        if (test.ends) {
            WT_CHECK(renovo.waitForExit());
            WT_CHECK_EQ(renovo.exitCode(), 0ul);
            WT_CHECK_EQ(CRunningUpdaterWindow::signals, 1);
            // The running updater's folder is left alone.
            WT_CHECK(fileExists(folder.path(L"Update\\old.zip")));
            continue;
        }
        const HWND form = waitForForm(renovo);
        WT_REQUIRE(form != nullptr);
        if (test.shown)
            WT_CHECK(tooltest::waitUntil([&] { return IsWindowVisible(form) != FALSE; }, 5000));
        else
            WT_CHECK(!IsWindowVisible(form));
        PostMessageW(form, WM_CLOSE, 0, 0);
        WT_CHECK(renovo.waitForExit());
        WT_CHECK_EQ(renovo.exitCode(), 0ul);
        WT_CHECK_EQ(CRunningUpdaterWindow::signals, 0);
        // What the update folder holds goes when the window closes, folders included.
        WT_CHECK(!fileExists(folder.path(L"Update\\old.zip")));
        WT_CHECK(!fileExists(folder.path(L"Update\\sub")));
        WT_CHECK(fileExists(folder.path(L"Update")));
    }
}

} // namespace
