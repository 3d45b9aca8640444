// COM started for the calling thread while a scope lives, when it was not started yet.
#pragma once

#include <windows.h>

namespace qv {

class CComScope
{
public:
    /// Starts COM in the single-threaded apartment; a thread that already runs COM keeps it.
    CComScope() noexcept;
    ~CComScope();
    CComScope(const CComScope&) = delete;
    CComScope& operator=(const CComScope&) = delete;

private:
    HRESULT m_result;
};

} // namespace qv
