// Planted: a typedef of the toolkit's image.
#include <wx/image.h>
#include <wx/bitmap.h>
#include <wx/wfstream.h>

using Picture = wxImage;
Picture Load(const wxString& path)
{
    return Picture(path);
}
