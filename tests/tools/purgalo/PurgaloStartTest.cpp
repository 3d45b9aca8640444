// purgalo.exe started on its own: it loads the program-list library from its folder, shows the
// entries with its English texts and ends when its window is closed.
#include "tests/tools/common/ToolTestSupport.h"
#include "tests/tools/purgalink/TestEntries.h"
#include "tests/windows/WinTest.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace {

/// The text of a control of another process (asked with the message, which the system carries over).
std::wstring controlText(HWND control)
{
    wchar_t text[256] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(control, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        5000, &length);
    return std::wstring(text, std::min<size_t>(length, 255));
}

WT_TEST(tool_shows_the_installed_programs_and_ends_with_its_window)
{
    purgatest::CTestEntries entries;
    entries.create(HKEY_CURRENT_USER, L"Started", {{L"DisplayName", L"Started Program"}});
    // Beside its language files, and alone in a folder without them: its built-in texts then.
    tooltest::CTempFolder bare;
    tooltest::copyFromBuild(
        bare.path(),
        {L"purgalo.exe", L"purgalink.dll", L"assistix.dll", L"lingvar.dll", L"formkit.dll"});
    for (const std::wstring& folder : {tooltest::buildFolder(), bare.path()}) {
        WT_TRACE(wintest::utf8(folder));
        tooltest::CChildProcess tool(folder + L"purgalo.exe", L"", folder);
        const HWND window = tool.waitForWindow(L"QvForm");
        WT_REQUIRE(window != nullptr);
        WT_CHECK_EQ(tooltest::windowText(window), std::wstring(L"Purgalo"));
        const HWND list = tooltest::findChild(window, WC_LISTVIEWW);
        const HWND status = tooltest::findChild(window, STATUSCLASSNAMEW);
        WT_REQUIRE(list != nullptr && status != nullptr);
        // Filled once the window is shown: the entries and a placeholder for each empty section.
        WT_CHECK(
            tooltest::waitUntil([&] { return controlText(status).starts_with(L"Programs: "); }));
        WT_CHECK(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) >= 5);
        // The keyboard works at once: the list has the focus, with an entry selected.
        GUITHREADINFO thread{};
        thread.cbSize = sizeof(thread);
        WT_CHECK(tooltest::waitUntil([&] {
            return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread)
                && thread.hwndFocus == list;
        }));
        WT_CHECK(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) >= 0);

        PostMessageW(window, WM_CLOSE, 0, 0);
        WT_CHECK(tool.waitForExit());
        WT_CHECK_EQ(tool.exitCode(), 0ul);
    }
}

} // namespace
