/*
 * Boxes one int in a counted object whose value can be replaced later.
 */
#include "framework/core/CInt.h"

namespace tovu {

P<CInt> CInt::create(int value)
{
    return adopt(new CInt(value));
}

CInt::CInt(int value) : m_value(value) {}

void CInt::setValue(int value)
{
    m_value = value;
}

int CInt::getValue() const
{
    return m_value;
}

} // namespace tovu
