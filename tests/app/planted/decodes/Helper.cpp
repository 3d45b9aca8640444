// Planted: a helper in another file.
#include <wx/image.h>
#include <wx/bitmap.h>
#include <wx/wfstream.h>

wxImage Read(const wxString& path)
{
    wxImage image;
    image.LoadFile(path, wxBITMAP_TYPE_GIF);
    return image;
}
