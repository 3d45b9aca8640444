#include "app/core/EventPump.h"

#include <wx/app.h>
#include <wx/evtloop.h>

namespace slx {
namespace {

int g_paintHandlers = 0;
/// The pump of the latest hold alive; null while none is.
CHeldInput::Pump g_heldPump = nullptr;

} // namespace

CPaintScope::CPaintScope()
{
    ++g_paintHandlers;
}

CPaintScope::~CPaintScope()
{
    --g_paintHandlers;
}

CHeldInput::CHeldInput(Pump pump) : m_outer(g_heldPump)
{
    g_heldPump = pump;
}

CHeldInput::~CHeldInput()
{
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
        if (g_heldPump) {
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
