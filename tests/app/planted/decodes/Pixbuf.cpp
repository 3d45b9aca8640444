// Planted: a picture decoded by gdk-pixbuf.
#include <gdk-pixbuf/gdk-pixbuf.h>
GdkPixbuf* Load(const char* path)
{
    return gdk_pixbuf_new_from_file(path, nullptr);
}
