#include "app/paint/ReducedPicture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>

namespace slx {

namespace {

/// Pictures up to this size are filtered from all of their pixels.
constexpr long long kPixelsReadWhole = 16LL << 20;

} // namespace

wxImage ReducedPicture(const wxBitmap& bitmap, const wxSize& size)
{
    if (!bitmap.IsOk() || size.x < 1 || size.y < 1)
        return wxImage();
    // A bitmap made from a picture holds a pixbuf; only drawing it adds a cairo surface.
    GdkPixbuf* source = bitmap.GetPixbuf();
    if (source == nullptr)
        return wxImage();
    // Filtering reads every source pixel for each reduction, a good part of a second for the
    // largest pictures: those are first sampled down to four times the size asked for, whose
    // pixels the filter then averages.
    const int width = gdk_pixbuf_get_width(source);
    const int height = gdk_pixbuf_get_height(source);
    GdkPixbuf* sampled = nullptr;
    if (width / 4 > size.x && height / 4 > size.y
        && static_cast<long long>(width) * height > kPixelsReadWhole) {
        sampled = gdk_pixbuf_scale_simple(source, size.x * 4, size.y * 4, GDK_INTERP_NEAREST);
        if (sampled == nullptr)
            return wxImage();
    }
    GdkPixbuf* reduced =
        gdk_pixbuf_scale_simple(sampled ? sampled : source, size.x, size.y, GDK_INTERP_BILINEAR);
    if (sampled != nullptr)
        g_object_unref(sampled);
    if (reduced == nullptr)
        return wxImage();
    const bool alpha = gdk_pixbuf_get_has_alpha(reduced);
    const int channels = gdk_pixbuf_get_n_channels(reduced);
    const int stride = gdk_pixbuf_get_rowstride(reduced);
    const guchar* pixels = gdk_pixbuf_read_pixels(reduced);
    wxImage image(size.x, size.y, false);
    if (alpha)
        image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* opacity = alpha ? image.GetAlpha() : nullptr;
    for (int y = 0; y < size.y; ++y) {
        const guchar* from = pixels + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < size.x; ++x, from += channels) {
            *rgb++ = from[0];
            *rgb++ = from[1];
            *rgb++ = from[2];
            if (opacity != nullptr)
                *opacity++ = from[3];
        }
    }
    g_object_unref(reduced);
    return image;
}

} // namespace slx
