// Painting the shapes: pixel probes of each shape, and a picture of all of them with a disc
// design seen through a document mask, written into the build tree for a person to look at.
#include "app/document/CGraphicArrow.h"
#include "app/document/CGraphicCircle.h"
#include "app/document/CGraphicDimension.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicDocumentMask.h"
#include "app/document/CGraphicLine.h"
#include "app/document/CGraphicPaper.h"
#include "app/document/CGraphicRectangle.h"

#include "tests/app/document/PaintProbes.h"

#include "app/paint/CPaintInfo.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <functional>
#include <vector>

namespace slx {
namespace {

constexpr int kCanvas = 100;

/// Runs `draw` on a white canvas at `scale` pixels per millimetre.
wxImage paintOn(int width, int height, double scale, const std::function<void(CPaintInfo&)>& draw)
{
    return testing_support::PaintOn(width, height, scale, draw);
}

/// Paints the elements in order on a white square canvas.
wxImage paintShapes(const std::vector<tovu::P<CGraphicElement>>& shapes, double scale)
{
    return paintOn(kCanvas, kCanvas, scale, [&shapes](CPaintInfo& info) {
        for (const tovu::P<CGraphicElement>& shape : shapes)
            shape->Paint(info);
    });
}

bool dark(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 128;
}

/// The smallest rectangle around the dark pixels.
wxRect darkBox(const wxImage& image)
{
    wxRect box;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (dark(image, x, y))
                box = box.IsEmpty() ? wxRect(x, y, 1, 1) : box.Union(wxRect(x, y, 1, 1));
        }
    }
    return box;
}

tovu::P<CGraphicDimension> dimension(double x1, double y1, double x2, double y2)
{
    tovu::P<CGraphicDimension> shape = CGraphicDimension::Create();
    shape->SetPoints(x1, y1, x2, y2);
    return shape;
}

TEST(ShapePaintTest, CircleTakesItsWidthAsDiameter)
{
    tovu::P<CGraphicCircle> circle =
        CGraphicCircle::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, 25, 25, 20);
    circle->SetSize(20, 6);
    const wxRect box = darkBox(paintShapes({circle}, 2));
    EXPECT_NEAR(40, box.width, 1);
    EXPECT_NEAR(40, box.height, 1);
    EXPECT_NEAR(30, box.x, 1);
    EXPECT_NEAR(30, box.y, 1);
}

TEST(ShapePaintTest, LineWidthScalesThePen)
{
    // 2 mm at the memory context's 96 dpi: 2 * 96 / 25.4 + 0.5 gives 8 pixels.
    const struct
    {
        double width;
        int pixels;
    } cases[] = {{0, 1}, {2, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const wxImage image =
            paintShapes({CGraphicLine::Create(*wxBLACK_PEN, 10, 50, 90, 50, c.width)}, 1);
        const wxRect box = darkBox(image);
        EXPECT_NEAR(c.pixels, box.height, 1);
        EXPECT_GE(box.width, 80); // plus the pen's round caps
    }
}

TEST(ShapePaintTest, DimensionTicksCrossTheLine)
{
    struct Case
    {
        const char* what;
        double x1, y1, x2, y2;
        wxPoint tick;
        wxPoint clear;
    };
    // At 2 pixels per mm the ticks reach 6 pixels to each side of an end.
    const Case cases[] = {
        {"horizontal", 10, 20, 40, 20, wxPoint(20, 35), wxPoint(15, 40)},
        {"vertical", 20, 10, 20, 40, wxPoint(35, 20), wxPoint(40, 15)},
        {"nearly vertical", 20, 10, 20.1, 40, wxPoint(40, 15), wxPoint(35, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxImage image = paintShapes({dimension(c.x1, c.y1, c.x2, c.y2)}, 2);
        EXPECT_TRUE(dark(image, c.tick.x, c.tick.y));
        EXPECT_FALSE(dark(image, c.clear.x, c.clear.y));
    }
}

TEST(ShapePaintTest, ArrowHeadSitsAtTheSecondPoint)
{
    struct Case
    {
        const char* what;
        double x1, y1, x2, y2;
        std::vector<wxPoint> inked;
        std::vector<wxPoint> clear;
    };
    const Case cases[] = {
        {"to the right", 10, 50, 60, 50, {{56, 48}, {56, 52}, {30, 50}}, {{30, 48}, {64, 50}}},
        {"upwards", 50, 80, 50, 20, {{48, 24}, {52, 24}}, {{48, 40}, {50, 16}}},
        {"no length", 50, 50, 50, 50, {{50, 50}}, {{55, 50}, {50, 55}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxImage image = paintShapes(
            {CGraphicArrow::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, c.x1, c.y1, c.x2, c.y2)}, 1);
        for (const wxPoint& p : c.inked)
            EXPECT_TRUE(dark(image, p.x, p.y)) << p.x << "," << p.y;
        for (const wxPoint& p : c.clear)
            EXPECT_FALSE(dark(image, p.x, p.y)) << p.x << "," << p.y;
    }
}

TEST(ShapePaintTest, PaperAndRectangleFillTheirRoundedOutDeviceRectangle)
{
    tovu::P<CGraphicPaper> paper = CGraphicPaper::Create();
    paper->SetSize(30, 20);
    paper->SetTopLeft(10, 10);
    // Device rectangle (20, 20, 61, 41): grey sheet with a dark border, a black shadow line
    // just below and right of it.
    const wxImage sheet = paintShapes({paper}, 2);
    EXPECT_EQ(240, sheet.GetRed(40, 30));
    EXPECT_EQ(100, sheet.GetRed(20, 30));
    EXPECT_EQ(0, sheet.GetRed(50, 61));
    EXPECT_EQ(0, sheet.GetRed(81, 40));
    EXPECT_EQ(255, sheet.GetRed(50, 63));
    EXPECT_EQ(255, sheet.GetRed(21, 61));

    const wxImage box =
        paintShapes({CGraphicRectangle::Create(*wxRED_PEN, *wxGREEN_BRUSH, 10.2, 10.2, 10, 10)}, 2);
    EXPECT_EQ(wxColour(255, 0, 0), wxColour(box.GetRed(20, 30), box.GetGreen(20, 30), 0));
    EXPECT_EQ(0, box.GetRed(30, 30));
    EXPECT_EQ(255, box.GetGreen(30, 30));
    EXPECT_EQ(255, box.GetGreen(42, 30));
}

TEST(ShapePaintTest, AllShapesWithAMaskedDisc)
{
    const int width = 240;
    const int height = 160;
    const double scale = 2;
    tovu::P<CGraphicPaper> paper = CGraphicPaper::Create();
    paper->SetSize(110, 70);
    paper->SetTopLeft(4, 4);

    // The disc design: a blue square with a yellow bar, seen through a white ring.
    tovu::P<CGraphicDocument> design = CGraphicDocument::Create();
    design->AddElement(
        CGraphicRectangle::Create(*wxTRANSPARENT_PEN, *wxBLUE_BRUSH, 10, 10, 50, 50));
    design->AddElement(
        CGraphicRectangle::Create(*wxTRANSPARENT_PEN, *wxYELLOW_BRUSH, 10, 30, 50, 10));
    tovu::P<CGraphicDocumentMask> mask = CGraphicDocumentMask::Create();
    mask->AddElement(CGraphicCircle::Create(*wxWHITE_PEN, *wxWHITE_BRUSH, 35, 35, 46));
    mask->AddElement(CGraphicCircle::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, 35, 35, 16));

    tovu::P<CGraphicDimension> measure = dimension(12, 66, 58, 66);
    const std::vector<tovu::P<CGraphicElement>> shapes = {
        CGraphicRectangle::Create(*wxBLACK_PEN, *wxTRANSPARENT_BRUSH, 70, 10, 36, 24),
        CGraphicCircle::Create(wxPen(*wxRED, 1), *wxTRANSPARENT_BRUSH, 88, 22, 20, 0.5),
        CGraphicLine::Create(wxPen(wxColour(0, 128, 0)), 70, 40, 106, 60, 0.3),
        CGraphicArrow::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, 70, 64, 106, 44),
        measure,
    };

    const wxImage image = paintOn(width, height, scale, [&](CPaintInfo& info) {
        paper->Paint(info);
        mask->PaintMasked(info, *design);
        for (const tovu::P<CGraphicElement>& shape : shapes)
            shape->Paint(info);
    });
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(
        image.SaveFile(wxString::FromUTF8(TEST_OUTPUT_DIR "/shapes.png"), wxBITMAP_TYPE_PNG));

    const auto colour = [&image](int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    const wxColour sheet(240, 240, 240);
    EXPECT_EQ(*wxBLUE, colour(70, 40));   // on the ring
    EXPECT_EQ(*wxYELLOW, colour(40, 70)); // the bar on the ring
    EXPECT_EQ(sheet, colour(70, 70));     // the hole
    EXPECT_EQ(sheet, colour(24, 24));     // outside the ring, inside the design's square
    EXPECT_EQ(*wxBLUE, colour(70, 26));   // the ring's top, 2 pixels inside its edge
}

} // namespace
} // namespace slx
