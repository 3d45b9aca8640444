// The updater's errors: the kinds a report tells apart, on the tools' common error classes, and
// the helpers that turn a Win32 or CNG failure into a CWin32Error naming what was done.
#pragma once

#include "tools/common/CToolError.h"

#include <windows.h>

#include <string_view>

namespace renovo {

/// Malformed outside data: an index, an archive, a key or a signature file that cannot be read.
class CFormatError : public qv::CToolError
{
public:
    using CToolError::CToolError;
};

/// A path from outside that is not a plain relative path or would leave its folder.
class CUnsafePathError : public qv::CToolError
{
public:
    using CToolError::CToolError;
};

/// Data whose CRC or SHA-256 differs from the value it must have.
class CChecksumError : public qv::CToolError
{
public:
    using CToolError::CToolError;
};

/// An index whose signature is missing or does not verify, or no usable key to check it.
class CSignatureError : public qv::CToolError
{
public:
    using CToolError::CToolError;
};

/// An address the updater refuses to fetch: not HTTPS, nor the named loopback test server.
class CAddressError : public qv::CToolError
{
public:
    using CToolError::CToolError;
};

/// A download that failed: the connection, the server's answer, a time-out or a stall.
class CDownloadError : public qv::CToolError
{
public:
    using CToolError::CToolError;
};

/// The user stopped the running check or download.
class CCancelledError : public qv::CToolError
{
public:
    using CToolError::CToolError;
};

/// Throws qv::CWin32Error for `code`: "<action> "<path>": <system text>".
[[noreturn]] void throwWin32Error(DWORD code, std::wstring_view action,
                                  std::wstring_view path = {});

/// throwWin32Error with GetLastError().
[[noreturn]] void throwLastError(std::wstring_view action, std::wstring_view path = {});

/// throwWin32Error for the Win32 error that matches an NTSTATUS of the CNG calls.
[[noreturn]] void throwNtStatus(LONG status, std::wstring_view action);

} // namespace renovo
