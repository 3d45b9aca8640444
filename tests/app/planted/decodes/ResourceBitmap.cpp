// Planted: a picture named in a resource file.
#include <wx/xrc/xmlres.h>
wxBitmap Named()
{
    return wxXmlResource::Get()->LoadBitmap("picture");
}
