// Planted: the toolkit's own PNG decoder made.
#include <wx/image.h>
#include <wx/bitmap.h>
#include <wx/wfstream.h>

#include <wx/imagpng.h>
void Add()
{
    wxImage::AddHandler(new wxPNGHandler);
}
