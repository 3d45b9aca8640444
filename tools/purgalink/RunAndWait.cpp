#include "tools/purgalink/RunAndWait.h"

#include "tools/common/CSharedGlobals.h"
#include "tools/common/CToolError.h"
#include "tools/common/MainFunctions.h"

#include <windows.h>

#include <string>

namespace purgalink {

namespace {

constexpr size_t kMaxCommandLine = 32767;
constexpr size_t kMaxReason = 256;

struct WindowSearch
{
    DWORD process;
    HWND found;
};

BOOL CALLBACK findAnswerableWindow(HWND window, LPARAM data)
{
    auto& search = *reinterpret_cast<WindowSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search.process || !IsWindowVisible(window) || !IsWindowEnabled(window))
        return TRUE;
    search.found = window;
    return FALSE;
}

/// A top-level window of process `processId` that the user can answer: visible and enabled.
HWND answerableWindow(DWORD processId)
{
    WindowSearch search{processId, nullptr};
    EnumWindows(&findAnswerableWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

/// Waits for `process` while painting this thread's windows and answering messages sent to them,
/// so that the tool neither looks dead nor blocks programs that broadcast to every window. Input
/// stays queued; a click or key given to this thread's (disabled) windows meanwhile brings the
/// program's own window back to the front, for a window manager may have raised the clicked
/// window over it.
void waitForProcess(HANDLE process, DWORD processId)
{
    constexpr UINT kInput = QS_MOUSEBUTTON | QS_KEY;
    for (;;) {
        const DWORD result = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE,
                                                       QS_PAINT | QS_SENDMESSAGE | kInput);
        if (result != WAIT_OBJECT_0 + 1)
            return;
        const bool newInput = (LOWORD(GetQueueStatus(kInput)) & kInput) != 0;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT))
            DispatchMessageW(&message);
        if (const HWND window = newInput ? answerableWindow(processId) : nullptr) {
            SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            SetForegroundWindow(window);
        }
    }
}

} // namespace

bool runAndWait(std::wstring_view commandLine)
{
    std::wstring command(commandLine.substr(0, kMaxCommandLine));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &process)) {
        const DWORD error = GetLastError();
        const std::wstring reason = qv::CWin32Error::systemMessage(error).substr(0, kMaxReason);
        qv::showAppMessage(qv::localized(L"uPurgalo002") + L" " + std::wstring(commandLine) + L" "
                               + reason,
                           MB_ICONERROR);
        return false;
    }
    WaitForInputIdle(process.hProcess, INFINITE);
    waitForProcess(process.hProcess, process.dwProcessId);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace purgalink
