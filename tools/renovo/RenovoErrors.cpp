// The updater's errors and the one place where a Win32 error code becomes an exception.
#include "tools/renovo/RenovoErrors.h"

#include <winternl.h>

#include <climits>

namespace renovo {

namespace {

std::wstring systemText(DWORD code)
{
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length != 0 && buffer != nullptr)
        text.assign(buffer, length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                             text.back() == L'.'))
        text.pop_back();
    if (text.empty())
        text = L"system error " + std::to_wstring(code);
    return text;
}

} // namespace

CRenovoError::CRenovoError(std::wstring message)
    : m_message(std::move(message))
    , m_what(toUtf8(m_message))
{
}

CWin32Error::CWin32Error(DWORD code, std::wstring message)
    : CRenovoError(std::move(message))
    , m_code(code)
{
}

void throwWin32Error(DWORD code, std::wstring_view action, std::wstring_view path)
{
    std::wstring message(action);
    if (!path.empty()) {
        message += L" \"";
        message += path;
        message += L'"';
    }
    message += L": ";
    message += systemText(code);
    throw CWin32Error(code, std::move(message));
}

void throwLastError(std::wstring_view action, std::wstring_view path)
{
    throwWin32Error(GetLastError(), action, path);
}

void throwNtStatus(LONG status, std::wstring_view action)
{
    const ULONG code = RtlNtStatusToDosError(status);
    throwWin32Error(code != ERROR_MR_MID_NOT_FOUND ? code : ERROR_INTERNAL_ERROR, action);
}

std::string toUtf8(std::wstring_view text)
{
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX))
        return {};
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, result.data(), size, nullptr, nullptr);
    return result;
}

} // namespace renovo
