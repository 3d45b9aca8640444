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

/// Waits for `process` while painting this thread's windows and answering messages sent to them,
/// so that the tool neither looks dead nor blocks programs that broadcast to every window. Input
/// stays queued.
void waitForProcess(HANDLE process)
{
    for (;;) {
        const DWORD result =
            MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_PAINT | QS_SENDMESSAGE);
        if (result != WAIT_OBJECT_0 + 1)
            return;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT))
            DispatchMessageW(&message);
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
    waitForProcess(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace purgalink
