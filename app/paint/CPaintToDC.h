// Painting in an element's own unrotated frame: the matrix places the frame where the
// element is shown, turned and mirrored like it.
#pragma once

#include "app/document/CMatrix.h"
#include "app/document/CRect.h"
#include "app/paint/CPaintMatrixDC.h"

namespace slx {

class CPaintToDC : public CPaintMatrixDC
{
public:
    /// `rotation` in degrees. `flipX` negates x and is the element's flag 1
    /// (CGraphicBase::kMirrorY); `flipY` negates y and is its flag 0 (kMirrorX). The matrix
    /// is m · T(centre of placement) · R(rotation) · S(flips) · T(-centre of frame).
    CPaintToDC(wxDC* dc, double rotation, bool flipX, bool flipY, const ttm::CMatrix& m,
               const ttm::CRect& placement, const ttm::CRect& frame);

    static ttm::CMatrix MakeMatrix(double rotation, bool flipX, bool flipY, const ttm::CMatrix& m,
                                   const ttm::CRect& placement, const ttm::CRect& frame);
};

} // namespace slx
