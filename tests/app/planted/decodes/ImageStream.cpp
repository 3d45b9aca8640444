// Planted: an image made from a stream.
#include <wx/image.h>
#include <wx/bitmap.h>
#include <wx/wfstream.h>

wxImage Load(wxInputStream& stream)
{
    return wxImage(stream, wxBITMAP_TYPE_JPEG);
}
