/*
 * Paints a line between two points with a tick across each end. Paint maps both points to the
 * device first and builds the ticks there, so only the matrix scale sets their length.
 */
#include "app/document/CGraphicDimension.h"

#include "app/document/GraphicType.h"

#include "app/paint/CPaintInfo.h"
#include "app/paint/DevicePixels.h"

#include <wx/dc.h>

namespace slx {
namespace {

// Reach of a tick to either side of the line, before scaling: at a scale of 4 it extends 12 pixels
// each way.
constexpr double kTickLength = 3;

void drawLine(wxDC& dc, const ttm::CPoint& from, const ttm::CPoint& to)
{
    const std::optional<wxPoint> p1 = ToDevicePoint(from, PixelRounding::TowardZero);
    const std::optional<wxPoint> p2 = ToDevicePoint(to, PixelRounding::TowardZero);
    // A line with an end that has no device point is left out; the other lines are still drawn.
    if (p1 && p2)
        dc.DrawLine(*p1, *p2);
}

} // namespace

CGraphicDimension::CGraphicDimension() : CGraphicPointShape(1) {}

CGraphicDimension::~CGraphicDimension() = default;

tovu::P<CGraphicDimension> CGraphicDimension::Create()
{
    return tovu::adopt(new CGraphicDimension());
}

void CGraphicDimension::Paint(CPaintInfo& info)
{
    wxDC& dc = *info.dc;
    const ttm::CPoint p1 = info.matrix.transformPoint(GetFirstPoint());
    const ttm::CPoint p2 = info.matrix.transformPoint(GetSecondPoint());
    dc.SetPen(m_pen);
    drawLine(dc, p1, p2);
    // Ticks follow the device axes, so a slanted line gets vertical ones too.
    if (p1.x != p2.x) {
        const double t = kTickLength * info.matrix(0, 0);
        drawLine(dc, ttm::CPoint(p1.x, p1.y - t), ttm::CPoint(p1.x, p1.y + t));
        drawLine(dc, ttm::CPoint(p2.x, p2.y - t), ttm::CPoint(p2.x, p2.y + t));
    } else {
        const double t = kTickLength * info.matrix(1, 1);
        drawLine(dc, ttm::CPoint(p1.x - t, p1.y), ttm::CPoint(p1.x + t, p1.y));
        drawLine(dc, ttm::CPoint(p2.x - t, p2.y), ttm::CPoint(p2.x + t, p2.y));
    }
}

int CGraphicDimension::GetType() const
{
    return GraphicType::Dimension;
}

} // namespace slx
