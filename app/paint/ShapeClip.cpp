#include "app/paint/ShapeClip.h"

#include "app/paint/CEffectDC.h"
#include "app/paint/CairoTarget.h"

#include <cairo.h>
#include <wx/dc.h>

#include <cmath>

namespace slx {

namespace {

using Kind = CRecordedDraw::Kind;

bool isFilledShape(const CRecordedDraw& draw)
{
    const bool shape = draw.kind == Kind::Rectangle || draw.kind == Kind::RoundedRectangle
        || draw.kind == Kind::Ellipse || (draw.kind == Kind::Polygon && draw.points.size() > 2);
    return shape && draw.brush.IsOk() && !draw.brush.IsTransparent();
}

bool isWhite(const CRecordedDraw& draw)
{
    const wxColour colour = draw.brush.GetColour();
    return colour.Red() == 255 && colour.Green() == 255 && colour.Blue() == 255;
}

/// Adds the shape to the path, turning the positive way (`forward`) or the other.
void addShape(cairo_t* cr, const CRecordedDraw& draw, bool forward)
{
    const wxRect& box = draw.box;
    switch (draw.kind) {
    case Kind::Ellipse:
        if (box.width == 0 || box.height == 0)
            return;
        cairo_save(cr);
        cairo_translate(cr, box.x + box.width / 2.0, box.y + box.height / 2.0);
        cairo_scale(cr, box.width / 2.0, box.height / 2.0);
        cairo_new_sub_path(cr);
        if (forward)
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        else
            cairo_arc_negative(cr, 0, 0, 1, 0, -2 * M_PI);
        cairo_close_path(cr);
        cairo_restore(cr);
        return;
    case Kind::Polygon: {
        double twiceArea = 0;
        const size_t n = draw.points.size();
        for (size_t i = 0; i < n; ++i) {
            const wxPoint& a = draw.points[i];
            const wxPoint& b = draw.points[(i + 1) % n];
            twiceArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        const bool reverse = (twiceArea > 0) != forward;
        cairo_new_sub_path(cr);
        for (size_t i = 0; i < n; ++i) {
            const wxPoint& p = draw.points[reverse ? n - 1 - i : i];
            cairo_line_to(cr, p.x, p.y);
        }
        cairo_close_path(cr);
        return;
    }
    default:
        if (forward) {
            cairo_rectangle(cr, box.x, box.y, box.width, box.height);
            return;
        }
        cairo_move_to(cr, box.x, box.y);
        cairo_line_to(cr, box.x, box.y + box.height);
        cairo_line_to(cr, box.x + box.width, box.y + box.height);
        cairo_line_to(cr, box.x + box.width, box.y);
        cairo_close_path(cr);
    }
}

} // namespace

void PaintClippedToShapes(wxDC& dc, const std::vector<CRecordedDraw>& mask,
                          const std::function<void()>& paint)
{
    wxDC& target = GetPaintingTarget(dc);
    cairo_t* cr = CairoOf(target);
    if (!cr) {
        wxRect visible;
        for (const CRecordedDraw& draw : mask) {
            if (isFilledShape(draw) && isWhite(draw))
                visible = visible.IsEmpty() ? draw.box : visible.Union(draw.box);
        }
        if (visible.IsEmpty())
            return;
        dc.SetClippingRegion(visible);
        paint();
        dc.DestroyClippingRegion();
        return;
    }

    // The design goes into a group first, so that clipping of its own cannot undo the mask's;
    // the group is then painted through the mask's path.
    cairo_save(cr);
    cairo_push_group(cr);
    paint();
    cairo_pop_group_to_source(cr);
    const cairo_matrix_t matrix = LogicalToUser(target);
    cairo_transform(cr, &matrix);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    for (const CRecordedDraw& draw : mask) {
        if (isFilledShape(draw) && isWhite(draw))
            addShape(cr, draw, true);
    }
    cairo_clip_preserve(cr);
    // The holes turn the other way: inside one white shape and one hole nothing shows.
    for (const CRecordedDraw& draw : mask) {
        if (isFilledShape(draw) && !isWhite(draw))
            addShape(cr, draw, false);
    }
    cairo_clip(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

CPaintRepeats::~CPaintRepeats()
{
    Clear();
}

void CPaintRepeats::Clear()
{
    for (const auto& [key, kept] : m_kept)
        cairo_pattern_destroy(kept.pattern);
    m_kept.clear();
}

void CPaintRepeats::Paint(wxDC& dc, const Key& key, double x, double y,
                          const std::function<void()>& paint)
{
    wxDC& target = GetPaintingTarget(dc);
    cairo_t* cr = CairoOf(target);
    if (!cr || !IsVectorSurface(cr)) {
        paint();
        return;
    }
    const auto found = m_kept.find(key);
    if (found != m_kept.end()) {
        // User coordinates become the logical ones, moved to the new origin; the pattern's
        // matrix maps logical coordinates as they were when it was recorded.
        const cairo_matrix_t toUser = LogicalToUser(target);
        cairo_save(cr);
        cairo_transform(cr, &toUser);
        cairo_translate(cr, x - found->second.x, y - found->second.y);
        cairo_set_source(cr, found->second.pattern);
        cairo_paint(cr);
        cairo_restore(cr);
        return;
    }
    cairo_push_group(cr);
    try {
        paint();
    } catch (...) {
        cairo_pattern_destroy(cairo_pop_group(cr));
        throw;
    }
    cairo_pattern_t* pattern = cairo_pop_group(cr);
    cairo_save(cr);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_restore(cr);
    // The group's matrix maps user coordinates at this moment; keep it for logical ones.
    cairo_matrix_t matrix;
    cairo_pattern_get_matrix(pattern, &matrix);
    const cairo_matrix_t toUser = LogicalToUser(target);
    cairo_matrix_multiply(&matrix, &toUser, &matrix);
    cairo_pattern_set_matrix(pattern, &matrix);
    m_kept.emplace(key, Kept{pattern, x, y});
}

} // namespace slx
