/*
 * Asks the live keyboard through wxGetKeyState; one stateless object, built on the first
 * KeyboardState call, serves every caller.
 */
#include "app/editor/drag/IDragKeyState.h"

#include <wx/utils.h>

namespace slx {

namespace {

class CKeyboardState : public IDragKeyState
{
public:
    bool IsKeyDown(wxKeyCode key) const override { return wxGetKeyState(key); }
};

} // namespace

const IDragKeyState& KeyboardState()
{
    static const CKeyboardState state;
    return state;
}

} // namespace slx
