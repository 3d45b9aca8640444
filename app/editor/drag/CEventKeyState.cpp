/*
 * Answers from the keyboard state that Take stored last; a key other than the three modifiers
 * counts as up.
 */
#include "app/editor/drag/CEventKeyState.h"

namespace slx {

bool CEventKeyState::IsKeyDown(wxKeyCode key) const
{
    switch (key) {
    case WXK_CONTROL:
        return m_keys.ControlDown();
    case WXK_SHIFT:
        return m_keys.ShiftDown();
    case WXK_ALT:
        return m_keys.AltDown();
    default:
        return false;
    }
}

} // namespace slx
