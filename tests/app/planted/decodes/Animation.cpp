// Planted: gdk-pixbuf's animation loader.
#include <gdk-pixbuf/gdk-pixbuf.h>
// Loads the file as an animation and returns its still image, null when loading fails.
GdkPixbuf* Load(const char* path)
{
    GdkPixbufAnimation* animation = gdk_pixbuf_animation_new_from_file(path, nullptr);
    return animation ? gdk_pixbuf_animation_get_static_image(animation) : nullptr;
}
