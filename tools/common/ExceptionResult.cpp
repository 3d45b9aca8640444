/*
 * Rethrows the exception being handled to sort it by type, reports it and picks the HRESULT.
 * Failures while reporting are swallowed, since nothing may leave these noexcept functions.
 */
#include "tools/common/ExceptionResult.h"

#include "tools/common/CDiagnostics.h"
#include "tools/common/CToolError.h"
#include "tools/common/TextConvert.h"

#include <new>
#include <string>

namespace qv {

namespace {

void report(std::wstring_view operation, std::wstring_view message) noexcept
{
    try {
        CDiagnostics::reportError(std::wstring(operation) + L": " + std::wstring(message));
    } catch (...) {
        // Nothing is left to report it with.
    }
}

} // namespace

HRESULT currentExceptionResult(std::wstring_view operation) noexcept
{
    try {
        // Without an exception being handled this would end the process. CWin32Error must be
        // caught before its base CToolError, or its code would be lost to E_FAIL.
        throw;
    } catch (const CWin32Error& error) {
        report(operation, error.message());
        return HRESULT_FROM_WIN32(error.code());
    } catch (const CToolError& error) {
        report(operation, error.message());
    } catch (const std::bad_alloc&) {
        report(operation, L"Out of memory.");
        return E_OUTOFMEMORY;
    } catch (const std::exception& error) {
        // The conversion itself can throw, for example when memory runs out; the fixed text needs
        // none.
        try {
            report(operation, fromUtf8(error.what()));
        } catch (...) {
            report(operation, L"Unexpected error.");
        }
    } catch (...) {
        report(operation, L"Unexpected error.");
    }
    return E_FAIL;
}

} // namespace qv
