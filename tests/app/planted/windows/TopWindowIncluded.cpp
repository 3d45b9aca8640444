// Planted: the top window with the application's header included.
#include <wx/app.h>
bool Shown()
{
    return wxTheApp->GetTopWindow() != nullptr;
}
