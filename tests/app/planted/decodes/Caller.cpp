// Planted: a helper in another file.
#include <wx/image.h>
#include <wx/bitmap.h>
#include <wx/wfstream.h>

wxImage Read(const wxString& path);
wxImage Shown()
{
    return Read("picture.gif");
}
