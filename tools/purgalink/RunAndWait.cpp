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

/// Whether the window the user works in is one of this thread's (all disabled or busy while the
/// process runs): a click on one of them makes it, or its "Please wait" window, the active one.
bool ownWindowIsActive()
{
    const HWND foreground = GetForegroundWindow();
    return foreground != nullptr
        && GetWindowThreadProcessId(foreground, nullptr) == GetCurrentThreadId();
}

/// Waits for `process` while painting this thread's windows and answering messages sent to them,
/// so that the tool neither looks dead nor blocks programs that broadcast to every window. Input
/// stays queued. A click or key given to this thread's windows meanwhile, or the activation that
/// such a click moves to them, goes back to the process's own window (its question): a window
/// manager may have raised the clicked window over it, and the user can answer nothing else.
void waitForProcess(HANDLE process, DWORD processId)
{
    constexpr UINT kInput = QS_MOUSEBUTTON | QS_KEY;
    // Activation changes reach this thread as direct calls that need not wake the wait.
    constexpr DWORD kActivationCheckMs = 100;
    for (;;) {
        const DWORD result = MsgWaitForMultipleObjects(1, &process, FALSE, kActivationCheckMs,
                                                       QS_PAINT | QS_SENDMESSAGE | kInput);
        if (result != WAIT_OBJECT_0 + 1 && result != WAIT_TIMEOUT)
            return;
        const bool newInput = (LOWORD(GetQueueStatus(kInput)) & kInput) != 0;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT))
            DispatchMessageW(&message);
        if (!newInput && !ownWindowIsActive())
            continue;
        if (const HWND window = answerableWindow(processId)) {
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
