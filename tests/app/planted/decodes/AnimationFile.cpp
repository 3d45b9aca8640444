// Planted: an animation made from a file name (gdk-pixbuf's animation loader decodes it).
#include <wx/animate.h>
bool Shown(const wxString& path)
{
    wxAnimation animation(path);
    return animation.IsOk();
}
