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
    if (!wxTheApp || IsPainting())
        return;
    if (wxEventLoopBase::GetActive()) {
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
    } else {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        while (loop.Pending())
            loop.Dispatch();
    }
    if (queued == QueuedEvents::Deliver)
        wxTheApp->ProcessPendingEvents();
}

} // namespace slx
