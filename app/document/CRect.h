// Rectangles of the plane: hit tests, unions, intersections and anchor points.
#pragma once

#include "app/document/CPoint.h"

namespace ttm {

/// The nine anchors of a rectangle: top-left, top-middle, top-right, middle-left,
/// middle-right, bottom-left, bottom-middle, bottom-right, centre.
struct CAnchorPoints
{
    double x[9] = {};
    double y[9] = {};
};

/// (x, y) is the top-left corner. Width and height may be negative (a rectangle mapped
/// through a mirroring matrix); every operation takes them as they are.
struct CRect
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    CRect() = default;
    CRect(double rx, double ry, double rwidth, double rheight)
        : x(rx), y(ry), width(rwidth), height(rheight)
    {}

    double right() const { return x + width; }
    double bottom() const { return y + height; }

    /// Left and top edges inside, right and bottom edges outside.
    bool contains(double px, double py) const;
    /// `contains` on the rectangle grown by margin / 2 on every side.
    bool containsWithMargin(double margin, const CPoint& point) const;
    /// Only a positive overlap in both directions counts: a shared edge does not.
    bool intersects(const CRect& other) const;
    /// Grows this rectangle to the bounding rectangle of both (empty ones included).
    void unite(const CRect& other);
    /// Whole units covering the rectangle: floored corner, floored size plus 1.
    CRect roundOut() const;
    /// Every component differs by less than `tolerance`.
    bool equals(const CRect& other, double tolerance) const;
    /// 0 the top-left corner, 1 the bottom-right corner, anything else the centre.
    CPoint getAnchor(int which) const;
    CAnchorPoints getAnchorPoints() const;
};

/// Whether two circles overlap. The distance of the centres is taken as
/// sqrt(dx² + dy² + 1), which keeps touching circles apart.
bool circlesOverlap(double diameter0, double diameter1, const CPoint& centre0,
                    const CPoint& centre1);

} // namespace ttm
