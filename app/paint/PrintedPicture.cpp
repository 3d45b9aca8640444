#include "app/paint/PrintedPicture.h"

#include "app/paint/CairoTarget.h"

#include <cairo.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace slx {
namespace {

struct SurfaceDeleter
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

/// Gives the picture an id made from its content (CAIRO_MIME_TYPE_UNIQUE_ID), the lengths
/// and hashes of its parts: a PDF or PostScript document embeds the pictures of one content
/// once, however often they are painted. False when the surface does not take it.
bool identifyByContent(cairo_surface_t* picture, std::initializer_list<std::string_view> content)
{
    std::string id;
    for (const std::string_view part : content) {
        const std::uint64_t numbers[] = {part.size(), std::hash<std::string_view>{}(part)};
        id.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    }
    void* kept = std::malloc(id.size());
    if (!kept)
        return false;
    std::memcpy(kept, id.data(), id.size());
    if (cairo_surface_set_mime_data(picture, CAIRO_MIME_TYPE_UNIQUE_ID,
                                    static_cast<const unsigned char*>(kept), id.size(), std::free,
                                    kept)
        != CAIRO_STATUS_SUCCESS) {
        std::free(kept);
        return false;
    }
    return true;
}

std::string_view bytesOf(const void* data, std::size_t size)
{
    return {static_cast<const char*>(data), size};
}

cairo_t* vectorCairo(wxDC& dc)
{
    cairo_t* cr = CairoOf(dc);
    return cr && IsVectorSurface(cr) ? cr : nullptr;
}

/// Paints the picture surface of `width` x `height` pixels over the box as it lies.
void paintLying(wxDC& dc, cairo_t* cr, cairo_surface_t* picture, double width, double height,
                const wxRect2DDouble& box, const PictureLie& lie)
{
    const int turns = ((lie.quarterTurns % 4) + 4) % 4;
    // The picture as turned, in pixels.
    const double shownWidth = turns % 2 ? height : width;
    const double shownHeight = turns % 2 ? width : height;
    cairo_save(cr);
    const cairo_matrix_t toUser = LogicalToUser(dc);
    cairo_transform(cr, &toUser);
    cairo_translate(cr, box.m_x, box.m_y);
    cairo_scale(cr, box.m_width / shownWidth, box.m_height / shownHeight);
    if (lie.leftRight) {
        cairo_translate(cr, shownWidth, 0);
        cairo_scale(cr, -1, 1);
    }
    if (lie.topBottom) {
        cairo_translate(cr, 0, shownHeight);
        cairo_scale(cr, 1, -1);
    }
    // Picture pixels to turned pixels, clockwise on the page.
    cairo_matrix_t turn;
    switch (turns) {
    case 1:
        cairo_matrix_init(&turn, 0, 1, -1, 0, height, 0);
        break;
    case 2:
        cairo_matrix_init(&turn, -1, 0, 0, -1, width, height);
        break;
    case 3:
        cairo_matrix_init(&turn, 0, -1, 1, 0, 0, width);
        break;
    default:
        cairo_matrix_init_identity(&turn);
    }
    cairo_transform(cr, &turn);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
}

/// The image's pixels (and alpha) on an image surface of its size; null when cairo cannot
/// make one. A mask colour counts as transparent, as the toolkit draws it.
Surface pixelSurface(const wxImage& image)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const bool alpha = image.HasAlpha();
    const bool masked = image.HasMask() && !alpha;
    Surface picture(cairo_image_surface_create(
        alpha || masked ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(picture.get());
    unsigned char* rows = cairo_image_surface_get_data(picture.get());
    const int stride = cairo_image_surface_get_stride(picture.get());
    const unsigned char* rgb = image.GetData();
    const unsigned char* alphas = alpha ? image.GetAlpha() : nullptr;
    const unsigned char maskRed = image.GetMaskRed();
    const unsigned char maskGreen = image.GetMaskGreen();
    const unsigned char maskBlue = image.GetMaskBlue();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(rows + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < width; ++x, rgb += 3) {
            std::uint32_t a = alphas ? *alphas++ : 255;
            if (masked && rgb[0] == maskRed && rgb[1] == maskGreen && rgb[2] == maskBlue)
                a = 0;
            // Cairo keeps premultiplied colour in native-endian words.
            row[x] =
                a << 24 | (rgb[0] * a / 255) << 16 | (rgb[1] * a / 255) << 8 | (rgb[2] * a / 255);
        }
    }
    cairo_surface_mark_dirty(picture.get());
    return picture;
}

bool hasPixels(const wxImage& image)
{
    return image.IsOk() && image.GetWidth() > 0 && image.GetHeight() > 0;
}

} // namespace

bool TakesPrintedPictures(wxDC& dc)
{
    return vectorCairo(dc) != nullptr;
}

bool PrintedBytesNeedPixels(wxDC& dc)
{
    cairo_t* cr = vectorCairo(dc);
    return cr && cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_PDF;
}

wxRealPoint PrintedBytesPixelScale(wxDC& dc)
{
    cairo_t* cr = vectorCairo(dc);
    if (!cr)
        return wxRealPoint(1, 1);
    // Logical units to the surface's device space, in points.
    const cairo_matrix_t toDevice = LogicalToDevice(dc);
    double dpiX = 0;
    double dpiY = 0;
    cairo_surface_get_fallback_resolution(cairo_get_target(cr), &dpiX, &dpiY);
    const auto pixels = [&](double x, double y) {
        cairo_matrix_transform_distance(&toDevice, &x, &y);
        return std::hypot(x * dpiX / 72, y * dpiY / 72);
    };
    return wxRealPoint(pixels(1, 0), pixels(0, 1));
}

bool PrintPictureBytes(wxDC& dc, const wxRect2DDouble& box, const PictureLie& lie,
                       const PrintedBytes& bytes, const wxImage& pixels)
{
    cairo_t* cr = vectorCairo(dc);
    if (!cr || bytes.pixels.x <= 0 || bytes.pixels.y <= 0)
        return false;
    const bool shown = hasPixels(pixels);
    if (!shown && PrintedBytesNeedPixels(dc))
        return false;
    // Without pixels, a surface of the picture's size with none at all: a PDF page writes
    // the bytes alone. An image surface would do too, but cairo copies its pixels (never
    // set, nor needed) for the page when it is released before the page is done.
    const cairo_rectangle_t extents{0, 0, double(bytes.pixels.x), double(bytes.pixels.y)};
    const Surface picture(
        shown ? pixelSurface(pixels)
              : Surface(cairo_recording_surface_create(CAIRO_CONTENT_COLOR, &extents)));
    if (!picture || cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    auto* kept = new std::shared_ptr<const void>(bytes.keeper);
    const cairo_status_t status = cairo_surface_set_mime_data(
        picture.get(), bytes.mimeType, bytes.data, bytes.size,
        [](void* closure) { delete static_cast<std::shared_ptr<const void>*>(closure); }, kept);
    if (status != CAIRO_STATUS_SUCCESS) {
        delete kept;
        return false;
    }
    // The surface's size is part of its content: a page lays the bytes embedded once over
    // the size of the surface that embedded them.
    const wxSize size = shown ? pixels.GetSize() : bytes.pixels;
    const int shape[] = {size.x, size.y};
    identifyByContent(
        picture.get(),
        {bytes.mimeType, bytesOf(bytes.data, bytes.size), bytesOf(shape, sizeof shape)});
    paintLying(dc, cr, picture.get(), size.x, size.y, box, lie);
    return true;
}

bool PrintPicturePixels(wxDC& dc, const wxRect2DDouble& box, const PictureLie& lie,
                        const wxImage& image)
{
    cairo_t* cr = vectorCairo(dc);
    if (!cr || !hasPixels(image))
        return false;
    const Surface picture = pixelSurface(image);
    if (!picture)
        return false;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const bool alpha = image.HasAlpha();
    const int shape[] = {width,
                         height,
                         image.HasMask() && !alpha,
                         image.GetMaskRed(),
                         image.GetMaskGreen(),
                         image.GetMaskBlue()};
    identifyByContent(picture.get(),
                      {"pixels", bytesOf(shape, sizeof shape),
                       bytesOf(image.GetData(), std::size_t(width) * std::size_t(height) * 3),
                       alpha ? bytesOf(image.GetAlpha(), std::size_t(width) * std::size_t(height))
                             : std::string_view()});
    paintLying(dc, cr, picture.get(), width, height, box, lie);
    return true;
}

} // namespace slx
