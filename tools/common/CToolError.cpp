/*
 * Builds the errors' texts when they are constructed: the wide message for the user and its UTF-8
 * form, so that what() only hands out a stored pointer. A Win32 error joins the caller's context
 * to the system's description; throwLast and check turn failure codes into it.
 */
#include "tools/common/CToolError.h"

#include "tools/common/TextConvert.h"

namespace qv {

// m_what is converted from m_message because `message` has already been moved from; this relies on
// m_message being declared first.
CToolError::CToolError(std::wstring message)
    : m_message(std::move(message)), m_what(toUtf8(m_message))
{}

CWin32Error::CWin32Error(DWORD code, std::wstring_view context)
    : CToolError(std::wstring(context) + L": " + systemMessage(code)), m_code(code)
{}

std::wstring CWin32Error::systemText(DWORD code, HMODULE messages)
{
    DWORD flags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    if (messages != nullptr)
        flags |= FORMAT_MESSAGE_FROM_HMODULE;
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(flags, messages, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length != 0 && buffer != nullptr)
        text.assign(buffer, length);
    LocalFree(buffer);
    while (!text.empty()
           && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '
               || text.back() == L'.'))
        text.pop_back();
    return text;
}

std::wstring CWin32Error::systemMessage(DWORD code)
{
    const std::wstring text = systemText(code);
    return text.empty() ? L"error " + std::to_wstring(code) : text;
}

void CWin32Error::throwLast(std::wstring_view context)
{
    const DWORD code = GetLastError();
    // A last error of 0 becomes ERROR_GEN_FAILURE, so the exception does not carry the success
    // code.
    throw CWin32Error(code != ERROR_SUCCESS ? code : ERROR_GEN_FAILURE, context);
}

void CWin32Error::check(LSTATUS status, std::wstring_view context)
{
    if (status != ERROR_SUCCESS)
        throw CWin32Error(static_cast<DWORD>(status), context);
}

} // namespace qv
