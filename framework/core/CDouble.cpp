/*
 * Boxes one double in a counted object whose value can be replaced after construction.
 */
#include "framework/core/CDouble.h"

namespace tovu {

P<CDouble> CDouble::create(double value)
{
    return adopt(new CDouble(value));
}

CDouble::CDouble(double value) : m_value(value) {}

void CDouble::setValue(double value)
{
    m_value = value;
}

double CDouble::getValue() const
{
    return m_value;
}

} // namespace tovu
