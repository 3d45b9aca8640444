// The modifier keys a drag reads at each step, painting and hint: in the editor those of the
// events that drive it (CEventKeyState), else the keyboard, a stand-in where none is at hand.
#pragma once

#include <wx/defs.h>

namespace slx {

class IDragKeyState
{
public:
    /// `key` is WXK_CONTROL, WXK_SHIFT or WXK_ALT.
    virtual bool IsKeyDown(wxKeyCode key) const = 0;

protected:
    ~IDragKeyState() = default;
};

/// The keyboard's state at the moment of asking (wxGetKeyState); lives for the program.
const IDragKeyState& KeyboardState();

} // namespace slx
