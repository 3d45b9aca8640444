/*
 * Derives a shape's centre and size from its two end points; a matrix is applied to the points,
 * and SetPoints then works out the rest again.
 */
#include "app/document/CGraphicPointShape.h"

namespace slx {

CGraphicPointShape::CGraphicPointShape(double sizeAllowance) : m_sizeAllowance(sizeAllowance) {}

CGraphicPointShape::~CGraphicPointShape() = default;

void CGraphicPointShape::SetPoints(double x1, double y1, double x2, double y2)
{
    SetCenter(x1 + (x2 - x1) / 2, y1 + (y2 - y1) / 2);
    // With x1 = 10, x2 = 4 and no allowance the width is -6.
    SetSize(x2 - x1 + m_sizeAllowance, y2 - y1 + m_sizeAllowance);
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    NotifyChanged();
}

void CGraphicPointShape::Transform(const ttm::CMatrix& matrix)
{
    const ttm::CPoint first = matrix.transformPoint(GetFirstPoint());
    const ttm::CPoint second = matrix.transformPoint(GetSecondPoint());
    SetPoints(first.x, first.y, second.x, second.y);
}

} // namespace slx
