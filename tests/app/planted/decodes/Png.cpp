// Planted: libpng by its versioned path.
#include <libpng16/png.h>
void* Start()
{
    return png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
}
