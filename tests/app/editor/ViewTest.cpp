// The canvas view: areas, fit, zoom and scroll maths, layers and hit tests, and what a
// render puts on screen, checked by pixel probes.
#include "app/core/CSkinManager.h"
#include "app/core/CStandardPaths.h"
#include "app/core/NumberFormatting.h"
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicHotspot.h"
#include "app/document/CGraphicRectangle.h"
#include "app/editor/view/CView.h"
#include "app/editor/view/CViewXmlHandler.h"
#include "app/paint/CPaintInfo.h"
#include "app/paint/CRecordingDC.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/scrolbar.h>
#include <wx/sstream.h>
#include <wx/utils.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace slx {
namespace {

// The name is used twice: to copy the picture into the scratch skin, and to ask the skin manager
// for it when the render test builds its hint text.
constexpr const char* kPicture = "22x22_ClickText.png";

/// A program folder whose skin holds one shipped picture and leaves every colour at its
/// default; set before the skin manager is first made.
class PictureSkin : public testing::Environment
{
public:
    void SetUp() override
    {
        // Forms the path from the base folder down, since the skin is looked up below the folder
        // named by the environment variable set further on.
        const std::filesystem::path skin =
            std::filesystem::path(m_base.path()) / "skins" / "vantrel2009";
        // Has to come first, because copy_file does not create the folders of its target and
        // throws when they are missing.
        std::filesystem::create_directories(skin);
        std::filesystem::copy_file(std::filesystem::path(SKIN_DIR) / kPicture, skin / kPicture);
        // The scratch folder is a member, so it lives as long as the environment object and the
        // path stays usable while the tests run.
        wxSetEnv(wxutil::CStandardPaths::kBaseFolderVariable, m_base.path());
    }

private:
    ScratchFolder m_base;
};
// The variable exists to make the call run during static initialisation, before the tests start.
// Googletest takes ownership of the environment and deletes it, so it must not be deleted here.
const testing::Environment* const pictureSkin =
    testing::AddGlobalTestEnvironment(new PictureSkin());

/// Reaches the state that only the view's own handlers change.
class TestView : public CView
{
public:
    TestView(wxWindow* parent, const wxSize& size) : CView(parent, wxID_ANY, size) {}

    using CView::blinkPhase;
    using CView::DrawMousePosition;
    using CView::hovered;
    using CView::mousePosition;
    using CView::scrollOrigin;
    using CView::UpdateMatrix;
    using CView::UpdateScrollBars;
    using CView::visibleRect;
    using CView::zoomRect;

    // The bars are read through accessors, so a test can inspect them and move their thumbs but
    // cannot replace them.
    wxScrollBar* Horizontal() const { return horizontalScrollBar; }
    wxScrollBar* Vertical() const { return verticalScrollBar; }

    // Objects in the order in which the view reported them, as plain pointers that own nothing. A
    // test compares them while it still holds the elements itself.
    std::vector<CGraphicBase*> entered;
    std::vector<CGraphicBase*> doubleClicked;

protected:
    // Records and does not call the base class, so the lists hold exactly what the view passed in.
    // For a double click on an empty spot that is a null pointer.
    void OnElementEnter(wxMouseEvent&, CGraphicBase* object) override { entered.push_back(object); }
    void OnElementDoubleClick(wxMouseEvent&, CGraphicBase* object) override
    {
        doubleClicked.push_back(object);
    }
};

// Pen and brush share one colour, so a probe near the edge reads the same value as one in the
// middle.
tovu::P<CGraphicRectangle> ViewBox(double left, double top, double width, double height,
                                   const wxColour& fill = *wxBLUE)
{
    tovu::P<CGraphicRectangle> box =
        CGraphicRectangle::Create(wxPen(fill), wxBrush(fill), left, top, width, height);
    // Shapes are not hit-testable by default; these stand for any element that is.
    box->SetEditFlags(0x1);
    return box;
}

// Callers often pass on the raw pointer of the returned temporary, so the tests count on the view
// to hold on to the document after that statement ends.
tovu::P<CGraphicDocument> DocumentOf(std::initializer_list<tovu::P<CGraphicRectangle>> boxes)
{
    tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    for (const auto& box : boxes)
        document->AddElement(box);
    return document;
}

// Compares the four numbers separately and without stopping, so one run reports each one that is
// off. The default tolerance suits pure arithmetic; a caller widens it where whole-number scroll
// positions come in.
void ExpectRect(const ttm::CRect& expected, const ttm::CRect& actual, double tolerance = 1e-9)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.width, actual.width, tolerance);
    EXPECT_NEAR(expected.height, actual.height, tolerance);
}

class ViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(600, 500));
        view = new TestView(frame, wxSize(400, 300));
        // The expected numbers in the tests build on a window of exactly 400 by 300, so the size
        // is set explicitly. The frame is not shown, so nothing here waits for a real layout.
        view->SetSize(0, 0, 400, 300);
    }
    // The view is a child window of the frame and goes with it, so it must not be deleted
    // separately.
    void TearDown() override { frame->Destroy(); }

    // Paints into an off-screen bitmap of the client size. Some tests drop the image and call this
    // because the view has to have painted once before they ask it for the visible part, the
    // scroll bars or hits.
    wxImage Render()
    {
        const wxSize size = view->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            // The inner scope ends the memory DC, which releases the bitmap. The bitmap must not
            // be selected into a DC any more when it is converted.
            wxMemoryDC target(bitmap);
            view->Render(target);
        }
        return bitmap.ConvertToImage();
    }

    wxFrame* frame = nullptr;
    TestView* view = nullptr;
};

// Follows the areas as decorations are added. The margin is 4 pixels on each side, so 400 by 300
// leaves 392 by 292. Rulers take 22 pixels from the left and the top: 400 - 22 = 378 for the
// client area, and 378 - 8 = 370 for the drawing area.
TEST_F(ViewTest, AreasLeaveRoomForRulersScrollBarsAndMargins)
{
    EXPECT_EQ(view->GetClientSize(), wxSize(400, 300));
    ExpectRect({0, 0, 400, 300}, view->GetClientArea());
    ExpectRect({4, 4, 392, 292}, view->GetDrawingArea());
    view->showRulers = true;
    ExpectRect({22, 22, 378, 278}, view->GetClientArea());
    ExpectRect({26, 26, 370, 270}, view->GetDrawingArea());

    view->scrollBarMode = 3;
    view->SetDocument(DocumentOf({ViewBox(0, 0, 100, 100)}).get());
    view->UpdateScrollBars();
    // Bar thickness depends on the platform, so it is read from the controls. The vertical bar
    // narrows the area and the horizontal bar lowers it.
    const int vw = view->Vertical()->GetSize().x;
    const int hh = view->Horizontal()->GetSize().y;
    ExpectRect({26, 26, 370.0 - vw, 270.0 - hh}, view->GetDrawingArea());

    // A preset replaces the whole calculation: margins, rulers and bars, all still switched on
    // here, no longer count.
    view->drawingAreaPreset = ttm::CRect(10, 20, 30, 40);
    ExpectRect({10, 20, 30, 40}, view->GetDrawingArea());
}

/// Counts the notifications of a hub.
class NotifyCounter : public wxEvtHandler
{
public:
    void OnNotify(CNotifyEvent&) { ++count; }
    int count = 0;
};

TEST_F(ViewTest, ResizingRefitsAndNotifies)
{
    view->SetDocument(DocumentOf({ViewBox(0, 0, 100, 100)}).get());
    NotifyCounter counter;
    // Added after the document is set, so the counter sees just the notification caused by the
    // size event.
    view->GetNotifyHub()->AddHandler(&NotifyCounter::OnNotify, &counter);
    view->drawingAreaPreset = ttm::CRect(0, 0, 52, 52);
    wxSizeEvent resized(wxSize(52, 52), view->GetId());
    // Delivered directly and handled before the call returns. The event alone has to trigger the
    // new fit, since the preset is a plain field. Of its 52 pixels one stays free on each side, so
    // 100 units share 50 pixels and the scale is 0.5.
    view->GetEventHandler()->ProcessEvent(resized);
    EXPECT_EQ(1, counter.count);
    // The difference of two transformed points is the scale alone, because the offset cancels out.
    EXPECT_NEAR(0.5,
                view->GetViewMatrix().transformPoint({1, 0}).x
                    - view->GetViewMatrix().transformPoint({0, 0}).x,
                1e-9);
}

TEST_F(ViewTest, FitPlacesTheZoomRectangleInTheDrawingArea)
{
    struct Case
    {
        const char* name;
        ttm::CRect zoom;
        int fitMode;
        double factor;
        double scale;
        ttm::CPoint offset; // where the zoom rectangle's top-left lands
    };
    // The preset area of 202 by 52 leaves 200 by 50 after one free pixel per side, and the smaller
    // ratio wins. The tall rectangle gets min(200 / 50, 50 / 100) = 0.5, becomes 25 pixels wide
    // and starts at (202 - 25) / 2 = 88.5. Factor 2 makes the first rectangle 200 by 100, so it
    // starts at (52 - 100) / 2 = -24, above the area. Modes 1 and 2 put the corner on the area's
    // corner, without the free pixel.
    const Case cases[] = {
        {"centred", {0, 0, 100, 50}, 0, 1, 1, {7 + 51, 3 + 1}},
        {"anchored", {0, 0, 100, 50}, 1, 1, 1, {7, 3}},
        {"anchored too", {10, 10, 100, 50}, 2, 1, 1, {7, 3}},
        {"no offset", {10, 10, 100, 50}, 7, 1, 1, {0, 0}},
        {"tall rectangle", {0, 0, 50, 100}, 0, 1, 0.5, {7 + 88.5, 3 + 1}},
        {"magnified", {0, 0, 100, 50}, 0, 2, 2, {7 + 1, 3 - 24}},
    };
    // The document is just 1 by 1, so the expected scales can come from the zoom rectangle alone
    // and not from the content.
    view->SetDocument(DocumentOf({ViewBox(0, 0, 1, 1)}).get());
    view->drawingAreaPreset = ttm::CRect(7, 3, 202, 52);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mode and factor are set before the zoom rectangle, so that the matrix read below
        // reflects all three.
        view->fitMode = c.fitMode;
        view->zoomFactor = c.factor;
        view->SetZoomRect(c.zoom.x, c.zoom.y, c.zoom.width, c.zoom.height, false);
        const ttm::CMatrix& m = view->GetViewMatrix();
        const ttm::CPoint origin = m.transformPoint({c.zoom.x, c.zoom.y});
        // One unit along both axes at once gives both scales, which must be equal: the fit does
        // not distort.
        const ttm::CPoint step = m.transformPoint({c.zoom.x + 1, c.zoom.y + 1});
        EXPECT_NEAR(c.scale, step.x - origin.x, 1e-9);
        EXPECT_NEAR(c.scale, step.y - origin.y, 1e-9);
        EXPECT_NEAR(c.offset.x, origin.x, 1e-9);
        EXPECT_NEAR(c.offset.y, origin.y, 1e-9);
    }
}

TEST_F(ViewTest, TextsOutsideTheContentReserveTheirRoom)
{
    view->SetDocument(DocumentOf({ViewBox(0, 0, 1, 1)}).get());
    // Width does not limit the scale in this test: 200 / 100 = 2 is above each expected value. The
    // height decides, first with 74 - 2 = 72 pixels for 50 units.
    view->drawingAreaPreset = ttm::CRect(0, 0, 202, 74);
    view->showHintBar = true;
    view->SetHintText("hint");
    view->statusText = "status";
    // Refreshes the matrix before measuring, because the fields changed between the steps are
    // plain assignments.
    const auto scale = [&] {
        view->UpdateMatrix();
        const ttm::CMatrix& m = view->GetViewMatrix();
        return m.transformPoint({1, 0}).x - m.transformPoint({0, 0}).x;
    };
    // Reads the matrix as it is, so scale() has to run first after each change.
    const auto top = [&] { return view->GetViewMatrix().transformPoint({0, 0}).y; };
    view->SetZoomRect(0, 0, 100, 50);
    EXPECT_NEAR(72.0 / 50, scale(), 1e-9) << "texts lie over the content";

    // With the texts beside the content, 74 - 22 = 52 pixels remain. Less the two free pixels this
    // gives 50 for 50 units, a scale of 1.
    view->overlayText = false;
    EXPECT_NEAR(1, scale(), 1e-9) << "the hint bar takes 22 pixels of the height";
    EXPECT_NEAR(1, top(), 1e-9);

    view->statusPlacement = 1;
    // The height of the status text depends on the font, so it is derived from how far the top
    // moved and then used to check the scale.
    const double s = scale();
    const double textRoom = top() - 1;
    EXPECT_GT(textRoom, 2) << "the status text moves the top down";
    EXPECT_NEAR(52 - textRoom - 2, s * 50, 1e-9) << "and takes its room from the height";
}

TEST_F(ViewTest, ZoomFactorMagnifiesAroundTheCentre)
{
    view->SetDocument(DocumentOf({ViewBox(0, 0, 1, 1)}).get());
    view->SetZoomRect(0, 0, 100, 100);
    view->zoomFactor = 2;
    // With true the factor is applied: 100 / 2 = 50 units around the centre (50, 50), so the
    // corner is at 25. With false the stored rectangle comes back unchanged.
    ExpectRect({25, 25, 50, 50}, view->GetZoomRect(true));
    ExpectRect({0, 0, 100, 100}, view->GetZoomRect(false));
}

TEST_F(ViewTest, DegenerateDocumentsGetAFiniteInvertibleFit)
{
    // A point, a vertical line and a horizontal line. A plain division by the width or height
    // would give an infinite scale for them.
    const ttm::CRect degenerate[] = {{5, 5, 0, 0}, {5, 5, 0, 40}, {5, 5, 40, 0}};
    for (const ttm::CRect& bounds : degenerate) {
        // Gives each case its own number in a failure message: 0, 40 and 40000.
        SCOPED_TRACE(bounds.width * 1000 + bounds.height);
        tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
        document->SetContentBox(bounds);
        view->SetDocument(document.get());
        view->UpdateMatrix();
        const ttm::CMatrix& m = view->GetViewMatrix();
        const ttm::CPoint p = m.transformPoint({bounds.x + 1, bounds.y + 1});
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        // Going from window to world needs the inverse of the matrix, so a scale of zero would
        // show up here.
        EXPECT_NO_THROW(view->WindowToWorld({10, 10}));
        EXPECT_NO_THROW(Render());
    }
    // A zero-width axis leaves the scale to the other one.
    tovu::P<CGraphicDocument> line = CGraphicDocument::Create();
    // The height alone sets the scale: (60 - 2) / 29 = 2.
    line->SetContentBox({0, 0, 0, 29});
    view->SetDocument(line.get());
    view->drawingAreaPreset = ttm::CRect(0, 0, 100, 60);
    view->UpdateMatrix();
    EXPECT_NEAR(2.0,
                view->GetViewMatrix().transformPoint({0, 1}).y
                    - view->GetViewMatrix().transformPoint({0, 0}).y,
                1e-9);
}

TEST_F(ViewTest, ZoomInHalvesLargeRectanglesAndZoomOutStaysInsideThePaintedArea)
{
    struct Case
    {
        ttm::CRect zoom;
        ttm::CRect expected;
    };
    // Halving keeps the centre: 120 by 80 at (10, 20) has its centre at (70, 60), so 60 by 40
    // starts at (40, 40). The third rectangle has the same width but stays as it is, so the height
    // must be large enough as well.
    const Case zoomIn[] = {
        {{0, 0, 60, 40}, {0, 0, 60, 40}},
        {{10, 20, 120, 80}, {40, 40, 60, 40}},
        {{0, 0, 120, 50}, {0, 0, 120, 50}},
    };
    view->SetDocument(DocumentOf({ViewBox(0, 0, 200, 100)}).get());
    for (const Case& c : zoomIn) {
        view->SetZoomRect(c.zoom.x, c.zoom.y, c.zoom.width, c.zoom.height);
        view->ZoomIn();
        ExpectRect(c.expected, view->zoomRect);
    }

    view->SetZoomRect(80, 40, 20, 10);
    // The painted area read next is known after a render. It covers the whole document of 200 by
    // 100, not just the zoomed part.
    Render();
    const ttm::CRect painted = view->GetVisibleRect();
    ExpectRect({0, 0, 200, 100}, painted);
    for (int step = 0; step < 6; ++step) {
        view->ZoomOut();
        EXPECT_LE(view->zoomRect.width, painted.width);
        EXPECT_LE(view->zoomRect.height, painted.height);
    }
    // Growth stops at the size of the painted area but keeps the centre (90, 45), so the corner
    // ends at 90 - 100 = -10 and 45 - 50 = -5.
    ExpectRect({-10, -5, 200, 100}, view->zoomRect);

    view->SetDocument(DocumentOf({ViewBox(0, 0, 10, 10)}).get());
    // A width of 0 means that no zoom rectangle is set.
    EXPECT_EQ(0, view->zoomRect.width) << "a new document is shown fitted";
}

TEST_F(ViewTest, ScrollBarsFollowTheVisiblePartAndMoveTheZoomRectangle)
{
    view->SetDocument(DocumentOf({ViewBox(0, 0, 400, 300)}).get());
    view->UpdateScrollBars();
    EXPECT_FALSE(view->Horizontal()->IsShown());
    EXPECT_FALSE(view->Vertical()->IsShown());

    view->scrollBarMode = 1;
    // The mode is a plain field, so the bars have to be laid out again for it to take effect.
    view->LayoutScrollBars();
    view->SetZoomRect(0, 0, 100, 100);
    Render();
    ASSERT_TRUE(view->Horizontal()->IsShown());
    // Mode 1 gives the horizontal bar alone, although the document is larger than the zoom
    // rectangle in both directions.
    EXPECT_FALSE(view->Vertical()->IsShown());
    ASSERT_TRUE(view->Horizontal()->IsEnabled());
    EXPECT_NEAR(view->scrollOrigin.x, view->GetVisibleWorldRect().x, 1e-9);
    // The range runs from the left edge of the visible part to the document's right edge at 400.
    // Scroll bars count in whole numbers, so the fraction is cut off.
    EXPECT_EQ(static_cast<int>(400 - view->scrollOrigin.x), view->Horizontal()->GetRange());

    const ttm::CRect before = view->zoomRect;
    // A scroll event without movement must not shift the view. The thumb holds a whole number
    // while the origin may have a fraction, so the handler must not take the rounding for a move.
    wxScrollEvent same(wxEVT_SCROLL_THUMBTRACK, CView::kHorizontalScrollBarId);
    view->Horizontal()->SetThumbPosition(view->Horizontal()->GetThumbPosition());
    view->GetEventHandler()->ProcessEvent(same);
    ExpectRect(before, view->zoomRect);

    // Setting the thumb from code sends no event in wxWidgets, so the event is delivered by hand
    // afterwards.
    view->Horizontal()->SetThumbPosition(view->Horizontal()->GetThumbPosition() + 50);
    wxScrollEvent moved(wxEVT_SCROLL_THUMBTRACK, CView::kHorizontalScrollBarId);
    view->GetEventHandler()->ProcessEvent(moved);
    // One thumb step is one world unit. The tolerance of 1 allows for the rounding of the thumb
    // position.
    ExpectRect({before.x + 50, before.y, before.width, before.height}, view->zoomRect, 1);
}

TEST_F(ViewTest, ScrollIntoViewMovesTheZoomRectangleJustEnough)
{
    view->SetDocument(DocumentOf({ViewBox(0, 0, 400, 300)}).get());
    // 102 pixels less the two free ones show 100 units at scale 1, so the numbers below are pixels
    // and world units alike.
    view->drawingAreaPreset = ttm::CRect(0, 0, 102, 102);
    view->SetZoomRect(0, 0, 100, 100);
    EXPECT_TRUE(view->IsRectVisible({10, 10, 20, 20}));
    view->ScrollIntoView({10, 10, 20, 20});
    ExpectRect({0, 0, 100, 100}, view->zoomRect);
    view->ScrollIntoView({150, 20, 10, 10});
    // The rectangle ends at 150 + 10 = 160. With the free pixel the visible part reaches 101 units
    // past the zoom rectangle's left edge, so the smallest move is to 160 - 101 = 59. Vertically
    // 20 to 30 was visible already, so y stays.
    EXPECT_NEAR(59, view->zoomRect.x, 1e-6);
    EXPECT_NEAR(0, view->zoomRect.y, 1e-6);
    // The full rectangle would end exactly on the border, where rounding decides. Half a unit less
    // avoids that.
    EXPECT_TRUE(view->IsRectVisible({150, 20, 9.5, 9.5}));
}

TEST_F(ViewTest, HitTestOrderAndBlinkingLayers)
{
    const tovu::P<CGraphicRectangle> documentBox = ViewBox(0, 0, 100, 100);
    const tovu::P<CGraphicRectangle> front = ViewBox(10, 10, 20, 20);
    const tovu::P<CGraphicRectangle> level = ViewBox(40, 10, 20, 20, *wxRED);
    const tovu::P<CGraphicRectangle> blinking = ViewBox(70, 10, 20, 20, *wxGREEN);
    const tovu::P<CGraphicRectangle> behind = ViewBox(0, 0, 200, 200);
    view->SetDocument(DocumentOf({documentBox}).get());
    view->AddDocumentLayer(DocumentOf({behind}).get(), -1, false, nullptr);
    view->AddDocumentLayer(DocumentOf({level}).get(), 0, false, nullptr);
    view->AddDocumentLayer(DocumentOf({front}).get(), 2, false, nullptr);
    // The result is the place in the order of adding, with three layers before it, and not the
    // place by depth: 1 lies below the front layer's 2.
    EXPECT_EQ(3, view->AddDocumentLayer(DocumentOf({blinking}).get(), 1, true, nullptr));
    tovu::P<CGraphicControls> controls = CGraphicControls::Create();
    const tovu::P<CGraphicHotspot> spot = CGraphicHotspot::Create(20, 60, 10, 10);
    controls->AddElement(spot);
    view->AddControlLayer(controls.get(), 1);
    view->SetZoomRect(0, 0, 200, 200);
    Render();
    wxTimer timer;
    wxTimerEvent tick(timer);
    // The handler is called directly and the timer is not started, so the phase changes exactly
    // when the test wants it.
    view->OnBlinkTimer(tick);
    ASSERT_FALSE(view->blinkPhase);
    const wxImage hidden = Render();

    struct Case
    {
        const char* name;
        ttm::CPoint world;
        CGraphicBase* expected;
    };
    // Most points lie in several boxes at once, so each row shows which layer wins. (15, 15) is
    // inside the front, document and background boxes. (75, 15) still finds the blinking box while
    // it is not painted: hiding affects the picture, not the hit.
    const Case cases[] = {
        {"foreground layer", {15, 15}, front.get()},
        {"layer at z 0 before the document", {45, 15}, level.get()},
        {"optional layer hidden by the blink", {75, 15}, blinking.get()},
        {"control layer", {25, 65}, spot.get()},
        {"document", {50, 50}, documentBox.get()},
        {"background layer", {150, 150}, behind.get()},
        {"nothing", {250, 250}, nullptr},
    };
    wxBitmap one(1, 1);
    // The paint info needs a device context, but nothing drawn is looked at, so one pixel is
    // enough.
    wxMemoryDC dc(one);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ttm::CPoint p = view->GetViewMatrix().transformPoint(c.world);
        CPaintInfo info;
        info.dc = &dc;
        info.matrix = view->GetViewMatrix();
        const tovu::P<CGraphicBase> hit =
            view->HitTest(static_cast<int>(p.x), static_cast<int>(p.y), info, 0x11);
        EXPECT_EQ(c.expected, hit.get());
    }

    // The layer at z 0 paints behind the document; the hidden layer is not painted.
    const ttm::CPoint levelAt = view->GetViewMatrix().transformPoint({50, 20});
    const ttm::CPoint blinkAt = view->GetViewMatrix().transformPoint({80, 20});
    const int lx = static_cast<int>(levelAt.x);
    const int ly = static_cast<int>(levelAt.y);
    // The red box lies at this point too, so pure blue proves that the document covers it.
    EXPECT_EQ(0, hidden.GetRed(lx, ly));
    EXPECT_EQ(255, hidden.GetBlue(lx, ly));
    EXPECT_EQ(0, hidden.GetGreen(static_cast<int>(blinkAt.x), static_cast<int>(blinkAt.y)));
    // A second tick turns the phase back on, and the same point changes from no green to full
    // green.
    view->OnBlinkTimer(tick);
    const wxImage shown = Render();
    EXPECT_EQ(255, shown.GetGreen(static_cast<int>(blinkAt.x), static_cast<int>(blinkAt.y)));
}

TEST_F(ViewTest, MouseEventsReachTheObjectUnderThePointer)
{
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetPosition(wxPoint(200, 150));
    view->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(view->doubleClicked.empty()) << "nothing happens without a document";

    const tovu::P<CGraphicRectangle> box = ViewBox(0, 0, 100, 100);
    view->SetDocument(DocumentOf({box}).get());
    Render();
    view->GetEventHandler()->ProcessEvent(click);
    // The fitted square is 290 pixels wide and centred in 400, so it starts at about x = 55. This
    // point misses it, and the handler is called with a null object.
    click.SetPosition(wxPoint(2, 2));
    view->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ((std::vector<CGraphicBase*>{box.get(), nullptr}), view->doubleClicked);

    const ttm::CPoint inside = view->GetViewMatrix().transformPoint({50, 50});
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(static_cast<int>(inside.x), static_cast<int>(inside.y)));
    view->GetEventHandler()->ProcessEvent(move);
    EXPECT_TRUE(box->GetEditFlags() & CView::kHoverFlag);
    ASSERT_EQ(1u, view->entered.size());
    EXPECT_EQ(box.get(), view->entered[0]);
    // The same position again: an element that is already hovered must not be reported a second
    // time.
    view->GetEventHandler()->ProcessEvent(move);
    EXPECT_EQ(1u, view->entered.size()) << "entered once";

    // A control on top of the element takes the hit; the element stays hovered below it.
    tovu::P<CGraphicControls> controls = CGraphicControls::Create();
    const tovu::P<CGraphicHotspot> spot = CGraphicHotspot::Create(40, 40, 20, 20);
    controls->AddElement(spot);
    view->AddControlLayer(controls.get(), 1);
    const ttm::CPoint onSpot = view->GetViewMatrix().transformPoint({45, 45});
    move.SetPosition(wxPoint(static_cast<int>(onSpot.x), static_cast<int>(onSpot.y)));
    view->GetEventHandler()->ProcessEvent(move);
    // The hotspot is added to the hovered objects and the box stays among them, so the box is not
    // entered again.
    EXPECT_EQ((std::vector<CGraphicBase*>{box.get(), spot.get()}), view->entered);
    EXPECT_EQ(2u, view->hovered.size());
    const ttm::CPoint outside = view->GetViewMatrix().transformPoint({150, 150});
    move.SetPosition(wxPoint(static_cast<int>(outside.x), static_cast<int>(outside.y)));
    view->GetEventHandler()->ProcessEvent(move);
    EXPECT_TRUE(view->hovered.empty());
    EXPECT_FALSE(spot->GetEditFlags() & CView::kHoverFlag);
    // Moves back in first, so that leaving the window has hovered objects to clear.
    move.SetPosition(wxPoint(static_cast<int>(onSpot.x), static_cast<int>(onSpot.y)));
    view->GetEventHandler()->ProcessEvent(move);

    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    view->GetEventHandler()->ProcessEvent(leave);
    EXPECT_FALSE(box->GetEditFlags() & CView::kHoverFlag);
    EXPECT_TRUE(view->hovered.empty());
}

TEST_F(ViewTest, MousePositionLineShowsTheWorldPointOrDashes)
{
    view->SetDocument(DocumentOf({ViewBox(0, 0, 100, 100)}).get());
    view->drawingAreaPreset = ttm::CRect(0, 0, 102, 102);
    view->SetZoomRect(0, 0, 100, 100);
    // Draws the line into a recording context and returns the first text drawn, or an empty string
    // when there is none. No pixels or fonts have to be compared.
    const auto line = [&] {
        wxBitmap reference(1, 1);
        wxMemoryDC measure(reference);
        CRecordingDC recording(measure);
        CPaintInfo info;
        info.dc = &recording;
        view->DrawMousePosition(info);
        for (const CRecordedDraw& draw : recording.GetDraws())
            if (draw.kind == CRecordedDraw::Kind::Text)
                return draw.text;
        return wxString();
    };
    // A window position: at scale 1 with one free pixel, (51, 26) is the world point (50, 25).
    view->mousePosition = ttm::CPoint(51, 26);
    EXPECT_EQ("x: " + FormatLength(50, 2, true) + " , y: " + FormatLength(25, 2, true), line());
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    view->GetEventHandler()->ProcessEvent(leave);
    EXPECT_EQ("x: --- , y: ---", line());
}

/// The band colour over a background pixel, as alpha 150 blends it.
unsigned char Blend(unsigned char band, unsigned char ground)
{
    // 105 is 255 - 150, the share of the background, and adding 0.5 rounds to the nearest value. A
    // band of 255 over 173 gives 56415 / 255 = 221.2, so 221.
    return static_cast<unsigned char>((band * 150 + ground * 105) / 255.0 + 0.5);
}

// Counts dark pixels upwards from the one just above y and stops at the first light one or at the
// image's top edge. The pixel at y itself does not count.
int DarkRunAbove(const wxImage& image, int x, int y)
{
    int run = 0;
    while (y - run - 1 >= 0 && image.GetRed(x, y - run - 1) < 128)
        ++run;
    return run;
}

TEST_F(ViewTest, RenderShowsGradientHintBarRulersAndStatus)
{
    // The gradient alone, with no document.
    const wxImage plain = Render();
    const int h = plain.GetHeight();
    const struct
    {
        int y;
        wxColour colour;
    } gradient[] = {{1, wxColour(218, 235, 253)}, {h - 2, wxColour(173, 206, 237)}};
    for (const auto& probe : gradient) {
        SCOPED_TRACE(probe.y);
        EXPECT_NEAR(probe.colour.Red(), plain.GetRed(200, probe.y), 2);
        EXPECT_NEAR(probe.colour.Green(), plain.GetGreen(200, probe.y), 2);
        EXPECT_NEAR(probe.colour.Blue(), plain.GetBlue(200, probe.y), 2);
    }

    view->SetDocument(DocumentOf({ViewBox(0, 0, 100, 60, wxColour(255, 255, 255))}).get());
    // Stops the test if the scratch skin was not found, as the hint text below refers to this
    // picture.
    ASSERT_NE(nullptr, CSkinManager::GetInstance()->GetBitmap(kPicture));
    view->showHintBar = true;
    view->SetHintText(CSkinManager::ImageMarkup(kPicture)
                      + "font[BOLD]Double click font[NORMAL]to edit");
    view->showRulers = true;
    view->statusText = "Status";
    const wxImage image = Render();

    // Hint band: red at alpha 150 over the background, at its right end away from the text.
    const int bandY = h - 8;
    EXPECT_NEAR(Blend(255, plain.GetRed(390, bandY)), image.GetRed(390, bandY), 1);
    EXPECT_NEAR(Blend(0, plain.GetGreen(390, bandY)), image.GetGreen(390, bandY), 1);
    EXPECT_NEAR(Blend(0, plain.GetBlue(390, bandY)), image.GetBlue(390, bandY), 1);

    // Ruler ticks every 5 mm from the document's origin, 6 pixels long every 10 mm.
    const ttm::CMatrix& m = view->GetViewMatrix();
    for (int mm = 5; mm < 50; mm += 5) {
        SCOPED_TRACE(mm);
        const int x = static_cast<int>(m.transformPoint({double(mm), 0}).x);
        const int y = static_cast<int>(m.transformPoint({0, double(mm)}).y);
        const int expected = mm % 10 == 0 ? 6 : 3;
        EXPECT_EQ(expected, DarkRunAbove(image, x, 21));
        // Turned clockwise, the left ruler becomes the top one, so the same count works for it.
        // Row y becomes column height - 1 - y; in an image 300 high, row 100 lands in column 199.
        EXPECT_EQ(expected, DarkRunAbove(image.Rotate90(true), image.GetHeight() - 1 - y, 21));
    }

    const wxString folder = wxFileName::GetCwd() + "/view-probes";
    // With the full flag an existing folder is no error, so the test can run again in the same
    // place.
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL));
    EXPECT_TRUE(image.SaveFile(folder + "/view.png", wxBITMAP_TYPE_PNG));
}

TEST_F(ViewTest, HugeCoordinatesAndEmptyWindowsRenderWithoutHanging)
{
    view->showRulers = true;
    // At one tick every 5 mm, a width of 2e15 would mean 4e14 ruler ticks, so drawing them one by
    // one across the document would not end in any useful time.
    view->SetDocument(DocumentOf({ViewBox(-1e15, 0, 2e15, 1e12)}).get());
    EXPECT_NO_THROW(Render());
    view->SetZoomRect(0, 0, 100, 100);
    EXPECT_NO_THROW(Render());

    view->SetSize(0, 0, 0, 0);
    wxBitmap bitmap(10, 10, 24);
    // The fixture's Render() makes a bitmap of the client size, which is empty here, so this case
    // brings its own small one.
    wxMemoryDC target(bitmap);
    view->Render(target);
}

TEST_F(ViewTest, ResourceHandlerCreatesViews)
{
    wxXmlResource resources(wxXRC_NO_RELOADING);
    // The resource object takes ownership of the handler, and of the document once it is loaded
    // below, so neither is deleted here.
    resources.AddHandler(new CViewXmlHandler());
    const char* xrc = R"(<?xml version="1.0"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="CView" name="canvas">
    <pos>5,6</pos>
    <size>120,80</size>
  </object>
</resource>)";
    wxStringInputStream input(xrc);
    auto* document = new wxXmlDocument(input);
    ASSERT_TRUE(document->IsOk());
    ASSERT_TRUE(resources.LoadDocument(document, "view.xrc"));
    // The frame becomes the parent and destroys the canvas with itself. The cast then proves that
    // the handler made a real CView and not some other window.
    wxObject* made = resources.LoadObject(frame, "canvas", "CView");
    auto* canvas = dynamic_cast<CView*>(made);
    ASSERT_NE(nullptr, canvas);
    EXPECT_EQ(wxPoint(5, 6), canvas->GetPosition());
    EXPECT_EQ(wxSize(120, 80), canvas->GetSize());
    EXPECT_EQ(frame, canvas->GetParent());
    EXPECT_EQ(0, canvas->scrollBarMode);
}

} // namespace
} // namespace slx
