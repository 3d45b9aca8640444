/*
 * Draws a straight line by mapping both end points through the paint matrix to device pixels and
 * joining them with a pen scaled for the target context.
 */
#include "app/document/CGraphicLine.h"

#include "app/document/GraphicType.h"

#include "app/paint/CPaintInfo.h"
#include "app/paint/DevicePixels.h"
#include "app/paint/DrawingUtilities.h"

#include <wx/dc.h>

namespace slx {

tovu::P<CGraphicLine> CGraphicLine::Create()
{
    return tovu::adopt(new CGraphicLine());
}

tovu::P<CGraphicLine> CGraphicLine::Create(const wxPen& pen, double x1, double y1, double x2,
                                           double y2, double lineWidth)
{
    tovu::P<CGraphicLine> line = Create();
    line->SetPoints(x1, y1, x2, y2);
    line->SetPen(pen);
    line->SetLineWidth(lineWidth);
    return line;
}

void CGraphicLine::Paint(CPaintInfo& info)
{
    const std::optional<wxPoint> p1 =
        ToDevicePoint(info.matrix, m_x1, m_y1, PixelRounding::TowardZero);
    const std::optional<wxPoint> p2 =
        ToDevicePoint(info.matrix, m_x2, m_y2, PixelRounding::TowardZero);
    // Tested before the context is touched: when either end has no device point, nothing is drawn
    // and the context keeps its pen.
    if (!p1 || !p2)
        return;
    info.dc->SetPen(MakeScaledPen(m_lineWidth, m_pen, *info.dc));
    info.dc->DrawLine(*p1, *p2);
}

void CGraphicLine::Assign(const CGraphicBase& source)
{
    CGraphicElement::Assign(source);
    // A source of another kind hands over only its element part; this line's pen, points and width
    // then stay as they were.
    if (const auto* other = dynamic_cast<const CGraphicLine*>(&source)) {
        m_pen = other->m_pen;
        SetPoints(other->m_x1, other->m_y1, other->m_x2, other->m_y2);
        m_lineWidth = other->m_lineWidth;
    }
}

int CGraphicLine::GetType() const
{
    return GraphicType::Line;
}

} // namespace slx
