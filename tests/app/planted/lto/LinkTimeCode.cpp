// Planted: a picture decoded and a box shown, compiled for link-time optimisation (-flto): the
// object holds intermediate code and no machine code.
#include <wx/image.h>
#include <wx/log.h>
bool Shown(const wxString& path)
{
    wxImage image;
    if (!image.LoadFile(path))
        wxSafeShowMessage("Picture", "Not decoded");
    return image.IsOk();
}
