// Painting through the filled shapes of a recorded mask, kept as vectors.
#pragma once

#include "app/paint/CRecordingDC.h"

#include <functional>
#include <vector>

class wxDC;

namespace slx {

/// Runs `paint` on `dc` so that it shows only inside the shapes that `mask` filled white and
/// outside the holes it filled in any other colour (rectangles, ellipses, polygons; outlines,
/// text and pictures count for nothing). Printers stay vector: the clip is a path, no
/// picture. A context without a cairo surface is clipped to the box of the white shapes.
void PaintClippedToShapes(wxDC& dc, const std::vector<CRecordedDraw>& mask,
                          const std::function<void()>& paint);

} // namespace slx
