// The error of a failed socket operation or name lookup, with the code that says why.
#pragma once

#include "framework/core/CException.h"
#include "framework/core/P.h"

namespace tovu::net::posix {

/// The description is chosen by the code and names it. A socket call's errno and a name
/// lookup's status are kept apart: each error holds one of them, the other is 0.
class CSocketError : public CError
{
public:
    /// A failed socket call, `code` its errno.
    explicit CSocketError(int code);
    TOVU_EXCEPTION_CLONE(CSocketError)

    /// A failed name lookup, `status` a c-ares status (ARES_ENOTFOUND, ...).
    static CSocketError fromResolverStatus(int status);

    /// The errno of a failed socket call; 0 for a failed lookup.
    int getCode() const { return m_code; }
    /// The c-ares status of a failed lookup; 0 (ARES_SUCCESS) for a socket call.
    int getResolverStatus() const { return m_resolverStatus; }

private:
    CSocketError(int code, int resolverStatus);

    int m_code;
    int m_resolverStatus;
};

} // namespace tovu::net::posix
