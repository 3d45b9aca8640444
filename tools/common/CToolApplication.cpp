#include "tools/common/CToolApplication.h"

#include "tools/common/CApplication.h"
#include "tools/common/CSharedGlobals.h"
#include "tools/common/CToolError.h"
#include "tools/common/MainFunctions.h"
#include "tools/common/TextConvert.h"

#include <commctrl.h>
#include <objbase.h>

#include <cstdlib>

namespace qv {

namespace {

/// How long the announcement of a second start waits for each window that does not answer.
constexpr UINT kBroadcastTimeoutMs = 5000;

/// The single-instance mutex, held until the process ends.
class CInstanceMutex
{
public:
    explicit CInstanceMutex(const std::wstring& name)
        : m_handle(CreateMutexW(nullptr, TRUE, name.c_str())),
          m_existed(m_handle != nullptr ? GetLastError() == ERROR_ALREADY_EXISTS
                                        : GetLastError() == ERROR_ACCESS_DENIED)
    {}
    ~CInstanceMutex()
    {
        if (m_handle != nullptr)
            CloseHandle(m_handle);
    }
    CInstanceMutex(const CInstanceMutex&) = delete;
    CInstanceMutex& operator=(const CInstanceMutex&) = delete;

    /// Another process of the same tool holds the mutex.
    bool existed() const noexcept { return m_existed; }

private:
    HANDLE m_handle;
    bool m_existed;
};

/// Returns whether COM was started for this thread (and must be ended).
bool startPlatform()
{
    SetDllDirectoryW(L""); // the current folder is no place to load libraries from
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS
        | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES;
    InitCommonControlsEx(&controls);
    return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

[[noreturn]] void failStart(std::wstring_view message)
{
    showAppMessage(message, MB_ICONEXCLAMATION);
    std::exit(CToolApplication::kStartFailedExitCode);
}

} // namespace

int CToolApplication::run(const ToolStart& start)
{
    setDefaultTexts(start.defaultTexts);
    const bool comStarted = startPlatform();
    CSharedGlobals::startup();
    if (start.startGlobals) {
        try {
            start.startGlobals();
        } catch (const CToolError& error) {
            failStart(error.message());
        } catch (const std::exception& error) {
            failStart(fromUtf8(error.what()));
        }
    }

    // The caption of the tool's message boxes should the product's names be missing.
    CApplication::setTitle(start.title);
    int exitCode = 0;
    // Held until the settings are saved at the end.
    const CInstanceMutex mutex(CSharedGlobals::instanceName());
    if (mutex.existed()) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(HWND_BROADCAST, CSharedGlobals::instanceMessage(), 0, 0,
                            SMTO_ABORTIFHUNG | SMTO_NORMAL, kBroadcastTimeoutMs, &answer);
    } else if (start.administratorTest && !checkAdminRights()) {
        showAppMessageEx(nullptr, localized(L"S_USER_NOT_ADMIN"), MB_ICONERROR);
        exitCode = kNotAdministratorExitCode;
    } else {
        try {
            std::unique_ptr<CForm> mainForm = start.createMainForm();
            mainForm->create();
            exitCode = CApplication::run(*mainForm);
        } catch (...) {
            CApplication::showException(nullptr);
            exitCode = 1;
        }
    }

    if (start.stopGlobals) {
        try {
            start.stopGlobals();
        } catch (...) {
        }
    }
    CSharedGlobals::shutdown();
    if (comStarted)
        CoUninitialize();
    return exitCode;
}

} // namespace qv
