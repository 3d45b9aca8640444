#include "app/core/EventPump.h"

#include <wx/app.h>
#include <wx/evtloop.h>

namespace slx {
namespace {

int g_paintHandlers = 0;

} // namespace

CPaintScope::CPaintScope()
{
    ++g_paintHandlers;
}

CPaintScope::~CPaintScope()
{
    --g_paintHandlers;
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
    if (wxEventLoopBase::GetActive()) {
        while (app->Pending())
            app->Dispatch();
    } else {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        while (loop.Pending())
            loop.Dispatch();
    }
    if (queued == QueuedEvents::Deliver)
        app->ProcessPendingEvents();
}

} // namespace slx
