// What the drag controllers paint over the canvas: guides, red frames around the locked
// elements, and the dotted centre lines of a move with Ctrl held.
#include "app/editor/drag/CDragMoveController.h"
#include "app/editor/drag/CDragResizeController.h"
#include "app/editor/drag/DragInfoType.h"

#include "tests/app/editor/DragTestSupport.h"

#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicHandle.h"
#include "app/document/CGraphicHotspot.h"
#include "app/paint/CPaintInfo.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <functional>
#include <string>

namespace slx {
namespace {

using testing_support::DragElement;
using testing_support::FakeKeys;
using testing_support::Selected;

/// 2 pixels per millimetre.
const ttm::CMatrix kView = ttm::CMatrix::scaling(2, 2);

/// What `paint` draws on a white 240 x 160 picture through kView.
wxImage Painted(const std::function<void(CPaintInfo&)>& paint)
{
    wxBitmap bitmap(240, 160, 24);
    {
        // The inner block destroys the DC, which releases the bitmap, before ConvertToImage reads
        // it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        CPaintInfo info;
        info.dc = &dc;
        info.matrix = kView;
        paint(info);
        // The painting must end with the red pen in place. Callers whose painting may choose no
        // pen of its own select red first.
        EXPECT_EQ(dc.GetPen().GetColour(), *wxRED);
    }
    return bitmap.ConvertToImage();
}

/// 'r' red, 'g' light grey, 'w' white, '?' anything else. Dotted lines come out slightly
/// blended with the white ground.
char Colour(const wxImage& image, int x, int y)
{
    const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
    if (r == 255 && g == 255 && b == 255)
        return 'w';
    // Blending with white raises green and blue equally, so a red dot may come out as (255, 40,
    // 40) and still count; from 64 on it is '?'.
    if (r == 255 && g == b && g < 64)
        return 'r';
    // The upper bound keeps a grey that has nearly faded into the white ground from passing as a
    // line.
    if (r == g && g == b && r >= 200 && r < 230)
        return 'g';
    return '?';
}

int CountNonWhite(const wxImage& image)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += Colour(image, x, y) != 'w' ? 1 : 0;
    return count;
}

TEST(DragPaintTest, GuidesOnlyForEdgeTypes)
{
    auto element = DragElement::create(0, 0, 1, 1);
    // The tag keeps an element from being framed, but its guide is drawn all the same.
    element->SetTag("background", true);
    for (int type : {ObjectEdgeX, RegionEdgeX}) {
        // In pixels the guide runs down x = 40 from y = 20 to 120: the probes at y = 30 and 100
        // lie on it, (41, 100) lies beside it and (40, 125) past its end.
        auto guide = CDragResult::Create(type, element, ttm::CPoint(20, 10), ttm::CPoint(20, 60));
        const wxImage image = Painted([&](CPaintInfo& info) { guide->DrawGuide(info); });
        SCOPED_TRACE(type);
        EXPECT_EQ(Colour(image, 40, 30), 'r');
        EXPECT_EQ(Colour(image, 40, 100), 'r');
        EXPECT_EQ(Colour(image, 41, 100), 'w');
        EXPECT_EQ(Colour(image, 40, 125), 'w');
    }
    for (int type : {ObjectCenterX, RegionCenterY}) {
        auto centre = CDragResult::Create(type, element, ttm::CPoint(20, 10), ttm::CPoint(20, 60));
        const wxImage image = Painted([&](CPaintInfo& info) { centre->DrawGuide(info); });
        // Counting over the whole picture also catches a stray line away from the given points.
        EXPECT_EQ(CountNonWhite(image), 0) << type;
    }
}

TEST(DragPaintTest, FramesLockedElementsButNotBackgroundsOrRegions)
{
    auto target = DragElement::create(40, 20, 20, 10); // pixels (80, 40) to (120, 60)
    // Both guide points are zero because the frame takes its place from the element, not from
    // them.
    auto framed = CDragResult::Create(ObjectEdgeX, target, ttm::CPoint(0, 0), ttm::CPoint(0, 0));
    const wxImage image = Painted([&](CPaintInfo& info) { framed->DrawFrame(info); });
    // Two points on the outline, then the middle, which must stay unfilled, then a point above the
    // frame.
    EXPECT_EQ(Colour(image, 80, 50), 'r');
    EXPECT_EQ(Colour(image, 100, 40), 'r');
    EXPECT_EQ(Colour(image, 100, 50), 'w');
    EXPECT_EQ(Colour(image, 100, 30), 'w');

    auto background = DragElement::create(40, 20, 20, 10);
    background->SetTag("background", true);
    // The region's result carries no element, so DrawFrame has to cope with null.
    for (const auto& result : {CDragResult::Create(ObjectEdgeX, background, {}, {}),
                               CDragResult::Create(RegionEdgeX, nullptr, {}, {})}) {
        const wxImage plain = Painted([&](CPaintInfo& info) {
            // Nothing gets framed here, so the drawing need not choose a pen; red is put in for
            // the check in Painted.
            info.dc->SetPen(*wxRED_PEN);
            result->DrawFrame(info);
        });
        EXPECT_EQ(CountNonWhite(plain), 0);
    }
}

TEST(DragPaintTest, MoveWithCtrlShowsCentreLinesAcrossTheDocument)
{
    auto document = CGraphicDocument::Create();
    auto dragged = Selected(DragElement::create(0, 0, 10, 10));
    document->AddElement(dragged);
    document->AddElement(DragElement::create(80, 40, 20, 20)); // centre (90, 50)
    // The box ends at pixel y = 140, where the centre lines must stop; the last probe below sits
    // at 145.
    document->SetContentBox(ttm::CRect(0, 0, 110, 70));
    auto regions = CGraphicControls::Create();
    regions->AddElement(CGraphicHotspot::Create(0, 0, 60, 40)); // centre (30, 20)
    auto infos = CDragInfos::Create(document.get(), regions.get());
    infos->AddElement(dragged);

    // The same infos serve each round: no step is dragged, so the elements stay where they are.
    for (const std::string keys : {"C", "CS", ""}) {
        SCOPED_TRACE(keys);
        FakeKeys held(keys);
        auto controller = CDragMoveController::Create(infos, 10, 10, kView);
        controller->SetKeyState(held);
        controller->Begin();
        const wxImage image = Painted([&](CPaintInfo& info) {
            // Starting from red lets the check in Painted catch a pen of the centre lines that was
            // left selected.
            info.dc->SetPen(*wxRED_PEN);
            controller->Paint(info);
        });
        const bool control = keys.find('C') != std::string::npos;
        const bool shift = keys.find('S') != std::string::npos;
        // Dotted lines: some pixel of a short run along each line is set.
        auto along = [&](int x0, int y0, int dx, int dy, char colour) {
            // Four pixels in a row reach across the gaps of a dotted line, where a single probe
            // could miss it.
            for (int i = 0; i < 4; ++i) {
                if (Colour(image, x0 + i * dx, y0 + i * dy) == colour)
                    return true;
            }
            return false;
        };
        // Ctrl shows the region's centre lines in red; the grey ones through the element's centre,
        // pixel (180, 100), need Shift as well. The probes lie outside the shape that each line
        // belongs to, so a line that only crossed its own shape would fail.
        EXPECT_EQ(along(60, 130, 0, 1, 'r'), control); // x = 30 mm, below the region
        EXPECT_EQ(along(200, 40, 1, 0, 'r'), control); // y = 20 mm, right of the region
        EXPECT_EQ(along(180, 10, 0, 1, 'g'), shift);
        EXPECT_EQ(along(10, 100, 1, 0, 'g'), shift);
        EXPECT_EQ(Colour(image, 60, 145), 'w'); // below the document
    }
}

TEST(DragPaintTest, ResizeFramesWhatItLocksOnto)
{
    auto document = CGraphicDocument::Create();
    auto dragged = Selected(DragElement::create(10, 10, 20, 20));
    document->AddElement(dragged);
    document->AddElement(DragElement::create(61, 5, 20, 30)); // pixels (122, 10) to (162, 70)
    auto infos = CDragInfos::Create(document.get());
    infos->AddElement(dragged);
    FakeKeys alt("A");
    // Pixel (60, 40) is (30, 20) mm, the middle of the dragged element's right edge.
    auto controller = CDragResizeController::Create(infos, 60, 40, kView, CGraphicHandle::Right);
    controller->SetKeyState(alt);
    controller->Begin();
    // One long step is enough: unlike a move, a resize snaps without slowing down first.
    controller->Drag(120, 40, kView); // 60 mm: locks onto the left edge at 61 mm
    ASSERT_EQ(controller->GetResults().size(), 1u);

    const wxImage image = Painted([&](CPaintInfo& info) { controller->Paint(info); });
    // The frame's left side at x = 122 is not probed, as the guide runs there too and is just as
    // red.
    EXPECT_EQ(Colour(image, 142, 10), 'r'); // frame top
    EXPECT_EQ(Colour(image, 162, 40), 'r'); // frame right
    EXPECT_EQ(Colour(image, 142, 40), 'w');
    EXPECT_EQ(Colour(image, 122, 75), 'w'); // the guide ends at the mouse's level
}

} // namespace
} // namespace slx
