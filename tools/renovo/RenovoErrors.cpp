// The one place where the updater turns a Win32 error code into an exception.
#include "tools/renovo/RenovoErrors.h"

#include <winternl.h>

#include <string>

namespace renovo {

namespace {

std::wstring context(std::wstring_view action, std::wstring_view path)
{
    std::wstring text(action);
    if (!path.empty()) {
        text += L" \"";
        text += path;
        text += L'"';
    }
    return text;
}

} // namespace

void throwWin32Error(DWORD code, std::wstring_view action, std::wstring_view path)
{
    throw qv::CWin32Error(code, context(action, path));
}

void throwLastError(std::wstring_view action, std::wstring_view path)
{
    qv::CWin32Error::throwLast(context(action, path));
}

void throwNtStatus(LONG status, std::wstring_view action)
{
    const ULONG code = RtlNtStatusToDosError(status);
    throwWin32Error(code != ERROR_MR_MID_NOT_FOUND ? code : ERROR_INTERNAL_ERROR, action);
}

} // namespace renovo
