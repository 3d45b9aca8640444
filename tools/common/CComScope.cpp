#include "tools/common/CComScope.h"

#include <objbase.h>

namespace qv {

CComScope::CComScope() noexcept : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}

CComScope::~CComScope()
{
    // Each successful start, S_FALSE included, is ended once.
    if (SUCCEEDED(m_result))
        CoUninitialize();
}

} // namespace qv
