/*
 * Implements plane transforms as 3x3 matrices applied to column vectors. The factories build
 * scalings and translations, operator* chains them, and inverted undoes a chain unless elimination
 * meets a zero pivot. Results come back as new values, so the operands stay unchanged.
 */
#include "app/document/CMatrix.h"

namespace ttm {

const char* CNotInvertable::what() const noexcept
{
    return "The matrix is not invertable.";
}

CMatrix::CMatrix() : CMatrix(1, 0, 0, 0, 1, 0, 0, 0, 1) {}

CMatrix::CMatrix(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                 double m21, double m22)
    : m_values{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}
{}

CMatrix CMatrix::scaling(double sx, double sy)
{
    return CMatrix(sx, 0, 0, 0, sy, 0, 0, 0, 1);
}

CMatrix CMatrix::translation(const CPoint& offset)
{
    return translation(offset.x, offset.y);
}

CMatrix CMatrix::translation(double dx, double dy)
{
    return CMatrix(1, 0, dx, 0, 1, dy, 0, 0, 1);
}

CPoint CMatrix::transformPoint(const CPoint& point) const
{
    const auto& m = m_values;
    return CPoint(m[0][0] * point.x + m[0][1] * point.y + m[0][2],
                  m[1][0] * point.x + m[1][1] * point.y + m[1][2]);
}

CVector3 CMatrix::transformVector3(const CVector3& vector) const
{
    const auto& m = m_values;
    return CVector3(m[0][0] * vector.x + m[0][1] * vector.y + m[0][2] * vector.z,
                    m[1][0] * vector.x + m[1][1] * vector.y + m[1][2] * vector.z,
                    m[2][0] * vector.x + m[2][1] * vector.y + m[2][2] * vector.z);
}

CRect CMatrix::transformRect(const CRect& rect) const
{
    const CPoint p = transformPoint(CPoint(rect.x, rect.y));
    const CPoint q = transformPoint(CPoint(rect.x + rect.width, rect.y + rect.height));
    // Under scaling(-2, 1) a 3 x 4 rectangle at (1, 0) gets the corners (-2, 0) and (-8, 4), so
    // its width becomes -6.
    return CRect(p.x, p.y, q.x - p.x, q.y - p.y);
}

CMatrix CMatrix::inverted() const
{
    CMatrix a = *this;
    CMatrix inverse;
    // The factor must be passed by value: the loop overwrites a(target, source), the element it
    // was read from.
    auto subtractRow = [&](int target, int source, double factor) {
        for (int j = 0; j < 3; ++j) {
            a(target, j) -= factor * a(source, j);
            inverse(target, j) -= factor * inverse(source, j);
        }
    };
    // Downward pass: scales each pivot to 1 and clears the column below it, repeating every step
    // on the identity held in inverse.
    for (int i = 0; i < 3; ++i) {
        const double pivot = a(i, i);
        if (pivot == 0.0)
            throw CNotInvertable();
        for (int j = 0; j < 3; ++j) {
            a(i, j) /= pivot;
            inverse(i, j) /= pivot;
        }
        for (int k = i + 1; k < 3; ++k)
            subtractRow(k, i, a(k, i));
    }
    // Upward pass: clears what is left above the diagonal, which turns a into the identity and
    // inverse into the result.
    for (int i = 2; i >= 1; --i) {
        for (int k = i - 1; k >= 0; --k)
            subtractRow(k, i, a(k, i));
    }
    return inverse;
}

// For example, translation(10, 0) * scaling(2, 2) takes (1, 1) to (2, 2) and then to (12, 2).
CMatrix operator*(const CMatrix& a, const CMatrix& b)
{
    CMatrix product;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            product(i, j) = a(i, 0) * b(0, j) + a(i, 1) * b(1, j) + a(i, 2) * b(2, j);
    }
    return product;
}

} // namespace ttm
