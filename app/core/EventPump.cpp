#include "app/core/EventPump.h"

#include <wx/app.h>
#include <wx/evtloop.h>

namespace slx {

void PumpEvents(QueuedEvents queued)
{
    if (!wxTheApp)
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
