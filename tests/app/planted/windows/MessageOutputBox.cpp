// Planted: the toolkit's output that shows each message in a box.
#include <wx/msgout.h>
void Tell()
{
    wxMessageOutputMessageBox box;
    box.Output("Told");
}
