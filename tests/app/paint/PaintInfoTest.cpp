// The paint record, the checked device conversion and painting through a matrix.
#include "app/paint/CPaintInfo.h"
#include "app/paint/CPaintMatrixDC.h"
#include "app/paint/CPaintToDC.h"
#include "app/paint/DevicePixels.h"

#include "tests/app/paint/PixelProbes.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace slx {
namespace {

// Covers the paint helpers from the record to the pixels: CPaintInfo copying, the checked
// conversion of doubles to device pixels, lines drawn through CPaintMatrixDC, and the matrix
// CPaintToDC builds for a turned or mirrored frame. Expected values are worked out by hand, except
// in the last test, which builds the same transform with cairo and compares the two over random
// input.
TEST(PaintInfoTest, CopyForAnotherContextKeepsThePictureAndTakesDcAndOwner)
{
    wxBitmap bitmap(4, 4);
    wxMemoryDC first(bitmap);
    wxMemoryDC second(bitmap);
    int ownerA = 0;
    int ownerB = 0;
    CPaintInfo from;
    from.dc = &first;
    // The sample values mostly differ from one another, so a field copied from the wrong place
    // would show in the checks below.
    from.matrix = ttm::CMatrix(2, 0, 5, 0, 3, 7, 0, 0, 1);
    from.deviceRect = ttm::CRect(0, 0, 640, 480);
    from.drawingArea = ttm::CRect(10, 20, 300, 200);
    from.paintedBounds = ttm::CRect(1, 2, 3, 4);
    from.printing = true;
    from.paintMode = PaintModePrintedPage;
    from.owner = &ownerA;

    const CPaintInfo copy(&second, from, &ownerB);
    EXPECT_EQ(&second, copy.dc);
    EXPECT_EQ(&ownerB, copy.owner);
    EXPECT_TRUE(copy.printing);
    EXPECT_EQ(PaintModePrintedPage, copy.paintMode);
    EXPECT_EQ(7, copy.matrix(1, 2));
    EXPECT_EQ(300, copy.drawingArea.width);
    EXPECT_EQ(4, copy.paintedBounds.height);
    EXPECT_EQ(480, copy.deviceRect.height);

    const CPaintInfo plain;
    EXPECT_EQ(nullptr, plain.dc);
    EXPECT_FALSE(plain.printing);
    EXPECT_EQ(PaintModeView, plain.paintMode);
}

TEST(PaintInfoTest, DevicePixelsAreCheckedBeforeConversion)
{
    struct Case
    {
        double value;
        PixelRounding rounding;
        std::optional<int> expected;
    };
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Range is judged after rounding: -2147483648.5 truncates to the smallest int and is accepted,
    // but floors to one below it and is refused. In the same way 2147483647.9 floors to the
    // largest int. NaN and the infinities give no value.
    const Case cases[] = {
        {-0.5, PixelRounding::Floor, -1},
        {10.2, PixelRounding::Floor, 10},
        {-0.5, PixelRounding::TowardZero, 0},
        {-2147483648.5, PixelRounding::TowardZero, std::numeric_limits<int>::min()},
        {-2147483648.5, PixelRounding::Floor, std::nullopt},
        {2147483647.9, PixelRounding::Floor, std::numeric_limits<int>::max()},
        {2147483648.0, PixelRounding::Floor, std::nullopt},
        {std::nan(""), PixelRounding::Floor, std::nullopt},
        {kInf, PixelRounding::TowardZero, std::nullopt},
        {-kInf, PixelRounding::Floor, std::nullopt},
        {1e300, PixelRounding::Floor, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.expected, ToDevicePixel(c.value, c.rounding));
    }

    // Points are floored, so -0.5 becomes -1 rather than 0.
    const std::optional<wxPoint> point = ToDevicePoint(ttm::CMatrix(), -0.5, 10.2);
    ASSERT_TRUE(point);
    EXPECT_EQ(wxPoint(-1, 10), *point);
    // 1e300 times 1e10 overflows a double to infinity, and one bad coordinate is enough to refuse
    // the point.
    EXPECT_FALSE(ToDevicePoint(ttm::CMatrix::scaling(1e300, 1), 1e10, 0));
}

/// A white bitmap with `draw` applied through a black 1-pixel pen.
template <typename Draw>
wxImage paintLines(Draw draw)
{
    wxBitmap bitmap(20, 20, 24);
    {
        // The context has to be gone before the bitmap is converted.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(*wxBLACK, 1));
        draw(dc);
    }
    return bitmap.ConvertToImage();
}

TEST(PaintInfoTest, MatrixLinesLandOnFlooredDevicePixelsAndBadEndsAreSkipped)
{
    // World y 2.3 maps to device 4.6 and lands on row 4.
    const wxImage drawn = paintLines([](wxDC& dc) {
        // Device x is 2x + 1, so the ends 1.2 and 6.9 map to 3.4 and 14.8 and land on columns 3
        // and 14. Columns 5 and 10 are therefore dark, while column 2 lies before the start.
        CPaintMatrixDC painter(&dc, ttm::CMatrix(2, 0, 1, 0, 2, 0, 0, 0, 1));
        painter.DrawLine(1.2, 2.3, 6.9, 2.3);
    });
    EXPECT_LT(drawn.GetRed(5, 4), 128);
    EXPECT_LT(drawn.GetRed(10, 4), 128);
    EXPECT_EQ(255, drawn.GetRed(10, 5));
    EXPECT_EQ(255, drawn.GetRed(2, 4));

    const wxImage skipped = paintLines([](wxDC& dc) {
        CPaintMatrixDC painter(&dc, ttm::CMatrix());
        // Each line has an end that cannot become a pixel: NaN, a value beyond int, and products
        // that are too large or overflow. The whole line is dropped, not clipped, so no dark pixel
        // may appear.
        painter.DrawLine(std::nan(""), 1, 10, 1);
        painter.DrawLine(1, 1, 1e12, 1);
        CPaintMatrixDC huge(&dc, ttm::CMatrix::scaling(1e308, 1e308));
        huge.DrawLine(0.5, 0.5, 10, 10);
    });
    EXPECT_EQ(0, testing_support::CountDarkPixels(skipped));
}

TEST(PaintInfoTest, ElementFrameMapsTurnedAndMirrored)
{
    struct Case
    {
        double rotation;
        bool flipX;
        bool flipY;
        ttm::CPoint expected;
    };
    // The turn is about the frame's centre (50, 25). The corner lies at (-50, -25) from it, 90
    // degrees takes that to (25, -50), and adding the centre gives (75, -25).
    const Case cases[] = {
        {90, false, false, ttm::CPoint(75, -25)},
        {0, true, false, ttm::CPoint(100, 0)},
        {0, false, true, ttm::CPoint(0, 50)},
        {0, false, false, ttm::CPoint(0, 0)},
    };
    const ttm::CRect frame(0, 0, 100, 50);
    for (const Case& c : cases) {
        // Packs the case into one number: 1000 added for flipX, 2000 for flipY.
        SCOPED_TRACE(c.rotation + (c.flipX ? 1000 : 0) + (c.flipY ? 2000 : 0));
        // No context is needed here, as the test just reads the matrix.
        const CPaintToDC painter(nullptr, c.rotation, c.flipX, c.flipY, ttm::CMatrix(), frame,
                                 frame);
        const ttm::CPoint corner = painter.GetMatrix().transformPoint(ttm::CPoint(0, 0));
        EXPECT_NEAR(c.expected.x, corner.x, 1e-9);
        EXPECT_NEAR(c.expected.y, corner.y, 1e-9);
    }
}

TEST(PaintInfoTest, ElementMatricesAgreeWithCairo)
{
    // The fixed seed repeats the same engine sequence on each run, so a failing round can be
    // reproduced.
    std::mt19937_64 engine(20261212);
    std::uniform_real_distribution<double> value(-200.0, 200.0);
    std::uniform_int_distribution<int> degrees(-720, 720);
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        const ttm::CMatrix m(value(engine) / 50, value(engine) / 50, value(engine),
                             value(engine) / 50, value(engine) / 50, value(engine), 0, 0, 1);
        const ttm::CRect placement(value(engine), value(engine), value(engine), value(engine));
        const ttm::CRect frame(value(engine), value(engine), value(engine), value(engine));
        // Even rounds use whole degrees, odd ones fractions. The flips come from bits 1 and 2 of
        // the round, so eight rounds in a row cover all the combinations.
        const double rotation = round % 2 == 0 ? degrees(engine) : value(engine);
        const bool flipX = (round & 2) != 0;
        const bool flipY = (round & 4) != 0;

        // Each cairo step acts on points before the steps made earlier.
        cairo_matrix_t c;
        // Cairo takes the coefficients column by column, hence m(1, 0) before m(0, 1).
        cairo_matrix_init(&c, m(0, 0), m(1, 0), m(0, 1), m(1, 1), m(0, 2), m(1, 2));
        // A point thus meets these steps in reverse: the frame's centre moves to the origin, then
        // come the flip, the turn, the move to the placement's centre and finally m.
        cairo_matrix_translate(&c, placement.x + placement.width / 2,
                               placement.y + placement.height / 2);
        cairo_matrix_rotate(&c, rotation * M_PI / 180);
        cairo_matrix_scale(&c, flipX ? -1 : 1, flipY ? -1 : 1);
        cairo_matrix_translate(&c, -(frame.x + frame.width / 2), -(frame.y + frame.height / 2));

        const ttm::CMatrix ours =
            CPaintToDC::MakeMatrix(rotation, flipX, flipY, m, placement, frame);
        const double theirs[3][3] = {{c.xx, c.xy, c.x0}, {c.yx, c.yy, c.y0}, {0, 0, 1}};
        // The tolerance grows with the largest entry, since rounding error does too; an entry of
        // 1000 allows 1e-6. The corner 1 keeps it from falling to zero.
        double largest = 0;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                largest = std::max({largest, std::fabs(ours(i, j)), std::fabs(theirs[i][j])});
        }
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(theirs[i][j], ours(i, j), 1e-9 * largest) << i << "," << j;
        }
    }
}

} // namespace
} // namespace slx
