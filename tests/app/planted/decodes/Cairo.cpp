// Planted: cairo's PNG reader.
#include <cairo.h>
cairo_surface_t* Load(const char* path)
{
    return cairo_image_surface_create_from_png(path);
}
