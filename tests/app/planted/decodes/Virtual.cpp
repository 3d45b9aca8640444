// Planted: a picture loaded through a reference, by a virtual call.
#include <wx/image.h>
#include <wx/bitmap.h>
#include <wx/wfstream.h>

bool Load(wxImage& image, wxInputStream& stream)
{
    return image.LoadFile(stream);
}
