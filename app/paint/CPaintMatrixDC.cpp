/*
 * Draws lines given in the matrix's source coordinates by turning both ends into whole device
 * pixels before handing them to the borrowed context.
 */
#include "app/paint/CPaintMatrixDC.h"

#include "app/paint/DevicePixels.h"

#include <wx/dc.h>

namespace slx {

CPaintMatrixDC::CPaintMatrixDC(wxDC* dc, const ttm::CMatrix& matrix) : m_matrix(matrix), m_dc(dc) {}

void CPaintMatrixDC::DrawLine(double x1, double y1, double x2, double y2)
{
    const std::optional<wxPoint> from = ToDevicePoint(m_matrix, x1, y1);
    const std::optional<wxPoint> to = ToDevicePoint(m_matrix, x2, y2);
    if (from && to)
        m_dc->DrawLine(*from, *to);
}

} // namespace slx
