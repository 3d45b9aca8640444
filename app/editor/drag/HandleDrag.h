// The drag controllers that pressed resize handles make: installed by the editor with
// CGraphicHandle::SetDragFactory.
#pragma once

#include "app/document/CMatrix.h"
#include "app/document/CPoint.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

namespace slx {

/// A move controller for the Move position, a resize controller for any other; null when
/// `dragInfos` is no CDragInfos. `start` is the press in window pixels, truncated to whole
/// pixels.
tovu::P<tovu::CObject> CreateHandleDragController(tovu::CObject* dragInfos,
                                                  const ttm::CMatrix& viewMatrix,
                                                  const ttm::CPoint& start, int position);

} // namespace slx
