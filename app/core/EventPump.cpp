#include "app/core/EventPump.h"

#include <wx/app.h>
#include <wx/evtloop.h>

namespace slx {
namespace {

int g_paintHandlers = 0;
int g_inputHolds = 0;

/// The toolkit puts the input it held back into the queue, behind what it dispatched.
void HoldAllInput(wxEventLoopBase& loop)
{
    loop.YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
}

CHeldInput::Pump g_heldPump = HoldAllInput;

} // namespace

CPaintScope::CPaintScope()
{
    ++g_paintHandlers;
}

CPaintScope::~CPaintScope()
{
    --g_paintHandlers;
}

CHeldInput::CHeldInput() : CHeldInput(HoldAllInput) {}

CHeldInput::CHeldInput(Pump pump) : m_outer(g_heldPump)
{
    ++g_inputHolds;
    g_heldPump = pump;
}

CHeldInput::~CHeldInput()
{
    --g_inputHolds;
    g_heldPump = m_outer;
}

bool IsPainting()
{
    return g_paintHandlers > 0;
}

void PumpEvents(QueuedEvents queued)
{
    // The application object as the console's, as in a windowless library (CEventHubBase.cpp).
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app || IsPainting())
        return;
    const auto pump = [](wxEventLoopBase& loop) {
        if (g_inputHolds > 0) {
            g_heldPump(loop);
        } else {
            while (loop.Pending())
                loop.Dispatch();
        }
    };
    if (wxEventLoopBase* active = wxEventLoopBase::GetActive()) {
        pump(*active);
    } else {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        pump(loop);
    }
    if (queued == QueuedEvents::Deliver)
        app->ProcessPendingEvents();
}

} // namespace slx
