/*
 * Turns a pressed handle into a drag controller and keeps it for GetController, the handle
 * position choosing between a move and a resize.
 */
#include "app/editor/drag/CHandleDragFactory.h"

#include "app/editor/drag/CDragMoveController.h"
#include "app/editor/drag/CDragResizeController.h"

#include "app/document/CGraphicHandle.h"
#include "app/paint/DevicePixels.h"

#include <optional>

namespace slx {

void CHandleDragFactory::CreateHandleDrag(CDragInfos* dragInfos, const ttm::CMatrix& viewMatrix,
                                          const ttm::CPoint& start, int position)
{
    // Cleared before the checks, so a refused press leaves null rather than the controller of an
    // earlier press.
    m_controller = nullptr;
    const std::optional<wxPoint> at = ToDevicePoint(start, PixelRounding::TowardZero);
    if (dragInfos == nullptr || !at)
        return;
    const tovu::P<CDragInfos> infos(dragInfos);
    if (position == CGraphicHandle::Move)
        m_controller = CDragMoveController::Create(infos, at->x, at->y, viewMatrix);
    else
        m_controller = CDragResizeController::Create(infos, at->x, at->y, viewMatrix, position);
}

} // namespace slx
