// Makes the editor's drag controllers for the controls of a document that start drags: the
// editor implements it, and the model knows the editor's drag descriptions only by name.
#pragma once

#include "app/document/CMatrix.h"
#include "app/document/CPoint.h"

namespace slx {

class CDragInfos;

class IDragControllerFactory
{
public:
    /// Makes the drag of the handle at `position` (a CGraphicHandle::Position) pressed at
    /// `start` in window pixels: a move for the Move position, a resize for the others.
    virtual void CreateHandleDrag(CDragInfos* dragInfos, const ttm::CMatrix& viewMatrix,
                                  const ttm::CPoint& start, int position) = 0;

protected:
    ~IDragControllerFactory() = default;
};

} // namespace slx
