// Planted: a macro.
#include <wx/msgdlg.h>
#define TELL(text) wxMessageBox(text)
void Tell()
{
    TELL("Told");
}
