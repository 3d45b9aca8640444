// Painting through the filled shapes of a recorded mask, kept as vectors; paintings repeated
// on a vector surface by reference.
#pragma once

#include "app/paint/CRecordingDC.h"

#include <functional>
#include <map>
#include <tuple>
#include <vector>

class wxDC;
typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace slx {

/// Runs `paint` on `dc` so that it shows only inside the shapes that `mask` filled white and
/// outside the holes it filled in any other colour (rectangles, ellipses, polygons; outlines,
/// text and pictures count for nothing). Printers stay vector: the clip is a path, no
/// picture. A context without a cairo surface is clipped to the box of the white shapes.
/// What `paint` draws goes into a group that the clip is applied to, so that a clip of its own
/// cannot undo the mask's. On a surface that rewrites groups (RewritesGroups) `paint` draws
/// under the clip directly, and whatever clears the clip meanwhile puts it back
/// (RestoreShapeClips).
void PaintClippedToShapes(wxDC& dc, const std::vector<CRecordedDraw>& mask,
                          const std::function<void()>& paint);

/// Clips `cr` again to every mask that PaintClippedToShapes is painting through on it without
/// a group; for whoever has just cleared the clip of `cr` (a graphics context's
/// DestroyClippingRegion resets every clip of its cairo context). Nothing for a null `cr` or
/// one without such a mask.
void RestoreShapeClips(cairo_t* cr);

/// What was painted on a vector surface (a printer's, a PDF file's), kept for the length of a
/// print job: painting the same again elsewhere refers to the first, so that a PDF file holds
/// a design once however many copies of it print. A surface that rewrites groups
/// (RewritesGroups) would write every copy out again all the same: there each is painted anew.
class CPaintRepeats
{
public:
    /// What was painted, as its caller tells it apart: the content and the shape it shows
    /// through, and the linear part (no shift) of the matrix they were painted with.
    using Key = std::tuple<const void*, const void*, double, double, double, double>;

    CPaintRepeats() = default;
    CPaintRepeats(const CPaintRepeats&) = delete;
    CPaintRepeats& operator=(const CPaintRepeats&) = delete;
    ~CPaintRepeats();

    /// Runs `paint` on `dc`, or, when `key` was painted before on a vector surface, paints
    /// that again moved by the difference between `x`, `y` and the origin it had then
    /// (logical coordinates of `dc`). Other contexts (screens, bitmaps) and surfaces that
    /// rewrite groups always run `paint`.
    void Paint(wxDC& dc, const Key& key, double x, double y, const std::function<void()>& paint);
    /// Forgets every painting; for the end of a print job.
    void Clear();

private:
    struct Kept
    {
        cairo_pattern_t* pattern = nullptr;
        double x = 0;
        double y = 0;
    };
    std::map<Key, Kept> m_kept;
};

} // namespace slx
