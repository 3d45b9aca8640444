// Planted: a decode in a helper whose name ends in .hpp.
#pragma once
#include <wx/image.h>
#include <wx/stream.h>
inline bool Decode(wxImage& image, wxInputStream& stream)
{
    return image.LoadFile(stream);
}
