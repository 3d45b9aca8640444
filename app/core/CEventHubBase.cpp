#include "app/core/CEventHubBase.h"

#include <wx/app.h>

namespace slx {

bool DeleteAfterEvent(wxEvtHandler* handler)
{
    if (!wxTheApp)
        return false;
    wxTheApp->ScheduleForDestruction(handler);
    return true;
}

} // namespace slx
