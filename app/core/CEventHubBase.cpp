#include "app/core/CEventHubBase.h"

#include <wx/app.h>

namespace slx {

bool DeleteAfterEvent(wxEvtHandler* handler)
{
    // The application object as the console's: a windowless library names no GUI application
    // class, not even in a cast.
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app)
        return false;
    app->ScheduleForDestruction(handler);
    return true;
}

} // namespace slx
