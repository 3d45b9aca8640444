// autostel.exe on the autorun entries of the Wine prefix: entries of the Run key and the startup
// folder listed in their sections, switched off and on and removed through the window so that the
// registry and the folder change, all of it kept across restarts of the tool, and the sections'
// states kept in the settings.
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

/// The list view (and status bar) of another process, read and changed through a buffer in that
/// process: the list's messages carry pointers that must be valid there.
class CRemoteList
{
public:
    explicit CRemoteList(HWND list) : m_list(list)
    {
        DWORD process = 0;
        GetWindowThreadProcessId(list, &process);
        m_process =
            OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
        if (m_process != nullptr)
            m_buffer = static_cast<BYTE*>(
                VirtualAllocEx(m_process, nullptr, kBufferSize, MEM_COMMIT, PAGE_READWRITE));
    }
    ~CRemoteList()
    {
        if (m_buffer != nullptr)
            VirtualFreeEx(m_process, m_buffer, 0, MEM_RELEASE);
        if (m_process != nullptr)
            CloseHandle(m_process);
    }
    CRemoteList(const CRemoteList&) = delete;
    CRemoteList& operator=(const CRemoteList&) = delete;

    bool ready() const noexcept { return m_buffer != nullptr; }
    int count() const { return static_cast<int>(SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0)); }

    std::wstring text(int item, int column = 0) const
    {
        LVITEMW row{};
        row.iSubItem = column;
        row.pszText = reinterpret_cast<wchar_t*>(m_buffer + sizeof(LVITEMW));
        row.cchTextMax = kTextLength;
        put(row);
        const auto length =
            SendMessageW(m_list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), remoteItem());
        return readText(sizeof(LVITEMW), static_cast<size_t>(std::max<LRESULT>(length, 0)));
    }
    /// The item's group as the list view reports it; none from a list view that keeps no groups.
    std::optional<int> group(int item) const
    {
        constexpr int kUnanswered = -99;
        LVITEMW row{};
        row.mask = LVIF_GROUPID;
        row.iItem = item;
        row.iGroupId = kUnanswered;
        put(row);
        SendMessageW(m_list, LVM_GETITEMW, 0, remoteItem());
        ReadProcessMemory(m_process, m_buffer, &row, sizeof(row), nullptr);
        if (row.iGroupId == kUnanswered)
            return std::nullopt;
        return row.iGroupId;
    }
    bool checked(int item) const
    {
        return (SendMessageW(m_list, LVM_GETITEMSTATE, static_cast<WPARAM>(item),
                             LVIS_STATEIMAGEMASK)
                >> 12)
            == 2;
    }
    /// As a click on the item's check box.
    void setChecked(int item, bool checked) const
    {
        setState(item, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
    }
    void select(int item) const
    {
        setState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    int find(std::wstring_view caption) const
    {
        for (int item = 0; item < count(); ++item) {
            if (text(item) == caption)
                return item;
        }
        return -1;
    }
    std::wstring statusText(HWND statusBar, int panel) const
    {
        const auto length =
            LOWORD(SendMessageW(statusBar, SB_GETTEXTW, static_cast<WPARAM>(panel),
                                reinterpret_cast<LPARAM>(m_buffer + sizeof(LVITEMW))));
        return readText(sizeof(LVITEMW), std::min<size_t>(length, kTextLength - 1));
    }

private:
    static constexpr size_t kBufferSize = 64 * 1024;
    static constexpr int kTextLength = 4096;

    LPARAM remoteItem() const { return reinterpret_cast<LPARAM>(m_buffer); }
    void put(const LVITEMW& row) const
    {
        WriteProcessMemory(m_process, m_buffer, &row, sizeof(row), nullptr);
    }
    void setState(int item, UINT state, UINT mask) const
    {
        LVITEMW row{};
        row.state = state;
        row.stateMask = mask;
        put(row);
        SendMessageW(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), remoteItem());
    }
    std::wstring readText(size_t offset, size_t length) const
    {
        std::wstring text(length, L'\0');
        if (length > 0)
            ReadProcessMemory(m_process, m_buffer + offset, text.data(), length * sizeof(wchar_t),
                              nullptr);
        return text;
    }

    HWND m_list;
    HANDLE m_process = nullptr;
    BYTE* m_buffer = nullptr;
};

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
    std::optional<CRemoteList> list;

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
    const CRemoteList& list = *tool.list;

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
        const CRemoteList& list = *tool.list;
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
        const CRemoteList& list = *tool.list;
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
        const CRemoteList& list = *tool.list;
        WT_CHECK(list.checked(list.find(L"QvStelNotepad")));
        WT_CHECK_EQ(list.find(L"QvStel Tool"), -1);
        tool.close();
    }
}

} // namespace
