/*
 * Composes the matrix that carries an element's own frame to the place where it is shown, then
 * leaves the drawing to the base class.
 */
#include "app/paint/CPaintToDC.h"

#include "app/document/CMatrixStack.h"

#include <cmath>

namespace slx {

CPaintToDC::CPaintToDC(wxDC* dc, double rotation, bool flipX, bool flipY, const ttm::CMatrix& m,
                       const ttm::CRect& placement, const ttm::CRect& frame)
    : CPaintMatrixDC(dc, MakeMatrix(rotation, flipX, flipY, m, placement, frame))
{}

ttm::CMatrix CPaintToDC::MakeMatrix(double rotation, bool flipX, bool flipY, const ttm::CMatrix& m,
                                    const ttm::CRect& placement, const ttm::CRect& frame)
{
    // The factor is pi / 180, so 90 degrees become about 1.5708 radians.
    const double theta = rotation * 0.017453292519943295;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    ttm::CMatrixStack stack;
    stack.push(m);
    stack.push(ttm::CMatrix::translation(placement.x + placement.width / 2,
                                         placement.y + placement.height / 2));
    stack.push(ttm::CMatrix(c, -s, 0, s, c, 0, 0, 0, 1));
    stack.push(ttm::CMatrix::scaling(flipX ? -1 : 1, flipY ? -1 : 1));
    // Pushed last but applied to a point first: flips and rotation must act around the frame's
    // centre. With flipX, no rotation, frame centre (5, 5) and placement centre (50, 20), the
    // point (10, 5) becomes (5, 0), (-5, 0) and then (45, 20), before m.
    stack.push(
        ttm::CMatrix::translation(-(frame.x + frame.width / 2), -(frame.y + frame.height / 2)));
    return stack.current();
}

} // namespace slx
