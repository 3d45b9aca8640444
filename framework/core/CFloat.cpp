/*
 * Boxes one float in a counted object whose value can be replaced later.
 */
#include "framework/core/CFloat.h"

namespace tovu {

P<CFloat> CFloat::create(float value)
{
    return adopt(new CFloat(value));
}

CFloat::CFloat(float value) : m_value(value) {}

void CFloat::setValue(float value)
{
    m_value = value;
}

float CFloat::getValue() const
{
    return m_value;
}

} // namespace tovu
