/*
 * Keeps one snap lock and paints it in two separate ways: a guide line between its two points, and
 * a frame around the locked element. Both painters take coordinates through the paint matrix to
 * whole device pixels and draw nothing when a conversion yields no point.
 */
#include "app/editor/drag/CDragResult.h"

#include "app/editor/drag/DragInfoType.h"

#include "app/paint/CPaintInfo.h"
#include "app/paint/DevicePixels.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

#include <optional>

namespace slx {

tovu::P<CDragResult> CDragResult::Create(int type, const tovu::P<CGraphicElement>& element,
                                         const ttm::CPoint& from, const ttm::CPoint& to)
{
    tovu::P<CDragResult> result = tovu::adopt(new CDragResult());
    result->type = type;
    result->m_element = element;
    result->from = from;
    result->to = to;
    return result;
}

void CDragResult::DrawGuide(CPaintInfo& info) const
{
    info.dc->SetPen(*wxRED_PEN);
    // Centre locks stop here, with the pen already selected: AllEdges is 1 + 2 + 64 + 128 = 195,
    // so RegionCenterX (16) masks to 0 while RegionEdgeX (64) passes.
    if ((type & AllEdges) == 0)
        return;
    const std::optional<wxPoint> start =
        ToDevicePoint(info.matrix, from.x, from.y, PixelRounding::TowardZero);
    const std::optional<wxPoint> end =
        ToDevicePoint(info.matrix, to.x, to.y, PixelRounding::TowardZero);
    if (start && end)
        info.dc->DrawLine(*start, *end);
}

void CDragResult::DrawFrame(CPaintInfo& info) const
{
    if (!m_element || m_element->HasTag("background"))
        return;
    const ttm::CRect frame = info.matrix.transformRect(m_element->GetBounds()).roundOut();
    const std::optional<wxPoint> corner =
        ToDevicePoint(ttm::CPoint(frame.x, frame.y), PixelRounding::TowardZero);
    const std::optional<wxPoint> size =
        ToDevicePoint(ttm::CPoint(frame.width, frame.height), PixelRounding::TowardZero);
    if (!corner || !size)
        return;
    info.dc->SetPen(wxPen(wxColour(255, 0, 0), 3, wxPENSTYLE_SOLID));
    // With a filling brush DrawRectangle would paint over the element inside the frame.
    info.dc->SetBrush(*wxTRANSPARENT_BRUSH);
    info.dc->DrawRectangle(corner->x, corner->y, size->x, size->y);
}

} // namespace slx
