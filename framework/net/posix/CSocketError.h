// The error of a failed socket operation, with the system's error code.
#pragma once

#include "framework/core/CException.h"
#include "framework/core/P.h"

namespace tovu::net::posix {

/// The description is chosen by the code (errno, or a name lookup's status) and names it.
class CSocketError : public CError
{
public:
    explicit CSocketError(int code);
    TOVU_EXCEPTION_CLONE(CSocketError)

    int getCode() const { return m_code; }

private:
    int m_code;
};

} // namespace tovu::net::posix
