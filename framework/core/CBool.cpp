/*
 * Keeps a plain bool in a framework object; the value can change after creation.
 */
#include "framework/core/CBool.h"

namespace tovu {

P<CBool> CBool::create(bool value)
{
    return adopt(new CBool(value));
}

CBool::CBool(bool value) : m_value(value) {}

void CBool::setValue(bool value)
{
    m_value = value;
}

bool CBool::getValue() const
{
    return m_value;
}

} // namespace tovu
