/*
 * Wraps a Windows static control as a form label: alignment and wrapping become style bits, and a
 * click is passed on to the handler.
 */
#include "tools/common/CLabel.h"

namespace qv {

CLabel::CLabel(std::wstring name, std::wstring caption, const Bounds& bounds, Alignment alignment,
               bool wordWrap)
    : CControl(std::move(name), bounds),
      m_caption(std::move(caption)),
      m_alignment(alignment),
      m_wordWrap(wordWrap)
{}

DWORD CLabel::style() const
{
    DWORD style = SS_NOTIFY;
    switch (m_alignment) {
    case Alignment::Left:
        // Wrapping matters for left alignment alone; the centred and right styles wrap by
        // themselves.
        style |= m_wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
        break;
    case Alignment::Centre:
        style |= SS_CENTER;
        break;
    case Alignment::Right:
        style |= SS_RIGHT;
        break;
    }
    return style;
}

void CLabel::command(WORD notification)
{
    if (notification == STN_CLICKED && onClick)
        onClick();
}

} // namespace qv
