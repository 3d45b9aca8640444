// Planted: a bitmap made from the bytes of a PNG picture.
#include <wx/bitmap.h>
wxBitmap Made(const void* bytes, size_t size)
{
    return wxBitmap::NewFromPNGData(bytes, size);
}
