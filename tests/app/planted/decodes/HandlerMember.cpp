// Planted: a handler's LoadFile called through a pointer to member.
#include <wx/image.h>
#include <wx/stream.h>
bool Load(wxImageHandler& handler, wxImage& image, wxInputStream& stream)
{
    bool (wxImageHandler::*load)(wxImage*, wxInputStream&, bool, int) = &wxImageHandler::LoadFile;
    return (handler.*load)(&image, stream, true, -1);
}
