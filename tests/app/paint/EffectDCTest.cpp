// Pixel probes of the effect drawing context.
#include "app/paint/CEffectDC.h"
#include "app/paint/CEffectGCDC.h"
#include "app/paint/TEffectDC.h"

#include "framework/core/CErrors.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cmath>
#include <functional>
#include <memory>

namespace slx {
namespace {

// Paints through effect contexts on small bitmaps and checks the pixels or the state that the
// contexts report. The common path is Render, which fills a bitmap with this colour, wraps its
// memory context in an effect context, runs the given drawing and returns the finished image for
// probes by point, count or bounding box. Modes and fixed tools are state of the context, so each
// drawing sets them before it draws. Later tests measure where circular text ends at several
// scales, and stack a graphics context on an effect context to see which effects carry over.
const wxColour kBackground(10, 100, 200);

/// Paints `draw` through an effect context on a 40 x 30 bitmap filled with kBackground.
wxImage Render(const std::function<void(CEffectDC&)>& draw)
{
    wxBitmap bitmap(40, 30, 24);
    {
        // The effect context is declared after its target and so is destroyed first, while the
        // target still exists. Closing the scope then releases the bitmap for the conversion.
        wxMemoryDC target(bitmap);
        target.SetBackground(wxBrush(kBackground));
        target.Clear();
        CEffectDC effects(target);
        draw(effects);
    }
    return bitmap.ConvertToImage();
}

wxColour PixelAt(const wxImage& image, int x, int y)
{
    // Drops any alpha, so comparisons are between opaque colours.
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

int CountPixels(const wxImage& image, const wxColour& colour)
{
    // Counts exact matches only; smoothed edge pixels are blends and fall out.
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x)
            count += PixelAt(image, x, y) == colour ? 1 : 0;
    }
    return count;
}

void FillRect(CEffectDC& dc, const wxColour& colour)
{
    // Pen and brush share a colour, so border and inside look alike. The rectangle covers columns
    // 5 to 24 and rows 5 to 19: (15, 12) lies inside it and (35, 25) outside.
    dc.SetPen(wxPen(colour));
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(5, 5, 20, 15);
}

TEST(EffectDCTest, EffectsChangeWhatIsDrawn)
{
    const wxColour green(0, 200, 0);
    struct Case
    {
        const char* name;
        std::function<void(CEffectDC&)> draw;
        wxColour expected; // at (15, 12), inside the rectangle
    };
    const Case cases[] = {
        {"plain", [](CEffectDC& dc) { FillRect(dc, *wxRED); }, *wxRED},
        {"mask turns brush white",
         [](CEffectDC& dc) {
             dc.SetMaskMode(true);
             FillRect(dc, *wxRED);
         },
         *wxWHITE},
        {"mask keeps fixed brush",
         [&](CEffectDC& dc) {
             // The context is given the address of a local brush, so the brush is declared outside
             // the drawing call and lives until the rectangle is done. Neither the red brush set
             // later nor mask mode may replace it.
             const wxBrush fixed(green);
             dc.SetFixedBrush(&fixed);
             dc.SetMaskMode(true);
             FillRect(dc, *wxRED);
         },
         green},
        {"released brush follows the mask again",
         [&](CEffectDC& dc) {
             const wxBrush fixed(green);
             dc.SetFixedBrush(&fixed);
             // Null ends the hold. The red brush set next is then treated like any other and
             // turned white by the mask.
             dc.SetFixedBrush(nullptr);
             dc.SetMaskMode(true);
             FillRect(dc, *wxRED);
         },
         *wxWHITE},
        {"mask off keeps colours",
         [](CEffectDC& dc) {
             dc.SetMaskMode(true);
             dc.SetMaskMode(false);
             FillRect(dc, *wxBLUE);
         },
         *wxBLUE},
        {"picture without alpha or mask in mask mode",
         [](CEffectDC& dc) {
             dc.SetMaskMode(true);
             // The picture has the size and place of the usual rectangle, so the same probe works.
             // With no transparency to go by, the whole area counts as covered and turns white.
             wxImage picture(20, 15);
             picture.SetRGB(wxRect(0, 0, 20, 15), 30, 40, 50);
             dc.DrawBitmap(wxBitmap(picture), 5, 5);
         },
         *wxWHITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxImage image = Render(c.draw);
        EXPECT_EQ(c.expected, PixelAt(image, 15, 12));
        // A point outside the drawing shows that the effect did not spill over the rest of the
        // bitmap.
        EXPECT_EQ(kBackground, PixelAt(image, 35, 25));
    }
}

TEST(EffectDCTest, MaskModeTurnsPensAndTextWhite)
{
    const wxImage line = Render([](CEffectDC& dc) {
        dc.SetMaskMode(true);
        dc.SetPen(wxPen(*wxRED, 1));
        dc.DrawLine(0, 10, 40, 10);
    });
    EXPECT_EQ(*wxWHITE, PixelAt(line, 20, 10));

    const wxImage text = Render([](CEffectDC& dc) {
        dc.SetMaskMode(true);
        dc.SetTextForeground(*wxRED);
        dc.SetFont(wxFontInfo(14).Bold());
        dc.DrawText("HW", 2, 2);
    });
    // Smoothed edges are blends with the background, so a bold face is used to give enough pixels
    // of pure white.
    EXPECT_GT(CountPixels(text, *wxWHITE), 20);
    EXPECT_EQ(0, CountPixels(text, *wxRED));
}

// Each level is 0.299 R + 0.587 G + 0.114 B, rounded: (200, 150, 100) gives 59.8 + 88.05 + 11.4 =
// 159.25 and so 159, and pure green gives 149.685 and so 150.
TEST(EffectDCTest, GreyscaleUsesLumaWeights)
{
    struct Case
    {
        wxColour colour;
        unsigned char level;
    };
    // Levels of ppmtopgm on a 16-bit PPM, none near a .5 boundary.
    const Case cases[] = {
        {wxColour(255, 0, 0), 76},      {wxColour(0, 255, 0), 150},     {wxColour(0, 0, 255), 29},
        {wxColour(200, 150, 100), 159}, {wxColour(255, 255, 255), 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour.GetAsString());
        const wxImage image = Render([&](CEffectDC& dc) {
            dc.SetGreyscale(true);
            FillRect(dc, c.colour);
        });
        EXPECT_EQ(wxColour(c.level, c.level, c.level), PixelAt(image, 15, 12));
    }
}

TEST(EffectDCTest, FixedPenIgnoresLaterPens)
{
    const wxImage image = Render([](CEffectDC& dc) {
        const wxPen fixed(*wxGREEN, 1);
        dc.SetFixedPen(&fixed);
        EXPECT_TRUE(dc.HasFixedPen());
        dc.SetPen(wxPen(*wxRED, 1));
        // The context reports the fixed pen as its current one, so code that reads the pen back
        // sees what is really drawn with.
        EXPECT_EQ(*wxGREEN, dc.GetPen().GetColour());
        dc.DrawLine(0, 10, 40, 10);
    });
    EXPECT_EQ(*wxGREEN, PixelAt(image, 20, 10));
}

TEST(EffectDCTest, PictureAlphaBecomesAnOpaqueWhiteSilhouette)
{
    // The picture is black, so white in the result can only come from mask mode.
    wxImage picture(4, 4);
    picture.SetRGB(wxRect(0, 0, 4, 4), 0, 0, 0);
    picture.InitAlpha();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            picture.SetAlpha(x, y, 0);
    }
    // The lowest alpha above zero must already give full white: coverage is a yes or no, not a
    // blend. Pixel (1, 1) drawn at (10, 10) lands on (11, 11), while its neighbours with alpha 0
    // leave the background alone.
    picture.SetAlpha(1, 1, 1);
    const wxImage image = Render([&](CEffectDC& dc) {
        dc.SetMaskMode(true);
        dc.DrawBitmap(wxBitmap(picture), 10, 10);
    });
    EXPECT_EQ(*wxWHITE, PixelAt(image, 11, 11));
    EXPECT_EQ(kBackground, PixelAt(image, 10, 10));
    EXPECT_EQ(kBackground, PixelAt(image, 12, 12));
}

TEST(EffectDCTest, InvertedLineRestoresOnSecondDraw)
{
    auto invertLine = [](CEffectDC& dc) {
        dc.SetLogicalFunction(wxINVERT);
        dc.SetPen(wxPen(*wxWHITE, 1));
        dc.DrawLine(0, 10, 40, 10);
    };
    const wxImage once = Render(invertLine);
    // Inverting takes each channel from 255: 255 - 10, 255 - 100 and 255 - 200. Doing it again
    // gives the background back, which is how a temporary line can be erased without repainting.
    EXPECT_EQ(wxColour(245, 155, 55), PixelAt(once, 20, 10));
    EXPECT_EQ(kBackground, PixelAt(once, 20, 20));
    const wxImage twice = Render([&](CEffectDC& dc) {
        invertLine(dc);
        invertLine(dc);
    });
    EXPECT_EQ(kBackground, PixelAt(twice, 20, 10));
}

TEST(EffectDCTest, UserScaleMatchesDrawingOnTheTarget)
{
    // Takes the base context type, so the same steps run through the effect layer and directly on
    // a memory context. With origin (-1, -2) and scale 2, the corner (2, 3) lands on ((2 + 1) * 2,
    // (3 + 2) * 2) = (6, 10).
    auto draw = [](wxDC& dc) {
        dc.SetUserScale(2, 2);
        dc.SetLogicalOrigin(-1, -2);
        dc.SetPen(*wxRED_PEN);
        dc.SetBrush(*wxGREEN_BRUSH);
        dc.DrawRectangle(2, 3, 7, 5);
        dc.DrawLine(0, 0, 15, 12);
    };
    const wxImage viaEffects = Render(draw);
    wxBitmap bitmap(40, 30, 24);
    {
        wxMemoryDC target(bitmap);
        target.SetBackground(wxBrush(kBackground));
        target.Clear();
        draw(target);
    }
    const wxImage direct = bitmap.ConvertToImage();
    ASSERT_EQ(direct.GetSize(), viaEffects.GetSize());
    EXPECT_EQ(0, memcmp(direct.GetData(), viaEffects.GetData(), 40 * 30 * 3));
    // Two blank images would also be equal, so this makes sure that something was drawn.
    EXPECT_NE(kBackground, PixelAt(direct, 10, 12));
}

} // namespace
} // namespace slx

namespace slx {
namespace {

/// Bounding box of the pixels of `colour`; empty when there are none.
wxRect BoxOf(const wxImage& image, const wxColour& colour)
{
    // The default rectangle has no size, which marks that nothing has matched yet; the first match
    // replaces it and later ones widen it.
    wxRect box;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (PixelAt(image, x, y) == colour)
                box = box.IsEmpty() ? wxRect(x, y, 1, 1) : box.Union(wxRect(x, y, 1, 1));
        }
    }
    return box;
}

/// The first pixel of `colour` in reading order.
wxPoint TopmostOf(const wxImage& image, const wxColour& colour)
{
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (PixelAt(image, x, y) == colour)
                return {x, y};
        }
    }
    // A point outside the image stands for no match.
    return {-1, -1};
}

TEST(EffectDCTest, OutlinedTextIsRingedByTheOutlineColour)
{
    const wxImage image = Render([](CEffectDC& dc) {
        dc.SetFont(wxFontInfo(14).Bold());
        dc.DrawOutlinedText("I", 10, 3, *wxWHITE, *wxRED);
    });
    const wxRect text = BoxOf(image, *wxWHITE);
    // The probes below are placed from this box, so without any white pixel they would mean
    // nothing.
    ASSERT_FALSE(text.IsEmpty());
    // One pixel beyond the stroke the text's fringe lies over the outline, not the background:
    // full red with equal green and blue.
    const int midY = text.y + text.height / 2;
    const int midX = text.x + text.width / 2;
    const wxPoint beyond[] = {{text.x - 1, midY},
                              {text.GetRight() + 1, midY},
                              {midX, text.y - 1},
                              {midX, text.GetBottom() + 1}};
    for (const wxPoint& p : beyond) {
        SCOPED_TRACE(wxString::Format("%d,%d", p.x, p.y));
        const wxColour colour = PixelAt(image, p.x, p.y);
        // White blended over red keeps red at 255 and raises green and blue equally. Any of the
        // background, whose red is 10, would pull red down, and green below 255 rules out the
        // stroke itself.
        EXPECT_EQ(255, colour.Red());
        EXPECT_EQ(colour.Green(), colour.Blue());
        EXPECT_LT(colour.Green(), 255);
    }
}

TEST(EffectDCTest, CircularTextRunsClockwiseFromTheTopAndContinues)
{
    CircularTextEnd end{};
    const wxImage image = Render([&](CEffectDC& dc) {
        dc.SetFont(wxFontInfo(10).Bold());
        dc.SetCircularText(true);
        // The centre need not be a whole pixel.
        dc.SetCircleCenter(20.7, 15);
        dc.SetCircleRadius(12);
        // Angles are in radians with y pointing down, so minus a quarter turn is the top of the
        // circle and growing angles run clockwise.
        dc.SetCircleAngle(-M_PI / 2);
        dc.SetTextForeground(*wxRED);
        // The point (100, 100) lies off the 40 x 30 bitmap; that the letter still shows means the
        // circle settings place the text, not these arguments.
        dc.DrawText("I", 100, 100);
        dc.SetTextForeground(*wxGREEN);
        // Nothing is reset between the two calls, so the second letter starts at the angle the
        // first one left in the context.
        dc.DrawText("I", 100, 100);
        // Read here because the context is gone once Render returns. The third member is only
        // filled in and not checked.
        end = {dc.GetCircleRadius(), dc.GetCircleAngle(), 0};
    });
    const wxRect first = BoxOf(image, *wxRED);
    const wxRect second = BoxOf(image, *wxGREEN);
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_FALSE(second.IsEmpty());
    // The first character stands upright above the centre, the second follows to its right.
    EXPECT_LE(first.GetBottom(), 15);
    EXPECT_GE(first.x, 18);
    EXPECT_GT(TopmostOf(image, *wxGREEN).x, TopmostOf(image, *wxRED).x + 1);
    EXPECT_GT(second.GetBottom(), first.GetBottom());
    // One or two letters do not close a turn, so the radius is unchanged while the angle has moved
    // on from the start.
    EXPECT_DOUBLE_EQ(12, end.radius);
    EXPECT_GT(end.angle, -M_PI / 2);
}

TEST(EffectDCTest, CircularTextSpiralsInwardAndStopsBelowOnePixel)
{
    wxBitmap bitmap(40, 30, 24);
    wxMemoryDC target(bitmap);
    CEffectDC dc(target);
    dc.SetFont(wxFontInfo(10));
    struct Case
    {
        const char* name;
        double radius;
        bool shrinks;
    };
    // A small circle closes a turn within a few characters; nothing is drawn from radius 0.
    const Case cases[] = {
        {"small circle", 4, true}, {"zero radius", 0, false}, {"not finite", NAN, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CircularTextEnd end = dc.DrawTextOnCircle("WWWWWWWW", 20, 15, c.radius, 0);
        if (c.shrinks) {
            EXPECT_LT(end.radius, c.radius);
            // A full turn is about 6.28, so progress stays below it even though the text has gone
            // round and moved to a smaller radius.
            EXPECT_LT(end.progress, 6.2);
        } else {
            // The start angle was 0, so zeros mean that the text never advanced. The radius is
            // left out because NaN compares unequal even to itself.
            EXPECT_EQ(0, end.angle);
            EXPECT_EQ(0, end.progress);
        }
    }
}

/// Where a circular text drawn on `target` at `scale` times its layout's pixels ends.
CircularTextEnd CircleEnd(wxDC& target, double scale, const wxString& text)
{
    CEffectDC dc(target);
    wxAffineMatrix2D matrix;
    matrix.Scale(scale, scale);
    // The scale is set before the font and the text, so the centre, radius and result stay in
    // layout units and can be compared between scales.
    dc.SetTransformMatrix(matrix);
    dc.SetFont(wxFontInfo(12).FaceName("Liberation Sans"));
    dc.SetCircularText(true);
    dc.SetCircleCenter(80, 80);
    dc.SetCircleRadius(75);
    dc.SetCircleAngle(-M_PI / 2);
    dc.DrawText(text, 0, 0);
    // Taken from the context after drawing; the last member is a filler that the callers do not
    // compare.
    return {dc.GetCircleRadius(), dc.GetCircleAngle(), 0};
}

TEST(EffectDCTest, CircularTextEndsAtAnyScaleWhereItEndsOnAPrintedPage)
{
    // Part of the ring, and round it and on along the next, smaller one.
    const wxString texts[] = {"Live at the harbour hall, spring sessions",
                              "Live at the harbour hall, spring sessions, tracks one to twelve, "
                              "recorded in the year"};
    // A print job's context maps the 96 pixels an inch of a layout to 1200 dots.
    constexpr double kPrintScale = 1200.0 / 96;
    for (const wxString& text : texts) {
        SCOPED_TRACE(text);
        // The stream discards its bytes but must report success, or the surface would enter an
        // error state.
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
            [](void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }, nullptr,
            595, 842);
        cairo_t* cr = cairo_create(surface);
        CircularTextEnd printed{};
        {
            // The page context is closed by this scope before the cairo context it draws on is
            // destroyed.
            wxGCDC page(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
            printed = CircleEnd(page, kPrintScale, text);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        for (const double scale : {1.0, 1.5, 2.0, 4.0, 1 / 3.0}) {
            SCOPED_TRACE(scale);
            // The layout is 160 units square, twice the centre's 80, and is rounded up so that no
            // part is lost: at 1.5 it needs 240 pixels, at one third 53.3 and so 54.
            const int side = static_cast<int>(std::ceil(160 * scale));
            wxBitmap bitmap(side, side, 24);
            wxMemoryDC memory(bitmap);
            wxGCDC screen(memory);
            const CircularTextEnd shown = CircleEnd(screen, scale, text);
            // Equal to within rounding of a double, so letter widths must not depend on the
            // device's pixels. Widths rounded at each scale would add up along the text and move
            // its end.
            EXPECT_DOUBLE_EQ(shown.angle, printed.angle);
            EXPECT_DOUBLE_EQ(shown.radius, printed.radius);
        }
    }
}

// While tracking is on, a font of the face already in use is ignored even at another size, so 20
// points leaves 10 in place; a different face is applied with its size. With tracking off, a
// change of size alone counts again. The target's font is read because that is where an accepted
// font ends up.
TEST(EffectDCTest, FontTrackingAppliesOnlyANewFace)
{
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC target(bitmap);
    CEffectDC dc(target);
    dc.SetFont(wxFontInfo(10).FaceName("DejaVu Sans"));
    dc.SetFontTracking(true);
    dc.SetFont(wxFontInfo(20).FaceName("DejaVu Sans"));
    EXPECT_EQ(10, target.GetFont().GetPointSize());
    dc.SetFont(wxFontInfo(20).FaceName("DejaVu Serif"));
    EXPECT_EQ(20, target.GetFont().GetPointSize());
    dc.SetFontTracking(false);
    dc.SetFont(wxFontInfo(12).FaceName("DejaVu Serif"));
    EXPECT_EQ(12, target.GetFont().GetPointSize());
}

} // namespace
} // namespace slx

namespace slx {
namespace {

TEST(EffectDCTest, GraphicsContextTakesOverMaskModeAndFixedBrush)
{
    const wxColour green(0, 200, 0);
    const wxImage image = Render([&](CEffectDC& dc) {
        const wxBrush fixed(green);
        dc.SetFixedBrush(&fixed);
        dc.SetMaskMode(true);
        // The graphics context reads the effects from the context it is built on, so they are set
        // first. It is declared after the brush and is gone before the brush ends.
        CEffectGCDC gc(dc);
        EXPECT_TRUE(gc.IsMaskMode());
        EXPECT_TRUE(gc.HasFixedBrush());
        EXPECT_FALSE(gc.HasFixedPen());
        gc.SetPen(wxPen(*wxRED, 3));
        gc.SetBrush(*wxBLUE_BRUSH);
        gc.DrawRectangle(5, 5, 20, 15);
        gc.DrawLine(0, 27, 40, 27);
    });
    EXPECT_EQ(green, PixelAt(image, 15, 12));
    // The line is three pixels wide, so row 27 is covered whole even with smoothed edges and shows
    // pure white.
    EXPECT_EQ(*wxWHITE, PixelAt(image, 20, 27));
    EXPECT_EQ(kBackground, PixelAt(image, 35, 2));
}

TEST(EffectDCTest, GraphicsContextNeedsAMemoryWindowOrPrinterTarget)
{
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC memory(bitmap);
    CEffectDC effects(memory);
    // The cast picks the constructor that wraps a context; without it the argument would match a
    // copy. The result is an effect context over another one, which the graphics form refuses as a
    // target.
    CEffectDC nested(static_cast<wxDC&>(effects));
    EXPECT_NO_THROW(CEffectGCDC{memory});
    EXPECT_THROW(CEffectGCDC{nested}, tovu::CInvalidArgError);
}

TEST(EffectDCTest, MemoryFormReleasesItsBitmapAndLendsItsEffects)
{
    wxBitmap bitmap(40, 30, 24);
    {
        TEffectDC<wxMemoryDC, wxBitmap&> dc(bitmap);
        // Clearing comes before mask mode, so the background colour is already in place when the
        // effect starts.
        dc.SetBackground(wxBrush(kBackground));
        dc.Clear();
        dc.SetMaskMode(true);
        // Built on the memory form, it inherits mask mode, so the red brush and pen below draw
        // white. It is destroyed before the context it borrows from.
        TEffectDC<wxGCDC, wxMemoryDC> gc(dc);
        EXPECT_TRUE(gc.IsMaskMode());
        gc.SetBrush(*wxRED_BRUSH);
        gc.SetPen(*wxRED_PEN);
        gc.DrawRectangle(5, 5, 20, 15);
    }
    // Released: another context may select the bitmap.
    {
        // A bitmap can be selected into only one memory context at a time, so this relies on the
        // scope above having released it.
        wxMemoryDC again(bitmap);
        EXPECT_TRUE(again.IsOk());
    }
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(*wxWHITE, PixelAt(image, 15, 12));
    EXPECT_EQ(kBackground, PixelAt(image, 35, 25));
}

TEST(EffectDCTest, RotatedTextTurnsWithinTheContextsTransform)
{
    wxAffineMatrix2D shift;
    shift.Translate(3, 0);
    auto render = [&](bool throughEffects) {
        wxBitmap bitmap(60, 100, 24);
        {
            wxMemoryDC target(bitmap);
            target.SetBackground(*wxWHITE_BRUSH);
            target.Clear();
            // Declared after the target, so the drawing context is closed before the bitmap is
            // released. One base pointer lets both kinds run the same steps.
            std::unique_ptr<wxDC> dc;
            if (throughEffects)
                dc = std::make_unique<CEffectGCDC>(target);
            else
                dc = std::make_unique<wxGCDC>(target);
            dc->SetUserScale(2, 2);
            dc->SetTransformMatrix(shift);
            dc->SetFont(wxFontInfo(8).Bold());
            dc->SetTextForeground(*wxRED);
            dc->DrawRotatedText("WW", 5, 40, 90);
            // Turning the text may need a changed transform while drawing; the caller's own must
            // be back in place afterwards.
            EXPECT_TRUE(shift == dc->GetTransformMatrix());
        }
        return bitmap.ConvertToImage();
    };
    const wxRect direct = BoxOf(render(false), *wxRED);
    const wxRect viaEffects = BoxOf(render(true), *wxRED);
    ASSERT_FALSE(direct.IsEmpty());
    // Upward from (5, 40) shifted by 3, all at twice the size.
    EXPECT_GT(viaEffects.height, viaEffects.width);
    // The shift applies in logical units before the scale: x is (5 + 3) * 2 = 16 and y is 40 * 2 =
    // 80. Text turned by 90 degrees runs upward from there, hence taller than wide.
    EXPECT_LE(viaEffects.GetBottom(), 80);
    EXPECT_GE(viaEffects.x, 16);
    // One pixel of play allows for smoothing, since the boxes count only pure red pixels.
    EXPECT_NEAR(direct.x, viaEffects.x, 1);
    EXPECT_NEAR(direct.y, viaEffects.y, 1);
    EXPECT_NEAR(direct.width, viaEffects.width, 1);
    EXPECT_NEAR(direct.height, viaEffects.height, 1);
}

} // namespace
} // namespace slx
