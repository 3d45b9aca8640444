/*
 * Draws an arrow as a line plus a filled triangle at its second point. Paint first takes both ends
 * through the matrix to device pixels and only then builds the head from them, which is why
 * zooming moves the ends but does not scale the head.
 */
#include "app/document/CGraphicArrow.h"

#include "app/document/GraphicType.h"

#include "app/paint/CPaintInfo.h"
#include "app/paint/DevicePixels.h"

#include <wx/dc.h>

#include <cmath>

namespace slx {
namespace {

// Device pixels, not millimetres: the head reaches 8 back from the tip and is 2 * 5 = 10 wide at
// its base.
constexpr double kHeadLength = 8;
constexpr double kHeadHalfWidth = 5;
constexpr double kRightAngle = 1.5707963267948966;

} // namespace

CGraphicArrow::CGraphicArrow() : m_brush(*wxBLACK_BRUSH) {}

CGraphicArrow::~CGraphicArrow() = default;

tovu::P<CGraphicArrow> CGraphicArrow::Create()
{
    return tovu::adopt(new CGraphicArrow());
}

tovu::P<CGraphicArrow> CGraphicArrow::Create(const wxPen& pen, const wxBrush& brush, double x1,
                                             double y1, double x2, double y2)
{
    tovu::P<CGraphicArrow> arrow = Create();
    arrow->SetPoints(x1, y1, x2, y2);
    arrow->SetPen(pen);
    arrow->SetBrush(brush);
    return arrow;
}

void CGraphicArrow::Paint(CPaintInfo& info)
{
    const std::optional<wxPoint> a = ToDevicePoint(info.matrix, m_x1, m_y1);
    const std::optional<wxPoint> b = ToDevicePoint(info.matrix, m_x2, m_y2);
    if (!a || !b)
        return;
    // The unit vector from the tip back along the shaft (zero for coinciding points) and the
    // same turned by a right angle.
    const double dx = static_cast<double>(a->x) - b->x;
    const double dy = static_cast<double>(a->y) - b->y;
    // The added 1 keeps the divisor above zero when both ends fall on the same pixel. It shortens
    // the vector slightly: an offset of (3, 4) gives a length of 5 / 5.1, about 0.98.
    const double n = std::sqrt(dx * dx + dy * dy + 1);
    const double ux = dx / n;
    const double uy = dy / n;
    const double px = ux * std::cos(kRightAngle) - uy * std::sin(kRightAngle);
    const double py = ux * std::sin(kRightAngle) + uy * std::cos(kRightAngle);
    // These points are already in device pixels, so no matrix is applied. With a = (0, 50) and b =
    // (100, 50) the back vector is about (-1, 0) and its turned copy (0, -1), which gives left =
    // (92, 54) and right = (92, 45) after cutting the fractions.
    const std::optional<wxPoint> left =
        ToDevicePoint(ttm::CPoint(b->x + kHeadLength * ux - kHeadHalfWidth * px,
                                  b->y + kHeadLength * uy - kHeadHalfWidth * py),
                      PixelRounding::TowardZero);
    const std::optional<wxPoint> right =
        ToDevicePoint(ttm::CPoint(b->x + kHeadLength * ux + kHeadHalfWidth * px,
                                  b->y + kHeadLength * uy + kHeadHalfWidth * py),
                      PixelRounding::TowardZero);
    if (!left || !right)
        return;
    info.dc->SetPen(m_pen);
    info.dc->SetBrush(m_brush);
    // The line runs right to the tip, so the head has to be drawn after it to cover its end.
    info.dc->DrawLine(*a, *b);
    const wxPoint head[3] = {*b, *left, *right};
    info.dc->DrawPolygon(3, head, 0, 0, wxODDEVEN_RULE);
}

int CGraphicArrow::GetType() const
{
    return GraphicType::Arrow;
}

} // namespace slx
