/*
 * Does the plane geometry of rectangles stored as a corner and a size in doubles. The tests work
 * on edges derived by adding the size to the corner. A negative size is not normalised first, so
 * `contains` finds no point in such a rectangle.
 */
#include "app/document/CRect.h"

#include <algorithm>
#include <cmath>

namespace ttm {

bool CRect::contains(double px, double py) const
{
    return px >= x && py >= y && px < x + width && py < y + height;
}

bool CRect::containsWithMargin(double margin, const CPoint& point) const
{
    const CRect grown(x - margin / 2, y - margin / 2, width + margin, height + margin);
    return grown.contains(point.x, point.y);
}

bool CRect::intersects(const CRect& other) const
{
    // Spans of 0 to 10 and 10 to 20 give min(10, 20) - max(0, 10) = 0, which the strict test below
    // rejects.
    const double overlapWidth = std::min(right(), other.right()) - std::max(x, other.x);
    const double overlapHeight = std::min(bottom(), other.bottom()) - std::max(y, other.y);
    return overlapWidth > 0 && overlapHeight > 0;
}

void CRect::unite(const CRect& other)
{
    // The four edges are taken before the assignment, since right() and bottom() read the members
    // it replaces.
    const double left = std::min(x, other.x);
    const double top = std::min(y, other.y);
    const double newRight = std::max(right(), other.right());
    const double newBottom = std::max(bottom(), other.bottom());
    *this = CRect(left, top, newRight - left, newBottom - top);
}

CRect CRect::roundOut() const
{
    return CRect(std::floor(x), std::floor(y), std::floor(width) + 1, std::floor(height) + 1);
}

bool CRect::equals(const CRect& other, double tolerance) const
{
    return std::fabs(x - other.x) < tolerance && std::fabs(y - other.y) < tolerance
        && std::fabs(width - other.width) < tolerance
        && std::fabs(height - other.height) < tolerance;
}

CPoint CRect::getAnchor(int which) const
{
    switch (which) {
    case 0:
        return CPoint(x, y);
    case 1:
        return CPoint(x + width, y + height);
    default:
        return CPoint(x + width * 0.5, y + height * 0.5);
    }
}

CAnchorPoints CRect::getAnchorPoints() const
{
    const double xs[3] = {x, x + width / 2, x + width};
    const double ys[3] = {y, y + height / 2, y + height};
    // Column and row (0 start, 1 middle, 2 end) of each anchor, in anchor order.
    static constexpr int kColumn[9] = {0, 1, 2, 0, 2, 0, 1, 2, 1};
    // Anchor 3 has column 0 and row 1, the middle of the left edge; anchor 8 has 1 and 1, the
    // centre.
    static constexpr int kRow[9] = {0, 0, 0, 1, 1, 2, 2, 2, 1};
    CAnchorPoints points;
    for (int i = 0; i < 9; ++i) {
        points.x[i] = xs[kColumn[i]];
        points.y[i] = ys[kRow[i]];
    }
    return points;
}

bool circlesOverlap(double diameter0, double diameter1, const CPoint& centre0,
                    const CPoint& centre1)
{
    const double dx = centre1.x - centre0.x;
    const double dy = centre1.y - centre0.y;
    // Diameters of 10 with centres 10 apart give sqrt(101), about 10.05, against 10: no overlap.
    return std::sqrt(dx * dx + dy * dy + 1) < diameter0 * 0.5 + diameter1 * 0.5;
}

} // namespace ttm
