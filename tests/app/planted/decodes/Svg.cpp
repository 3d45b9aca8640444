// Planted: the toolkit's SVG reader.
#include <wx/image.h>
#include <wx/bitmap.h>
#include <wx/wfstream.h>

#include <wx/bmpbndl.h>
wxBitmapBundle Load(const wxString& path)
{
    return wxBitmapBundle::FromSVGFile(path, wxSize(9, 9));
}
