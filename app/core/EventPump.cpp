#include "app/core/EventPump.h"

#include <wx/app.h>
#include <wx/evtloop.h>

namespace slx {

void ProcessPendingEvents()
{
    if (!wxTheApp)
        return;
    if (wxEventLoopBase::GetActive()) {
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        return;
    }
    // Before the main loop runs, a loop of our own handles what is waiting.
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    while (loop.Pending())
        loop.Dispatch();
}

} // namespace slx
