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
    /// `rotation` in degrees; `mirrorX` and `mirrorY` are the element's horizontal (flag 1)
    /// and vertical (flag 0) mirror flags. The matrix is
    /// m · T(centre of placement) · R(rotation) · S(mirrors) · T(-centre of frame).
    CPaintToDC(wxDC* dc, double rotation, bool mirrorX, bool mirrorY, const ttm::CMatrix& m,
               const ttm::CRect& placement, const ttm::CRect& frame);

    static ttm::CMatrix MakeMatrix(double rotation, bool mirrorX, bool mirrorY,
                                   const ttm::CMatrix& m, const ttm::CRect& placement,
                                   const ttm::CRect& frame);
};

} // namespace slx
