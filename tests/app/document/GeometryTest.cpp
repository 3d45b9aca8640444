/*
 * Pins down the arithmetic of the matrix, matrix stack, rectangle and point types with results
 * worked out by hand. The cases fix conventions as well as values: which factor of a product acts
 * first, which edges belong to a rectangle, and what happens to negative or empty sizes. Two
 * helpers compare rectangles and matrices element by element. The tests share no state, so they
 * can run in any order.
 */
#include "app/document/CMatrix.h"
#include "app/document/CMatrixStack.h"
#include "app/document/CRect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ttm {
namespace {

// Compares the stored width and height rather than corners, so a rectangle with a negative width
// does not pass for its normalised counterpart. EXPECT_DOUBLE_EQ tolerates only four units in the
// last place.
void expectRect(const CRect& actual, const CRect& expected)
{
    EXPECT_DOUBLE_EQ(actual.x, expected.x);
    EXPECT_DOUBLE_EQ(actual.y, expected.y);
    EXPECT_DOUBLE_EQ(actual.width, expected.width);
    EXPECT_DOUBLE_EQ(actual.height, expected.height);
}

void expectMatrix(const CMatrix& actual, const CMatrix& expected)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_DOUBLE_EQ(actual(i, j), expected(i, j)) << "element " << i << "," << j;
    }
}

TEST(MatrixTest, TransformRectMapsTwoCornersWithoutNormalising)
{
    const CRect rect(10, 20, 30, 40);
    expectRect(CMatrix::scaling(2, 3).transformRect(rect), CRect(20, 60, 60, 120));
    // The corners (10, 20) and (40, 60) map to (-10, 20) and (-40, 60). The width is their
    // difference, -30, and x stays with the image of the first corner.
    expectRect(CMatrix::scaling(-1, 1).transformRect(rect), CRect(-10, 20, -30, 40));
    expectRect(CMatrix::translation(CPoint(1, -2)).transformRect(rect), CRect(11, 18, 30, 40));
}

TEST(MatrixTest, ProductAppliesTheRightFactorFirst)
{
    const CMatrix moveThenScale = CMatrix::scaling(2, 2) * CMatrix::translation(5, 0);
    // The translation takes (1, 1) to (6, 1) and the scaling then doubles that to (12, 2). The
    // opposite order would give x = 7.
    const CPoint p = moveThenScale.transformPoint(CPoint(1, 1));
    EXPECT_DOUBLE_EQ(p.x, 12);
    EXPECT_DOUBLE_EQ(p.y, 2);

    // The full product, the last row included.
    const CMatrix a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const CMatrix b(9, 8, 7, 6, 5, 4, 3, 2, 1);
    expectMatrix(a * b, CMatrix(30, 24, 18, 84, 69, 54, 138, 114, 90));
    const CVector3 v = a.transformVector3(CVector3(1, 0, -1));
    EXPECT_DOUBLE_EQ(v.x, -2);
    EXPECT_DOUBLE_EQ(v.y, -2);
    EXPECT_DOUBLE_EQ(v.z, -2);
}

TEST(MatrixTest, InversionUndoesTheMatrix)
{
    expectMatrix(CMatrix::scaling(2, 4).inverted(), CMatrix::scaling(0.5, 0.25));
    // The determinant is 2 * 3 - 1 * (-1) = 7, so the inverse holds sevenths that a double cannot
    // store exactly; the product is therefore compared with a tolerance.
    const CMatrix m(2, 1, 5, -1, 3, -4, 0, 0, 1);
    const CMatrix product = m * m.inverted();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(product(i, j), i == j ? 1 : 0, 1e-12);
    }
}

TEST(MatrixTest, ZeroPivotRaisesNotInvertable)
{
    const struct
    {
        const char* what;
        CMatrix matrix;
    } cases[] = {
        // A row exchange would invert it; the elimination does not exchange rows.
        {"swap", CMatrix(0, 1, 0, 1, 0, 0, 0, 0, 1)},
        {"flat x", CMatrix::scaling(0, 1)},
        {"flat y", CMatrix::scaling(1, 0)},
        {"dependent rows", CMatrix(1, 2, 0, 2, 4, 0, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy shows that an inversion that throws leaves its matrix as it was.
        const CMatrix before = c.matrix;
        EXPECT_THROW(c.matrix.inverted(), CNotInvertable);
        expectMatrix(c.matrix, before);
    }
}

TEST(MatrixStackTest, NewestPushActsFirstOnPoints)
{
    CMatrixStack stack;
    stack.push(CMatrix::translation(5, 0));
    stack.push(CMatrix::scaling(2, 2));
    // The scaling was pushed last, so (1, 1) becomes (2, 2) and then (7, 2).
    const CPoint p = stack.current().transformPoint(CPoint(1, 1));
    EXPECT_DOUBLE_EQ(p.x, 7);
    EXPECT_DOUBLE_EQ(p.y, 2);

    stack.reset();
    expectMatrix(stack.current(), CMatrix());
}

TEST(RectTest, ContainsIsHalfOpen)
{
    const CRect rect(0, 0, 10, 10);
    const struct
    {
        double x, y;
        bool inside;
    } cases[] = {
        {0, 0, true}, {9.999, 9.999, true}, {10, 5, false}, {5, 10, false}, {-0.001, 5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rect.contains(c.x, c.y), c.inside) << c.x << "," << c.y;

    // The margin is shared between opposite sides: 4 widens the range by 2 each way, from -2 up to
    // but excluding 12.
    EXPECT_TRUE(rect.containsWithMargin(4, CPoint(-2, -2)));
    EXPECT_FALSE(rect.containsWithMargin(4, CPoint(12, 5)));
    EXPECT_TRUE(rect.containsWithMargin(4, CPoint(11.9, 11.9)));
}

TEST(RectTest, IntersectionNeedsPositiveOverlap)
{
    const CRect rect(0, 0, 10, 10);
    EXPECT_FALSE(rect.intersects(CRect(10, 0, 5, 5)));
    EXPECT_FALSE(rect.intersects(CRect(0, 10, 5, 5)));
    EXPECT_TRUE(rect.intersects(CRect(9, 9, 5, 5)));
    EXPECT_TRUE(rect.intersects(CRect(2, 2, 1, 1)));
    // This one lies well inside, but with zero width there is no area to overlap.
    EXPECT_FALSE(rect.intersects(CRect(2, 2, 0, 1)));
}

TEST(RectTest, UniteRoundOutAndEquals)
{
    CRect rect(0, 0, 10, 10);
    rect.unite(CRect(5, -5, 20, 2));
    expectRect(rect, CRect(0, -5, 25, 15));
    // An empty rectangle still takes part.
    rect.unite(CRect(-3, 0, 0, 0));
    expectRect(rect, CRect(-3, -5, 28, 15));

    // The edges are rounded, not the size: x runs from 0.5 to 2.5 and becomes 0 to 3, y from -0.5
    // to 1.7 becomes -1 to 2.
    expectRect(CRect(0.5, -0.5, 2.0, 2.2).roundOut(), CRect(0, -1, 3, 3));

    const CRect a(1, 2, 3, 4);
    EXPECT_TRUE(a.equals(CRect(1.4, 2.4, 3.4, 4.4), 0.5));
    // The tolerance itself is excluded: a difference of exactly 0.5 already counts as unequal.
    EXPECT_FALSE(a.equals(CRect(1.5, 2, 3, 4), 0.5));
    EXPECT_FALSE(a.equals(CRect(1, 2, 3, 3.5), 0.5));
}

TEST(RectTest, AnchorsInTheirOrder)
{
    const CRect rect(10, 20, 4, 8);
    const CAnchorPoints points = rect.getAnchorPoints();
    // The order is the row of smallest y, the two side midpoints, the row of largest y, and the
    // centre last.
    const double xs[9] = {10, 12, 14, 10, 14, 10, 12, 14, 12};
    const double ys[9] = {20, 20, 20, 24, 24, 28, 28, 28, 24};
    for (int i = 0; i < 9; ++i) {
        EXPECT_DOUBLE_EQ(points.x[i], xs[i]) << i;
        EXPECT_DOUBLE_EQ(points.y[i], ys[i]) << i;
    }
    const struct
    {
        int which;
        double x, y;
    } anchors[] = {{0, 10, 20}, {1, 14, 28}, {2, 12, 24}, {-1, 12, 24}};
    // getAnchor has its own numbering: 0 and 1 are opposite corners, and both 2 and -1 give the
    // centre.
    for (const auto& a : anchors) {
        const CPoint p = rect.getAnchor(a.which);
        EXPECT_DOUBLE_EQ(p.x, a.x) << a.which;
        EXPECT_DOUBLE_EQ(p.y, a.y) << a.which;
    }
}

TEST(RectTest, CirclesOverlapCountsOneUnderTheRoot)
{
    EXPECT_FALSE(circlesOverlap(10, 10, CPoint(0, 0), CPoint(9.97, 0)));
    EXPECT_TRUE(circlesOverlap(10, 10, CPoint(0, 0), CPoint(9.9, 0)));
    EXPECT_TRUE(circlesOverlap(10, 4, CPoint(5, 5), CPoint(5, 5)));
    EXPECT_FALSE(circlesOverlap(1, 1, CPoint(5, 5), CPoint(5, 5)));
}

TEST(PointTest, DifferenceAndComponentwiseExtremes)
{
    const CPoint a(1, 5);
    const CPoint b(3, -2);
    const CPoint d = a - b;
    EXPECT_DOUBLE_EQ(d.x, -2);
    EXPECT_DOUBLE_EQ(d.y, 7);
    EXPECT_DOUBLE_EQ(minPoint(a, b).x, 1);
    EXPECT_DOUBLE_EQ(minPoint(a, b).y, -2);
    EXPECT_DOUBLE_EQ(maxPoint(a, b).x, 3);
    EXPECT_DOUBLE_EQ(maxPoint(a, b).y, 5);
}

} // namespace
} // namespace ttm
