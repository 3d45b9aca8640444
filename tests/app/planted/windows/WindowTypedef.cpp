// Planted: a typedef of a window class.
#include <wx/msgdlg.h>
using Box = wxMessageDialog;
int Ask()
{
    Box box(nullptr, "Sure?");
    return box.ShowModal();
}
