// The updater's errors: a base with a wide message and the kinds a report tells apart.
#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <string_view>

namespace renovo {

class CRenovoError : public std::exception
{
public:
    explicit CRenovoError(std::wstring message);

    const std::wstring& message() const noexcept { return m_message; }
    /// The message in UTF-8.
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::wstring m_message;
    std::string m_what;
};

/// A failed system call; the message names the action and the path involved.
class CWin32Error : public CRenovoError
{
public:
    CWin32Error(DWORD code, std::wstring message);
    DWORD code() const noexcept { return m_code; }

private:
    DWORD m_code;
};

/// Malformed outside data: an index, an archive, a key or a signature file that cannot be read.
class CFormatError : public CRenovoError
{
public:
    using CRenovoError::CRenovoError;
};

/// A path from outside that is not a plain relative path or would leave its folder.
class CUnsafePathError : public CRenovoError
{
public:
    using CRenovoError::CRenovoError;
};

/// Data whose CRC or SHA-256 differs from the value it must have.
class CChecksumError : public CRenovoError
{
public:
    using CRenovoError::CRenovoError;
};

/// An index whose signature is missing or does not verify, or no usable key to check it.
class CSignatureError : public CRenovoError
{
public:
    using CRenovoError::CRenovoError;
};

/// An address the updater refuses to fetch: not HTTPS, nor the named loopback test server.
class CAddressError : public CRenovoError
{
public:
    using CRenovoError::CRenovoError;
};

/// A download that failed: the connection, the server's answer, a time-out or a stall.
class CDownloadError : public CRenovoError
{
public:
    using CRenovoError::CRenovoError;
};

/// The user stopped the running check or download.
class CCancelledError : public CRenovoError
{
public:
    using CRenovoError::CRenovoError;
};

/// Throws CWin32Error for `code`: "<action> <path>: <system text>".
[[noreturn]] void throwWin32Error(DWORD code, std::wstring_view action, std::wstring_view path = {});

/// throwWin32Error with GetLastError().
[[noreturn]] void throwLastError(std::wstring_view action, std::wstring_view path = {});

/// throwWin32Error for the Win32 error that matches an NTSTATUS of the CNG calls.
[[noreturn]] void throwNtStatus(LONG status, std::wstring_view action);

/// UTF-8 form of a wide text (invalid UTF-16 becomes U+FFFD).
std::string toUtf8(std::wstring_view text);

} // namespace renovo
