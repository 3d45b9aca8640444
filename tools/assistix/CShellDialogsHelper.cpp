/*
 * Opens the shell's properties dialog for a file or folder and looks after the COM start it may
 * need. Prepare is called first, on the thread that will show the dialog; the destructor undoes a
 * successful start and so has to run on that same thread.
 */
#include "tools/assistix/CShellDialogsHelper.h"

#include "tools/common/ExceptionResult.h"
#include "tools/common/ModulePaths.h"

#include <objbase.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace assistix {

CShellDialogsHelper::CShellDialogsHelper() : TQvInterfaced(L"assistix::CShellDialogsHelper") {}

CShellDialogsHelper::~CShellDialogsHelper()
{
    if (m_comStarted)
        CoUninitialize();
}

HRESULT CShellDialogsHelper::Prepare() noexcept
{
    if (m_comStarted)
        return S_FALSE;
    const HRESULT result =
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // S_FALSE from CoInitializeEx also counts as success and needs its own CoUninitialize, while
    // RPC_E_CHANGED_MODE must not be balanced by one.
    m_comStarted = SUCCEEDED(result);
    // Started before by the caller, in any model: the dialogs work as well.
    return result == RPC_E_CHANGED_MODE ? S_FALSE : result;
}

HRESULT CShellDialogsHelper::ShowFileProperties(HWND owner, const wchar_t* fileName, int reserved1,
                                                int reserved2) noexcept
{
    if (fileName == nullptr || reserved1 != 0 || reserved2 != 0)
        return E_INVALIDARG;
    return qv::guardedResult(L"CShellDialogsHelper::ShowFileProperties", [&]() -> HRESULT {
        const std::wstring file(fileName, wcsnlen(fileName, 32768));
        if (!qv::fileExists(file) && !qv::folderExists(file))
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        SHELLEXECUTEINFOW execute{};
        execute.cbSize = sizeof(execute);
        // The "properties" verb comes from the shell's context menu handlers, which
        // SEE_MASK_INVOKEIDLIST brings in.
        execute.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_NOASYNC;
        execute.hwnd = owner;
        execute.lpVerb = L"properties";
        execute.lpFile = file.c_str();
        execute.nShow = SW_SHOW;
        return ShellExecuteExW(&execute) ? S_OK : HRESULT_FROM_WIN32(GetLastError());
    });
}

} // namespace assistix
