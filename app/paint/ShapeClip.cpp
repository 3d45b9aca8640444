#include "app/paint/ShapeClip.h"

#include "app/paint/CEffectDC.h"
#include "app/paint/CairoTarget.h"

#include <cairo.h>
#include <wx/dc.h>

#include <algorithm>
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

/// A clip that PaintClippedToShapes put on a cairo context without a group: the mask, and the
/// matrix that maps its logical coordinates to the device space of the context.
struct BareClip
{
    cairo_t* cr;
    cairo_matrix_t toDevice;
    const std::vector<CRecordedDraw>* mask;
};

/// The clips that PaintClippedToShapes holds without a group, innermost last.
std::vector<BareClip>& bareClips()
{
    static std::vector<BareClip> clips;
    return clips;
}

/// Clips `cr` to the white shapes of `mask` less its holes, laid out by `toDevice`; the
/// matrix and fill rule of `cr` stay as they were, its path is cleared.
void clipToShapes(cairo_t* cr, const cairo_matrix_t& toDevice,
                  const std::vector<CRecordedDraw>& mask)
{
    cairo_matrix_t before;
    cairo_get_matrix(cr, &before);
    const cairo_fill_rule_t rule = cairo_get_fill_rule(cr);
    cairo_set_matrix(cr, &toDevice);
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
    cairo_set_fill_rule(cr, rule);
    cairo_set_matrix(cr, &before);
}

/// Saves the state of a cairo context and restores it when it goes, an exception included.
class SavedState
{
public:
    explicit SavedState(cairo_t* cr) : m_cr(cr) { cairo_save(m_cr); }
    ~SavedState() { cairo_restore(m_cr); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    cairo_t* m_cr;
};

/// Holds a clip of PaintClippedToShapes without a group for as long as it lives, so that
/// RestoreShapeClips finds it.
class HeldBareClip
{
public:
    explicit HeldBareClip(const BareClip& clip) { bareClips().push_back(clip); }
    ~HeldBareClip() { bareClips().pop_back(); }
    HeldBareClip(const HeldBareClip&) = delete;
    HeldBareClip& operator=(const HeldBareClip&) = delete;
};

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
    const SavedState state(cr);
    const cairo_matrix_t toDevice = LogicalToDevice(target);
    if (RewritesGroups(cr)) {
        clipToShapes(cr, toDevice, mask);
        const HeldBareClip held({cr, toDevice, &mask});
        paint();
        return;
    }
    cairo_pattern_t* group = PaintIntoGroup(cr, paint);
    clipToShapes(cr, toDevice, mask);
    PaintPattern(cr, group);
    cairo_pattern_destroy(group);
}

void RestoreShapeClips(cairo_t* cr)
{
    if (!cr)
        return;
    for (const BareClip& clip : bareClips()) {
        if (clip.cr == cr)
            clipToShapes(cr, clip.toDevice, *clip.mask);
    }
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
    if (!cr || !IsVectorSurface(cr) || RewritesGroups(cr)) {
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
    cairo_pattern_t* pattern = PaintIntoGroup(cr, paint);
    PaintPattern(cr, pattern);
    // The group's matrix maps user coordinates at this moment; keep it for logical ones.
    cairo_matrix_t matrix;
    cairo_pattern_get_matrix(pattern, &matrix);
    const cairo_matrix_t toUser = LogicalToUser(target);
    cairo_matrix_multiply(&matrix, &toUser, &matrix);
    cairo_pattern_set_matrix(pattern, &matrix);
    m_kept.emplace(key, Kept{pattern, x, y});
}

} // namespace slx
