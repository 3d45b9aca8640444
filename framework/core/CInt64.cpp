/*
 * Boxes one 64-bit integer in a counted object whose value can be replaced after construction.
 */
#include "framework/core/CInt64.h"

namespace tovu {

P<CInt64> CInt64::create(int64_t value)
{
    return adopt(new CInt64(value));
}

CInt64::CInt64(int64_t value) : m_value(value) {}

void CInt64::setValue(int64_t value)
{
    m_value = value;
}

int64_t CInt64::getValue() const
{
    return m_value;
}

} // namespace tovu
