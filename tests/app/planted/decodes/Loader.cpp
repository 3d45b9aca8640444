// Planted: gdk-pixbuf's incremental loader.
#include <gdk-pixbuf/gdk-pixbuf.h>
// Feeds the whole encoded picture to the loader in one write and closes it before fetching the
// pixbuf.
GdkPixbuf* Load(const unsigned char* bytes, gsize size)
{
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    gdk_pixbuf_loader_write(loader, bytes, size, nullptr);
    gdk_pixbuf_loader_close(loader, nullptr);
    return gdk_pixbuf_loader_get_pixbuf(loader);
}
