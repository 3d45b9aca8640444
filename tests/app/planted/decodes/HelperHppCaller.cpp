// Planted: a decode in a helper whose name ends in .hpp.
#include "HelperHpp.hpp"
bool Read(wxImage& image, wxInputStream& stream)
{
    return Decode(image, stream);
}
