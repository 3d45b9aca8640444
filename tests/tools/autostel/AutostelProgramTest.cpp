// autostel.exe on the autorun entries of the Wine prefix: entries of the Run key and the startup
// folder listed in their sections, switched off and on and removed through the window so that the
// registry and the folder change, all of it kept across restarts of the tool, and the sections'
// states kept in the settings.
#include "tests/tools/common/CRemoteList.h"
#include "tests/tools/common/ToolTestSupport.h"
#include "tools/bootvane/CRunKeySource.h"
#include "tools/bootvane/CStartupFolderSource.h"
#include "tools/common/CRegistryKey.h"
#include "tools/common/ModulePaths.h"
#include "tests/windows/WinTest.h"

#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* kProgramSettingsKey = L"Software\\Pendravel\\Quenthalix\\Settings";
constexpr const wchar_t* kToolSettings[] = {L"AutorunSkipBad", L"Autorun OnGuard",
                                            L"Autorun_sec_1",  L"Autorun_sec_2",
                                            L"Autorun_sec_3",  L"Autorun_sec_4"};
constexpr const wchar_t* kNotepadEntry = L"QvStelNotepad";
constexpr const wchar_t* kMissingEntry = L"QvStelMissing.exe";
constexpr const wchar_t* kToolFile = L"QvStel Tool.exe";

std::wstring startupFolder()
{
    return bootvane::CStartupFolderSource(false).activeFolder();
}

std::wstring disabledStartupFolder()
{
    return bootvane::CStartupFolderSource(false).disabledFolder();
}

std::wstring runKey()
{
    return bootvane::CRunKeySource(HKEY_CURRENT_USER, L"Run").activeKey();
}

std::wstring disabledRunKey()
{
    return bootvane::CRunKeySource(HKEY_CURRENT_USER, L"Run").disabledKey();
}

bool runKeyHas(const std::wstring& key, const wchar_t* name)
{
    return qv::CRegistryKey::open(HKEY_CURRENT_USER, key).hasValue(name);
}

/// Entries in the prefix's Run key and startup folder, and the tool's settings; all removed at the end.
struct PrefixEntries
{
    std::wstring toolFile = startupFolder() + kToolFile;

    explicit PrefixEntries(bool skipBad)
    {
        cleanUp();
        qv::CRegistryKey run = qv::CRegistryKey::create(HKEY_CURRENT_USER, runKey());
        run.writeString(kNotepadEntry, L"\"%SystemRoot%\\system32\\notepad.exe\" /x",
                        REG_EXPAND_SZ);
        run.writeString(kMissingEntry, L"C:\\qvstel-nowhere\\missing.exe -q");
        CopyFileW((tooltest::buildFolder() + L"qvversioned.dll").c_str(), toolFile.c_str(), FALSE);
        qv::CRegistryKey settings =
            qv::CRegistryKey::create(HKEY_CURRENT_USER, kProgramSettingsKey);
        settings.writeDword(L"AutorunSkipBad", skipBad ? 1 : 0);
        settings.writeDword(L"Autorun_sec_3", 1);
    }
    ~PrefixEntries() { cleanUp(); }

    static void cleanUp()
    {
        qv::CRegistryKey run =
            qv::CRegistryKey::open(HKEY_CURRENT_USER, runKey(), KEY_READ | KEY_SET_VALUE);
        run.deleteValue(kNotepadEntry);
        run.deleteValue(kMissingEntry);
        qv::CRegistryKey::deleteTree(HKEY_CURRENT_USER, L"Software\\Pendravel\\Bootvane");
        DeleteFileW((startupFolder() + kToolFile).c_str());
        DeleteFileW((disabledStartupFolder() + kToolFile).c_str());
        qv::CRegistryKey settings = qv::CRegistryKey::open(HKEY_CURRENT_USER, kProgramSettingsKey,
                                                           KEY_READ | KEY_SET_VALUE);
        for (const wchar_t* name : kToolSettings)
            settings.deleteValue(name);
    }
};

HWND findButton(HWND window, std::wstring_view caption)
{
    for (int skip = 0;; ++skip) {
        const HWND button = tooltest::findChild(window, L"Button", skip);
        if (button == nullptr || tooltest::windowText(button) == caption)
            return button;
    }
}

/// A running autostel.exe whose first scan has filled its list.
struct RunningTool
{
    tooltest::CChildProcess process{tooltest::buildFolder() + L"autostel.exe", L"",
                                    tooltest::buildFolder()};
    HWND window = process.waitForWindow(L"QvForm");
    HWND listWindow = window != nullptr ? tooltest::findChild(window, WC_LISTVIEWW) : nullptr;
    std::optional<tooltest::CRemoteList> list;

    RunningTool()
    {
        WT_REQUIRE(listWindow != nullptr);
        list.emplace(listWindow);
        WT_REQUIRE(list->ready());
        WT_REQUIRE(tooltest::waitUntil([&] { return list->find(L"QvStelNotepad") >= 0; }));
    }

    /// Clicks an enabled button of the window (the window enables it when it is idle).
    bool click(std::wstring_view caption) const
    {
        const HWND button = findButton(window, caption);
        if (button == nullptr
            || !tooltest::waitUntil([&] { return IsWindowEnabled(button) != FALSE; }, 5000))
            return false;
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
        return true;
    }
    /// Whether Apply comes to be `enabled` (the window updates its buttons once it is idle).
    bool applyBecomes(bool enabled) const
    {
        const HWND apply = findButton(window, L"&Apply");
        return apply != nullptr
            && tooltest::waitUntil([&] { return (IsWindowEnabled(apply) != FALSE) == enabled; },
                                   5000);
    }
    /// Whether a label of the window shows `text`.
    bool showsLabel(std::wstring_view text) const
    {
        for (int skip = 0;; ++skip) {
            const HWND label = tooltest::findChild(window, L"Static", skip);
            if (label == nullptr)
                return false;
            if (tooltest::windowText(label) == text)
                return true;
        }
    }
    void close()
    {
        PostMessageW(window, WM_CLOSE, 0, 0);
        WT_CHECK(process.waitForExit());
        WT_CHECK_EQ(process.exitCode(), 0ul);
    }
};

WT_TEST(tool_lists_the_entries_of_the_prefix_in_their_sections)
{
    const PrefixEntries entries(true);
    RunningTool tool;
    const tooltest::CRemoteList& list = *tool.list;

    struct Row
    {
        const wchar_t* caption;
        int group;
        std::wstring command;
        std::wstring location;
        bool checked;
    };
    const Row rows[] = {
        {L"QvStel Tool", 1, L"\"" + entries.toolFile + L"\"", startupFolder(), true},
        {L"QvStelNotepad", 2, L"\"%SystemRoot%\\system32\\notepad.exe\" /x",
         L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", true},
        // Active, but its file is missing: unchecked by the "uncheck invalid files" setting.
        {L"QvStelMissing", 2, L"C:\\qvstel-nowhere\\missing.exe -q",
         L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", false},
    };
    for (const Row& row : rows) {
        WT_TRACE(wintest::utf8(row.caption));
        const int item = list.find(row.caption);
        WT_REQUIRE(item >= 0);
        // Sections in order, also where the list view draws no groups.
        WT_CHECK(row.group == 1 ? item < list.find(L"QvStelNotepad")
                                : item > list.find(L"QvStel Tool"));
        const std::optional<int> group = list.group(item);
        WT_CHECK(!group || *group == row.group);
        WT_CHECK_EQ(list.text(item, 1), row.command);
        WT_CHECK_EQ(list.text(item, 2), row.location);
        WT_CHECK_EQ(list.text(item, 3), std::wstring(L"Current user"));
        WT_CHECK_EQ(list.checked(item), row.checked);
    }
    WT_CHECK(tool.applyBecomes(true));
    WT_CHECK(list.statusText(tooltest::findChild(tool.window, STATUSCLASSNAMEW), 0)
                 .starts_with(L"Entries: "));
    // The first entry of the startup folder is selected and described from its version resource.
    WT_CHECK(tool.showsLabel(L"QvStel Tool.exe (Qv test library)"));
    WT_CHECK(tool.showsLabel(L"Company: Qv Test Company"));
    tool.close();

    // The sections' states went back to the settings, the third one still collapsed.
    const qv::CRegistryKey settings =
        qv::CRegistryKey::open(HKEY_CURRENT_USER, kProgramSettingsKey);
    const DWORD collapsed[] = {0, 0, 1, 0};
    for (int section = 0; section < 4; ++section)
        WT_CHECK(settings.readDword(kToolSettings[2 + section]) == collapsed[section]);
    // Only Apply writes check marks: the missing program's entry is still active.
    WT_CHECK(runKeyHas(runKey(), kMissingEntry));
}

WT_TEST(switched_and_removed_entries_stay_so_after_a_restart)
{
    const PrefixEntries entries(false);
    {
        RunningTool tool;
        const tooltest::CRemoteList& list = *tool.list;
        WT_CHECK(tool.applyBecomes(false));
        list.setChecked(list.find(L"QvStelNotepad"), false);
        list.setChecked(list.find(L"QvStel Tool"), false);
        WT_REQUIRE(tool.click(L"&Apply"));
        WT_CHECK(tooltest::waitUntil([] { return runKeyHas(disabledRunKey(), kNotepadEntry); }));
        WT_CHECK(!runKeyHas(runKey(), kNotepadEntry));
        WT_CHECK(!qv::fileExists(entries.toolFile));
        WT_CHECK(qv::fileExists(disabledStartupFolder() + kToolFile));
        WT_CHECK(runKeyHas(runKey(), kMissingEntry));
        tool.close();
    }
    {
        RunningTool tool;
        const tooltest::CRemoteList& list = *tool.list;
        WT_CHECK(!list.checked(list.find(L"QvStelNotepad")));
        WT_CHECK(!list.checked(list.find(L"QvStel Tool")));
        WT_CHECK(list.checked(list.find(L"QvStelMissing")));
        WT_CHECK(tool.applyBecomes(false));

        list.setChecked(list.find(L"QvStelNotepad"), true);
        WT_REQUIRE(tool.click(L"&Apply"));
        WT_CHECK(tooltest::waitUntil([] { return runKeyHas(runKey(), kNotepadEntry); }));
        WT_CHECK(!runKeyHas(disabledRunKey(), kNotepadEntry));

        // Removed after the question, from where it is kept while inactive.
        WT_REQUIRE(tooltest::waitUntil([&] { return list.find(L"QvStel Tool") >= 0; }));
        list.select(list.find(L"QvStel Tool"));
        WT_REQUIRE(tool.click(L"Re&move ..."));
        const HWND box = tool.process.waitForWindow(L"#32770");
        WT_REQUIRE(box != nullptr);
        WT_CHECK(tooltest::waitUntil([&] { return GetDlgItem(box, 0xFFFF) != nullptr; }, 5000));
        WT_CHECK(tooltest::windowText(GetDlgItem(box, 0xFFFF)).find(L"'QvStel Tool'")
                 != std::wstring::npos);
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, IDYES)));
        WT_CHECK(tooltest::waitUntil(
            [] { return !qv::fileExists(disabledStartupFolder() + kToolFile); }));
        WT_CHECK(tooltest::waitUntil([&] { return list.find(L"QvStel Tool") < 0; }));
        tool.close();
    }
    {
        RunningTool tool;
        const tooltest::CRemoteList& list = *tool.list;
        WT_CHECK(list.checked(list.find(L"QvStelNotepad")));
        WT_CHECK_EQ(list.find(L"QvStel Tool"), -1);
        tool.close();
    }
}

} // namespace
