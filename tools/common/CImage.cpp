/*
 * Sets and reads a static control's icon through window messages, and turns the control's click
 * notification into a call of onClick when set.
 */
#include "tools/common/CImage.h"

namespace qv {

CImage::CImage(std::wstring name, const Bounds& bounds) : CControl(std::move(name), bounds) {}

void CImage::setIcon(HICON icon) noexcept
{
    send(STM_SETICON, reinterpret_cast<WPARAM>(icon));
}

HICON CImage::icon() const noexcept
{
    return reinterpret_cast<HICON>(send(STM_GETICON));
}

void CImage::command(WORD notification)
{
    if (notification == STN_CLICKED && onClick)
        onClick();
}

} // namespace qv
