// Errors of the companion tools: a wide message shown to the user, and the Win32 error with its code.
#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <string_view>

namespace qv {

class CToolError : public std::exception
{
public:
    explicit CToolError(std::wstring message);

    const std::wstring& message() const noexcept { return m_message; }
    /// The message in UTF-8.
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::wstring m_message;
    std::string m_what;
};

class CWin32Error : public CToolError
{
public:
    CWin32Error(DWORD code, std::wstring_view context);

    DWORD code() const noexcept { return m_code; }

    /// The system's text for `code` (looked up in `messages` first when given) without its line
    /// break and final full stop; empty when there is none.
    static std::wstring systemText(DWORD code, HMODULE messages = nullptr);
    /// systemText, or "error <code>" when the system has none.
    static std::wstring systemMessage(DWORD code);
    /// Throws the error of GetLastError() with `context` (what was done, and on which path).
    [[noreturn]] static void throwLast(std::wstring_view context);
    /// Throws when `status` (a registry or similar result code) is not ERROR_SUCCESS.
    static void check(LSTATUS status, std::wstring_view context);

private:
    DWORD m_code;
};

} // namespace qv
