// A point of the plane in document millimetres (or device pixels, after a view's matrix).
#pragma once

#include <algorithm>

namespace ttm {

struct CPoint
{
    double x = 0;
    double y = 0;

    CPoint() = default;
    CPoint(double px, double py) : x(px), y(py) {}
};

inline CPoint operator-(const CPoint& a, const CPoint& b)
{
    return CPoint(a.x - b.x, a.y - b.y);
}

/// Component-wise.
inline CPoint minPoint(const CPoint& a, const CPoint& b)
{
    return CPoint(std::min(a.x, b.x), std::min(a.y, b.y));
}

/// Component-wise.
inline CPoint maxPoint(const CPoint& a, const CPoint& b)
{
    return CPoint(std::max(a.x, b.x), std::max(a.y, b.y));
}

} // namespace ttm
