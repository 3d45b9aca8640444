/*
 * The range and position methods only send messages to the control, so those values live in its
 * window and not in this object.
 */
#include "tools/common/CProgressBar.h"

#include <commctrl.h>

namespace qv {

CProgressBar::CProgressBar(std::wstring name, const Bounds& bounds)
    : CControl(std::move(name), bounds)
{}

void CProgressBar::setMax(int max) noexcept
{
    // A negative maximum counts as 0: setMax(-5) gives the range 0 to 0.
    send(PBM_SETRANGE32, 0, max > 0 ? max : 0);
}

int CProgressBar::max() const noexcept
{
    return static_cast<int>(send(PBM_GETRANGE, FALSE, 0));
}

void CProgressBar::setPosition(int position) noexcept
{
    send(PBM_SETPOS, static_cast<WPARAM>(position));
}

int CProgressBar::position() const noexcept
{
    return static_cast<int>(send(PBM_GETPOS));
}

void CProgressBar::step(int amount) noexcept
{
    send(PBM_DELTAPOS, static_cast<WPARAM>(amount));
}

void CProgressBar::setMarquee(bool on) noexcept
{
    const LONG_PTR style = GetWindowLongPtrW(handle(), GWL_STYLE);
    // The control animates only with PBS_MARQUEE, so the bit is set before the message that starts
    // the movement; the other style bits stay.
    SetWindowLongPtrW(handle(), GWL_STYLE,
                      on ? style | PBS_MARQUEE : style & ~static_cast<LONG_PTR>(PBS_MARQUEE));
    send(PBM_SETMARQUEE, on ? TRUE : FALSE, 50);
}

const wchar_t* CProgressBar::windowClass() const
{
    return PROGRESS_CLASSW;
}

DWORD CProgressBar::style() const
{
    return PBS_SMOOTH;
}

} // namespace qv
