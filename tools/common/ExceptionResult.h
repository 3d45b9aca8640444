// The boundary between the tools' exceptions and the HRESULTs of their plug-in interfaces: an
// interface operation runs its body inside guardedResult, and an exception that reaches it becomes
// a failure code and a report of what was swallowed.
#pragma once

#include <windows.h>

#include <string_view>

namespace qv {

/// Inside a catch block: the HRESULT of the exception being handled (the Win32 code of a
/// CWin32Error, E_OUTOFMEMORY for std::bad_alloc, E_FAIL for any other), after reporting it with
/// `operation` through CDiagnostics::reportError.
HRESULT currentExceptionResult(std::wstring_view operation) noexcept;

/// The result of `body`, or currentExceptionResult when it throws.
template <typename Body>
HRESULT guardedResult(std::wstring_view operation, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return currentExceptionResult(operation);
    }
}

} // namespace qv
