/*
 * Supplies the plain behaviour of a canvas control: a hit test against its bounds, no drag of its
 * own, and storage for the hint and the command id.
 */
#include "app/document/CGraphicControl.h"

#include "app/paint/CPaintInfo.h"

namespace slx {

CGraphicControl::CGraphicControl() = default;

CGraphicControl::~CGraphicControl() = default;

wxString CGraphicControl::GetHint() const
{
    return m_hint;
}

bool CGraphicControl::HitTest(int x, int y, CPaintInfo& info) const
{
    try {
        // Under a view matrix that scales by 2, the device point (10, 6) is tested as (5, 3).
        const ttm::CPoint point = info.matrix.inverted().transformPoint(ttm::CPoint(x, y));
        return GetBounds().contains(point.x, point.y);
    } catch (const ttm::CNotInvertable&) {
        return false;
    }
}

bool CGraphicControl::CreateDragController(IDragControllerFactory&, CDragInfos*,
                                           const ttm::CMatrix&, const ttm::CPoint&)
{
    return false;
}

int CGraphicControl::GetCommandId() const
{
    return m_commandId;
}

void CGraphicControl::SetHint(const wxString& hint)
{
    m_hint = hint;
}

} // namespace slx
