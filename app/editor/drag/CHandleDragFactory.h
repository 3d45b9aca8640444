// The drag controllers that pressed resize handles make: the editor hands this factory to
// the pressed control and begins the drag it made.
#pragma once

#include "app/editor/drag/CDragController.h"

#include "app/document/IDragControllerFactory.h"

#include "framework/core/P.h"

namespace slx {

class CHandleDragFactory : public IDragControllerFactory
{
public:
    /// A move controller for the Move position, a resize controller for any other; none
    /// without drag infos. `start` is truncated to whole pixels.
    void CreateHandleDrag(CDragInfos* dragInfos, const ttm::CMatrix& viewMatrix,
                          const ttm::CPoint& start, int position) override;

    /// The controller made last; null before.
    tovu::P<CDragController> GetController() const { return m_controller; }

private:
    tovu::P<CDragController> m_controller;
};

} // namespace slx
