// The modifier keys as the input events that drive a drag report them.
#pragma once

#include "app/editor/drag/IDragKeyState.h"

#include <wx/kbdstate.h>

namespace slx {

/// The modifier keys as the last event taken reported them: as the user held them when the
/// button went down, the pointer moved or a key went down or up, however late the program
/// handles that event. (The keyboard asked at that moment may already hold the keys of what
/// the user did next: Ctrl+S pressed right after a drop.) No key is down before the first event.
class CEventKeyState : public IDragKeyState
{
public:
    bool IsKeyDown(wxKeyCode key) const override;
    /// A mouse or key event's keys (the toolkit counts a modifier's own press as down and its
    /// release as up).
    void Take(const wxKeyboardState& event) { m_keys = event; }

private:
    wxKeyboardState m_keys;
};

} // namespace slx
