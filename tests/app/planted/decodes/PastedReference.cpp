// Planted: a decode's name pasted by a macro, called through a reference.
#include <wx/image.h>
#include <wx/stream.h>

#define CALL(object, first, second) object.first##second
bool Load(wxImage& image, wxInputStream& stream)
{
    return CALL(image, Load, File)(stream);
}
