/*
 * Makes the controller for a pressed handle and hands it straight to the caller, keeping no state
 * of its own.
 */
#include "app/editor/drag/HandleDrag.h"

#include "app/editor/drag/CDragMoveController.h"
#include "app/editor/drag/CDragResizeController.h"

#include "app/document/CGraphicHandle.h"
#include "app/paint/DevicePixels.h"

#include <optional>

namespace slx {

tovu::P<tovu::CObject> CreateHandleDragController(tovu::CObject* dragInfos,
                                                  const ttm::CMatrix& viewMatrix,
                                                  const ttm::CPoint& start, int position)
{
    // The cast gives null both for a null pointer and for an object of another class, so the one
    // test below covers both cases.
    auto* infos = dynamic_cast<CDragInfos*>(dragInfos);
    const std::optional<wxPoint> at = ToDevicePoint(start, PixelRounding::TowardZero);
    if (infos == nullptr || !at)
        return nullptr;
    const tovu::P<CDragInfos> owned(infos);
    if (position == CGraphicHandle::Move)
        return CDragMoveController::Create(owned, at->x, at->y, viewMatrix);
    return CDragResizeController::Create(owned, at->x, at->y, viewMatrix, position);
}

} // namespace slx
