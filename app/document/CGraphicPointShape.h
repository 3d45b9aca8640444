// A shape between two end points: lines, arrows and dimension lines. Its centre lies halfway
// between the points and its size is their signed distance.
#pragma once

#include "app/document/CGraphicShape.h"
#include "app/document/CPoint.h"

namespace slx {

class CGraphicPointShape : public CGraphicShape
{
public:
    /// Maps both end points and sets them again; the rotation stays.
    void Transform(const ttm::CMatrix& matrix) override;

    /// Stores the points, places the centre halfway between them, sizes the element by
    /// (x2 - x1, y2 - y1) plus the class's size allowance, keeping the signs, and notifies.
    void SetPoints(double x1, double y1, double x2, double y2);
    ttm::CPoint GetFirstPoint() const { return ttm::CPoint(m_x1, m_y1); }
    ttm::CPoint GetSecondPoint() const { return ttm::CPoint(m_x2, m_y2); }

protected:
    /// `sizeAllowance` is added to both extents by SetPoints.
    explicit CGraphicPointShape(double sizeAllowance = 0);
    ~CGraphicPointShape() override;

    double m_x1 = 0;
    double m_y1 = 0;
    double m_x2 = 0;
    double m_y2 = 0;

private:
    double m_sizeAllowance;
};

} // namespace slx
