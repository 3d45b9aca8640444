// A drawing context paired with a world-to-device matrix.
#pragma once

#include "app/document/CMatrix.h"

#include "framework/core/CObject.h"

class wxDC;

namespace slx {

class CPaintMatrixDC : public tovu::CObject
{
public:
    /// `dc` is not owned.
    CPaintMatrixDC(wxDC* dc, const ttm::CMatrix& matrix);

    const ttm::CMatrix& GetMatrix() const { return m_matrix; }
    wxDC* GetDC() const { return m_dc; }

    /// Maps both ends through the matrix, floors them to device pixels and draws with the
    /// context's current pen. A line with an end that cannot be converted is not drawn.
    void DrawLine(double x1, double y1, double x2, double y2);

protected:
    ttm::CMatrix m_matrix;
    wxDC* m_dc;
};

} // namespace slx
