/*
 * Paints and hit-tests a circle whose diameter is the element's width. Paint works in whole device
 * pixels from the transformed element rectangle, while HitTest works in document coordinates
 * straight from centre and size. Pen, brush and line width are kept as given and turned into a
 * scaled pen at each painting.
 */
#include "app/document/CGraphicCircle.h"

#include "app/document/GraphicType.h"

#include "app/paint/CPaintInfo.h"
#include "app/paint/DevicePixels.h"
#include "app/paint/DrawingUtilities.h"

#include <wx/dc.h>

#include <cmath>

namespace slx {

CGraphicCircle::CGraphicCircle() : m_brush(*wxBLACK_BRUSH) {}

CGraphicCircle::~CGraphicCircle() = default;

tovu::P<CGraphicCircle> CGraphicCircle::Create()
{
    return tovu::adopt(new CGraphicCircle());
}

tovu::P<CGraphicCircle> CGraphicCircle::Create(const wxPen& pen, const wxBrush& brush,
                                               double centerX, double centerY, double diameter,
                                               double lineWidth)
{
    tovu::P<CGraphicCircle> circle = Create();
    circle->SetPen(pen);
    circle->SetBrush(brush);
    circle->SetLineWidth(lineWidth);
    circle->m_size = ttm::CPoint(diameter, diameter);
    circle->m_center = ttm::CPoint(centerX, centerY);
    // Size and centre were written directly to the members, so listeners are told here, once both
    // are in place.
    circle->NotifyChanged();
    return circle;
}

void CGraphicCircle::Paint(CPaintInfo& info)
{
    const ttm::CRect device = info.matrix.transformRect(GetElementRect());
    // Only the width sets the radius, so the shape stays round.
    const std::optional<int> radius = ToDevicePixel(device.width / 2, PixelRounding::TowardZero);
    const std::optional<wxPoint> middle =
        ToDevicePoint(ttm::CPoint(device.x + device.width / 2, device.y + device.height / 2),
                      PixelRounding::TowardZero);
    if (!radius || !middle)
        return;
    // Subtracting and doubling in double avoids int overflow; a result that has no pixel value
    // skips the drawing.
    const std::optional<int> left = ToDevicePixel(static_cast<double>(middle->x) - *radius);
    const std::optional<int> top = ToDevicePixel(static_cast<double>(middle->y) - *radius);
    const std::optional<int> diameter = ToDevicePixel(2.0 * *radius);
    if (!left || !top || !diameter)
        return;
    info.dc->SetPen(MakeScaledPen(m_lineWidth, m_pen, *info.dc));
    info.dc->SetBrush(m_brush);
    info.dc->DrawEllipse(*left, *top, *diameter, *diameter);
}

bool CGraphicCircle::HitTest(int x, int y) const
{
    const double dx = x - m_center.x;
    const double dy = y - m_center.y;
    // With diameter 10, an offset of (4, 2) gives sqrt(21), about 4.58, and hits; (3, 4) gives
    // sqrt(26), about 5.1, and misses.
    return std::sqrt(dx * dx + dy * dy + 1) < m_size.x / 2;
}

void CGraphicCircle::Assign(const CGraphicBase& source)
{
    CGraphicElement::Assign(source);
    // A source of another type passes on its element part only.
    if (const auto* other = dynamic_cast<const CGraphicCircle*>(&source)) {
        m_pen = other->m_pen;
        m_brush = other->m_brush;
        m_lineWidth = other->m_lineWidth;
    }
}

int CGraphicCircle::GetType() const
{
    return GraphicType::Circle;
}

} // namespace slx
