/*
 * Turns BN_CLICKED or a direct call of click into one handler: a bound action takes precedence and
 * onClick is then not run, while a disabled button does nothing.
 */
#include "tools/common/CButton.h"

namespace qv {

CButton::CButton(std::wstring name, std::wstring caption, const Bounds& bounds)
    : CControl(std::move(name), bounds), m_caption(std::move(caption))
{}

void CButton::click()
{
    if (!isEnabled())
        return;
    if (m_action != nullptr)
        m_action->execute();
    else if (onClick)
        onClick();
}

void CButton::command(WORD notification)
{
    if (notification == BN_CLICKED)
        click();
}

} // namespace qv
