// Planted: an image loaded from a file.
#include <wx/image.h>
#include <wx/bitmap.h>
#include <wx/wfstream.h>

bool Load(const wxString& path)
{
    wxImage image;
    return image.LoadFile(path);
}
