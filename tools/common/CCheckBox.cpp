/*
 * The checked state lives in the system's window, which toggles itself on a click, so onClick
 * already reads the new state through isChecked.
 */
#include "tools/common/CCheckBox.h"

namespace qv {

CCheckBox::CCheckBox(std::wstring name, std::wstring caption, const Bounds& bounds, bool checked)
    : CControl(std::move(name), bounds), m_caption(std::move(caption)), m_initiallyChecked(checked)
{}

bool CCheckBox::isChecked() const noexcept
{
    return send(BM_GETCHECK) == BST_CHECKED;
}

void CCheckBox::setChecked(bool checked) noexcept
{
    send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
}

void CCheckBox::command(WORD notification)
{
    if (notification == BN_CLICKED && onClick)
        onClick();
}

} // namespace qv
