// 3x3 matrices of the plane: points are column vectors (x, y, 1), so an affine matrix keeps
// its translation in the last column and has the last row (0, 0, 1).
#pragma once

#include "app/document/CPoint.h"
#include "app/document/CRect.h"

#include <exception>

namespace ttm {

struct CVector3
{
    double x = 0;
    double y = 0;
    double z = 0;

    CVector3() = default;
    CVector3(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}
};

/// Raised by CMatrix::inverted at a zero pivot.
class CNotInvertable : public std::exception
{
public:
    const char* what() const noexcept override;
};

class CMatrix
{
public:
    /// The identity.
    CMatrix();
    /// Row by row.
    CMatrix(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
            double m21, double m22);

    static CMatrix scaling(double sx, double sy);
    static CMatrix translation(const CPoint& offset);
    static CMatrix translation(double dx, double dy);

    double operator()(int row, int column) const { return m_values[row][column]; }
    double& operator()(int row, int column) { return m_values[row][column]; }

    /// Reads the first two rows only.
    CPoint transformPoint(const CPoint& point) const;
    CVector3 transformVector3(const CVector3& vector) const;
    /// Maps the top-left and bottom-right corners only: the result keeps the sign of a
    /// mirrored extent and is not the bounding box of a turned rectangle.
    CRect transformRect(const CRect& rect) const;
    /// Gauss-Jordan elimination without row exchange. Throws CNotInvertable at the first
    /// pivot that is exactly zero, also where a row exchange would have helped.
    CMatrix inverted() const;

private:
    double m_values[3][3];
};

/// a·b: applied to points, b acts first.
CMatrix operator*(const CMatrix& a, const CMatrix& b);

} // namespace ttm
