/*
 * Reaches the cairo context beneath a toolkit context and works on it directly. CairoOf is the
 * entry point, and the matrix functions build on each other: LogicalToUser gives the toolkit's
 * part of the mapping, LogicalToDevice adds cairo's own, and PaperOrigin inverts the result to
 * find the page corner. The group functions pair up, one recording a painting as a pattern and the
 * other painting that pattern.
 */
#include "app/paint/CairoTarget.h"

#include <wx/dc.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace slx {

cairo_t* CairoOf(wxDC& dc)
{
    if (wxGraphicsContext* gc = dc.GetGraphicsContext())
        return static_cast<cairo_t*>(gc->GetNativeContext());
    return static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext());
}

void UsePrintedTextShapes(wxDC& dc)
{
    cairo_t* cr = CairoOf(dc);
    if (!cr)
        return;
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // cairo copies the options, so the local object can be destroyed right after.
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

cairo_matrix_t LogicalToUser(wxDC& dc)
{
    cairo_matrix_t matrix;
    if (dc.GetGraphicsContext()) {
        cairo_matrix_init_identity(&matrix);
        return matrix;
    }
    // LogicalToDevice returns whole pixels, so the scale is read over a long span to keep the
    // rounding error small. At a scale of 0.3 the span of 65536 maps to about 19661, which gives
    // 0.30000; a span of 1 would round to 0.
    constexpr wxCoord kSpan = 1 << 16;
    const wxPoint origin = dc.LogicalToDevice(0, 0);
    const wxPoint x = dc.LogicalToDevice(kSpan, 0);
    const wxPoint y = dc.LogicalToDevice(0, kSpan);
    cairo_matrix_init(&matrix, double(x.x - origin.x) / kSpan, double(x.y - origin.y) / kSpan,
                      double(y.x - origin.x) / kSpan, double(y.y - origin.y) / kSpan, origin.x,
                      origin.y);
    return matrix;
}

cairo_matrix_t LogicalToDevice(wxDC& dc)
{
    cairo_matrix_t toDevice = LogicalToUser(dc);
    cairo_matrix_t userToDevice;
    cairo_get_matrix(CairoOf(dc), &userToDevice);
    // cairo applies the first factor first: logical to user, then user to device.
    cairo_matrix_multiply(&toDevice, &toDevice, &userToDevice);
    return toDevice;
}

bool IsVectorSurface(cairo_t* cr)
{
    switch (cairo_surface_get_type(cairo_get_target(cr))) {
    case CAIRO_SURFACE_TYPE_PDF:
    case CAIRO_SURFACE_TYPE_PS:
    case CAIRO_SURFACE_TYPE_SVG:
        return true;
    default:
        return false;
    }
}

bool RewritesGroups(cairo_t* cr)
{
    return cr && cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_PS;
}

cairo_pattern_t* PaintIntoGroup(cairo_t* cr, const std::function<void()>& paint)
{
    cairo_push_group(cr);
    try {
        paint();
    } catch (...) {
        // The group must be popped on failure too, or later drawing on the context would still go
        // into it. The popped pattern is of no use then and is destroyed.
        cairo_pattern_destroy(cairo_pop_group(cr));
        throw;
    }
    return cairo_pop_group(cr);
}

void PaintPattern(cairo_t* cr, cairo_pattern_t* pattern)
{
    cairo_save(cr);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_restore(cr);
}

std::optional<wxPoint2DDouble> PaperOrigin(wxDC& dc, const wxSize& paper)
{
    cairo_t* cr = CairoOf(dc);
    if (!cr || !IsVectorSurface(cr) || paper.x <= 0 || paper.y <= 0)
        return std::nullopt;
    // Logical to device space of the surface, whose origin is the paper's corner.
    const cairo_matrix_t toDevice = LogicalToDevice(dc);
    cairo_matrix_t toLogical = toDevice;
    // A mapping that collapses an axis has no inverse, and so no answer.
    if (cairo_matrix_invert(&toLogical) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    // The page in device space, turned as the print system may have turned it.
    double width = paper.x;
    double height = 0;
    cairo_matrix_transform_distance(&toDevice, &width, &height);
    double across = 0;
    double down = paper.y;
    cairo_matrix_transform_distance(&toDevice, &across, &down);
    // Adding both edges' shares gives the page's device size under quarter turns as well. At scale
    // 1, a 210 by 297 page turned by 90 degrees has edges (0, 210) and (-297, 0), which makes it
    // 297 wide and 210 high.
    const double deviceWidth = std::abs(width) + std::abs(across);
    const double deviceHeight = std::abs(height) + std::abs(down);
    double left = INFINITY;
    double top = INFINITY;
    const std::pair<double, double> corners[] = {
        {0, 0}, {deviceWidth, 0}, {0, deviceHeight}, {deviceWidth, deviceHeight}};
    // After a turn, a different device corner may be the logical top-left one, so all four are
    // mapped back and the smallest x and y are taken.
    for (const auto& [cornerX, cornerY] : corners) {
        double x = cornerX;
        double y = cornerY;
        cairo_matrix_transform_point(&toLogical, &x, &y);
        left = std::min(left, x);
        top = std::min(top, y);
    }
    return wxPoint2DDouble(left, top);
}

} // namespace slx
