// Our matrices against cairo's, an implementation of its own, on random affine matrices.
#include "app/document/CMatrix.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace ttm {
namespace {

constexpr double kRelative = 1e-9;

/// cairo keeps x' = xx·x + xy·y + x0 and y' = yx·x + yy·y + y0.
cairo_matrix_t toCairo(const CMatrix& m)
{
    cairo_matrix_t c;
    cairo_matrix_init(&c, m(0, 0), m(1, 0), m(0, 1), m(1, 1), m(0, 2), m(1, 2));
    return c;
}

CMatrix fromCairo(const cairo_matrix_t& c)
{
    return CMatrix(c.xx, c.xy, c.x0, c.yx, c.yy, c.y0, 0, 0, 1);
}

double largestEntry(const CMatrix& m)
{
    double largest = 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            largest = std::max(largest, std::fabs(m(i, j)));
    }
    return largest;
}

/// Each entry within kRelative of the larger matrix's largest entry.
void expectClose(const CMatrix& ours, const CMatrix& theirs)
{
    const double tolerance = kRelative * std::max(largestEntry(ours), largestEntry(theirs));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(ours(i, j), theirs(i, j), tolerance) << "element " << i << "," << j;
    }
}

class RandomAffine
{
public:
    /// Entries in [-10, 10], last row 0 0 1, |det| >= 0.1.
    CMatrix next()
    {
        for (;;) {
            const CMatrix m(value(), value(), value(), value(), value(), value(), 0, 0, 1);
            if (std::fabs(m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0)) >= 0.1)
                return m;
        }
    }
    CPoint point() { return CPoint(value() * 10, value() * 10); }

private:
    double value() { return m_distribution(m_engine); }

    std::mt19937_64 m_engine{20261212};
    std::uniform_real_distribution<double> m_distribution{-10.0, 10.0};
};

TEST(MatrixCairoTest, ProductsInversesAndPointsAgree)
{
    RandomAffine random;
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        const CMatrix a = random.next();
        const CMatrix b = random.next();
        const cairo_matrix_t ca = toCairo(a);
        const cairo_matrix_t cb = toCairo(b);

        // cairo_matrix_multiply(r, x, y) applies x first: our a·b applies b first.
        cairo_matrix_t product;
        cairo_matrix_multiply(&product, &cb, &ca);
        expectClose(a * b, fromCairo(product));

        cairo_matrix_t inverse = ca;
        ASSERT_EQ(cairo_matrix_invert(&inverse), CAIRO_STATUS_SUCCESS);
        expectClose(a.inverted(), fromCairo(inverse));

        const CPoint p = random.point();
        double x = p.x;
        double y = p.y;
        cairo_matrix_transform_point(&ca, &x, &y);
        const CPoint q = a.transformPoint(p);
        const double scale = std::max({std::fabs(x), std::fabs(y), 1.0});
        EXPECT_NEAR(q.x, x, kRelative * scale);
        EXPECT_NEAR(q.y, y, kRelative * scale);
    }
}

TEST(MatrixCairoTest, SingularMatrixIsTheOneDifference)
{
    // cairo reports a status; ours raises.
    const CMatrix singular(1, 2, 3, 2, 4, 5, 0, 0, 1);
    cairo_matrix_t c = toCairo(singular);
    EXPECT_EQ(cairo_matrix_invert(&c), CAIRO_STATUS_INVALID_MATRIX);
    EXPECT_THROW(singular.inverted(), CNotInvertable);
}

} // namespace
} // namespace ttm
