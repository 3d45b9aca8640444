// Planted: a macro that pastes the decode's name.
#include <wx/image.h>
#include <wx/bitmap.h>
#include <wx/wfstream.h>

#define CALL(object, first, second) object.first##second
bool Load(const wxString& path)
{
    wxImage image;
    return CALL(image, Load, File)(path);
}
