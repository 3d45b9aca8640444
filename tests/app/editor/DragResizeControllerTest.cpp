// Resize drags: each handle's edges, corners keeping the aspect ratio, Ctrl keeping the
// centre, Alt snapping, the minimum size, and the one "Resize" operation they yield; the
// controllers pressed handles make.
#include "app/editor/drag/CDragResizeController.h"
#include "app/editor/drag/CDragMoveController.h"
#include "app/editor/drag/CHandleDragFactory.h"

#include "tests/app/editor/DragTestSupport.h"

#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicHandle.h"
#include "app/document/CGraphicHotspot.h"
#include "app/editor/operations/COperationHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace slx {
namespace {

using testing_support::DragElement;
using testing_support::FakeKeys;
using testing_support::RectText;
using testing_support::Selected;

/// 2 pixels per millimetre: the snap distance is 2 mm.
const ttm::CMatrix kResizeView = ttm::CMatrix::scaling(2, 2);

/// Two selected elements whose bounds make the rectangle (10, 10, 40, 30); an unselected
/// element at (61, 0, 10, 10) and a region (0, 0, 100, 42) to snap to.
struct ResizeScene : testing_support::DragScene
{
    // The union of both elements ends at x = 50 and y = 40. The third element and the region stay
    // out of the drag's list of elements, so they never resize and only offer edges, such as x =
    // 61, y = 0 and y = 42.
    ResizeScene()
    {
        document->AddElement(first);
        document->AddElement(second);
        document->AddElement(DragElement::create(61, 0, 10, 10));
        regions->AddElement(CGraphicHotspot::Create(0, 0, 100, 42));
        infos = CDragInfos::Create(document.get(), regions.get());
        infos->AddElement(first);
        infos->AddElement(second);
    }
    tovu::P<CDragResizeController> Start(int handle, const std::string& held = {})
    {
        keys.held = held;
        // The press at (0, 0) is away from the handles, which does not matter: the edge goes to
        // where the mouse is, not by how far it moved. Right dragged to x = 60 ends at 60.
        auto controller = CDragResizeController::Create(infos, 0, 0, kResizeView, handle);
        controller->SetKeyState(keys);
        controller->Begin();
        return controller;
    }
    /// Steps the drag to the document point (x, y).
    static void DragTo(CDragResizeController& controller, double x, double y)
    {
        // Drag reports success even for a step it skips, so only the bounds tell whether anything
        // changed.
        EXPECT_TRUE(controller.Drag(static_cast<int>(x * 2), static_cast<int>(y * 2), kResizeView));
    }
    ttm::CRect Bounds() const
    {
        // United from the elements themselves, so it shows what the drag really did to them.
        ttm::CRect bounds = first->GetBounds();
        bounds.unite(second->GetBounds());
        return bounds;
    }

    tovu::P<DragElement> first = Selected(DragElement::create(10, 10, 20, 10));
    tovu::P<DragElement> second = Selected(DragElement::create(30, 20, 20, 20));
};

struct ResizeCase
{
    const char* name;
    int handle;
    // Keys held from the start, as in ResizeScene::Start.
    const char* keys;
    double x;
    double y;
    /// The selection's bounds after the step.
    const char* bounds;
    // Locks after the step; more than one when several edges lie on the same line or both axes
    // snap.
    std::size_t results;
};

class ResizeDragTest : public ::testing::TestWithParam<ResizeCase>
{};

// One step per case is enough, since a resize can snap on its first step. A skipped step must
// leave the brackets balanced too.
TEST_P(ResizeDragTest, MovesTheHandlesEdges)
{
    const ResizeCase& c = GetParam();
    ResizeScene scene;
    auto controller = scene.Start(c.handle, c.keys);
    ResizeScene::DragTo(*controller, c.x, c.y);
    EXPECT_EQ(RectText(scene.Bounds()), c.bounds);
    EXPECT_EQ(controller->GetResults().size(), c.results);
    EXPECT_EQ(scene.document->begun, scene.document->ended);
}

// TopRight at (70, 0) gives the ratios 60/40 = 1.5 and 40/30 = 1.333, and the smaller makes the
// width 53.333. Ctrl takes the plain width first, 10 to 60, then centres those 50 mm on x = 30, so
// the edge ends at 55 and not under the mouse. With Alt as well the edge locks at 61: 51 wide,
// starting at 4.5. AltCornerSnapsEachAxis locks at x = 61 and y = 42, ratios 1.275 and 1.067; both
// results stay, although only y is reached. A width of 5 is not above the minimum.
INSTANTIATE_TEST_SUITE_P(
    Handles, ResizeDragTest,
    ::testing::Values(
        ResizeCase{"Right", CGraphicHandle::Right, "", 60, 99, "10,10,50,30", 0},
        ResizeCase{"Left", CGraphicHandle::Left, "", 0, 99, "0,10,50,30", 0},
        ResizeCase{"Top", CGraphicHandle::Top, "", 99, 0, "10,0,40,40", 0},
        ResizeCase{"Bottom", CGraphicHandle::Bottom, "", 99, 50, "10,10,40,40", 0},
        // Width x1.5 and height x1.25: both scale by the smaller ratio about the far corner.
        ResizeCase{"BottomRight", CGraphicHandle::BottomRight, "", 70, 47.5, "10,10,50,37.5", 0},
        ResizeCase{"TopLeft", CGraphicHandle::TopLeft, "", 0, 0, "0,2.5,50,37.5", 0},
        ResizeCase{"TopRight", CGraphicHandle::TopRight, "", 70, 0, "10,0,53.333,40", 0},
        ResizeCase{"BottomLeft", CGraphicHandle::BottomLeft, "", 0, 50, "0,10,50,37.5", 0},
        ResizeCase{"CornerShrinks", CGraphicHandle::BottomRight, "", 30, 40, "10,10,20,15", 0},
        ResizeCase{"MoveHandleResizesNothing", CGraphicHandle::Move, "", 0, 0, "10,10,40,30", 0},
        ResizeCase{"CtrlKeepsTheCentre", CGraphicHandle::Right, "C", 60, 99, "5,10,50,30", 0},
        ResizeCase{"CtrlCorner", CGraphicHandle::BottomRight, "C", 70, 47.5, "5,6.25,50,37.5", 0},
        ResizeCase{"PastTheOppositeEdgeIsSkipped", CGraphicHandle::Right, "", 5, 99, "10,10,40,30",
                   0},
        ResizeCase{"NotAboveMinimumIsSkipped", CGraphicHandle::Right, "", 15, 99, "10,10,40,30", 0},
        ResizeCase{"AltSnapsRightToAnEdge", CGraphicHandle::Right, "A", 60, 99, "10,10,51,30", 1},
        // The x edge at 61 is near, but the top handle takes y edges only.
        ResizeCase{"AltTopTakesYEdgesOnly", CGraphicHandle::Top, "A", 60, 1, "10,0,40,40", 2},
        ResizeCase{"AltCornerSnapsEachAxis", CGraphicHandle::BottomRight, "A", 60, 41,
                   "10,10,42.667,32", 2},
        ResizeCase{"AltAndCtrl", CGraphicHandle::Right, "AC", 60, 99, "4.5,10,51,30", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResizeDragTest, ScalesEachElementWithTheRectangle)
{
    ResizeScene scene;
    auto controller = scene.Start(CGraphicHandle::Right);
    // The right edge goes from 50 to 60, a factor of 50/40 = 1.25 about x = 10. The second
    // element's left edge moves from 30 to 10 + 20 x 1.25 = 35, and both widths grow from 20 to
    // 25. The handle ignores the mouse's y.
    ResizeScene::DragTo(*controller, 60, 0);
    EXPECT_EQ(RectText(scene.first->GetBounds()), "10,10,25,10");
    EXPECT_EQ(RectText(scene.second->GetBounds()), "35,20,25,20");
}

TEST(ResizeDragTest, TurnedElementScalesAlongThePage)
{
    ResizeScene scene;
    // The turn leaves the centre (20, 15) in place.
    scene.first->SetRotation(90);
    // New infos with the turned element alone make its box the whole selection; the scene's own
    // infos would still count the second element. No regions are passed, as nothing snaps here.
    scene.infos = CDragInfos::Create(scene.document.get());
    scene.infos->AddElement(scene.first);
    // Turned, the 20 x 10 element covers (15, 5, 10, 20).
    auto controller = scene.Start(CGraphicHandle::Right);
    // The box grows from 10 to 20 across the page. At 90 degrees that is the element's own height,
    // so the element becomes 20 x 20 and keeps its angle.
    ResizeScene::DragTo(*controller, 35, 0);
    EXPECT_EQ(scene.first->GetRotation(), 90);
    EXPECT_EQ(RectText(scene.first->GetBounds()), "15,5,20,20");
}

TEST(ResizeDragTest, ThinSelectionNeedsBothSidesAboveMinimum)
{
    auto document = CGraphicDocument::Create();
    // The height of 4 is below the minimum, while the width of 20 is above it.
    auto thin = DragElement::create(0, 0, 20, 4);
    auto infos = CDragInfos::Create(document.get());
    infos->AddElement(thin);
    FakeKeys keys;

    auto sideways = CDragResizeController::Create(infos, 0, 0, kResizeView, CGraphicHandle::Right);
    sideways->SetKeyState(keys);
    sideways->Begin();
    // The result would be 40 x 4. The handle does not touch the height, yet the height still fails
    // the minimum, so the step is skipped.
    ResizeScene::DragTo(*sideways, 40, 0);
    EXPECT_EQ(RectText(thin->GetBounds()), "0,0,20,4");
    sideways->Cancel();
    // No step held, so there is no change to make an operation of.
    EXPECT_FALSE(sideways->GetOperation());

    auto corner =
        CDragResizeController::Create(infos, 0, 0, kResizeView, CGraphicHandle::BottomRight);
    corner->SetKeyState(keys);
    corner->Begin();
    // Both ratios are 2, which gives 40 x 8, above the minimum on both sides.
    ResizeScene::DragTo(*corner, 40, 8);
    EXPECT_EQ(RectText(thin->GetBounds()), "0,0,40,8");
}

TEST(ResizeDragTest, SelectionWithoutWidthOrHeightIsRefused)
{
    // A side of zero length has no ratio of new size to old, so there is no scale to apply. The
    // corner is refused as well, since it needs the ratios of both sides.
    for (const auto& [width, height, handle] :
         {std::tuple{0.0, 20.0, int(CGraphicHandle::Right)},
          std::tuple{20.0, 0.0, int(CGraphicHandle::Bottom)},
          std::tuple{0.0, 20.0, int(CGraphicHandle::BottomRight)}}) {
        SCOPED_TRACE(handle);
        auto document = CGraphicDocument::Create();
        auto flat = DragElement::create(10, 10, width, height);
        auto infos = CDragInfos::Create(document.get());
        infos->AddElement(flat);
        FakeKeys keys;
        auto controller = CDragResizeController::Create(infos, 0, 0, kResizeView, handle);
        controller->SetKeyState(keys);
        controller->Begin();
        ResizeScene::DragTo(*controller, 40, 40);
        // The expected text comes from the same numbers as the element, so the check holds for
        // each of the three shapes.
        EXPECT_EQ(RectText(flat->GetBounds()), RectText(ttm::CRect(10, 10, width, height)));
        controller->Cancel();
        EXPECT_FALSE(controller->GetOperation());
    }
}

TEST(ResizeDragOperationTest, OneResizeThatUndoesExactly)
{
    ResizeScene scene;
    auto controller = scene.Start(CGraphicHandle::TopLeft);
    // The first step shrinks and the second grows the selection, so the one operation must hold
    // the end of the drag and not its first step.
    ResizeScene::DragTo(*controller, 20, 20);
    ResizeScene::DragTo(*controller, 0, 0);
    ResizeScene::DragTo(*controller, 45, 99); // below the minimum: the last step holds
    controller->Cancel();
    EXPECT_EQ(RectText(scene.first->GetBounds()), "10,10,20,10");
    EXPECT_EQ(RectText(scene.second->GetBounds()), "30,20,20,20");

    auto operation = controller->GetOperation();
    ASSERT_TRUE(operation);
    EXPECT_EQ(operation->GetName(), "Resize");
    auto history = COperationHistory::Create();
    // Adding carries out the last step that held, the one to (0, 0). Its factor 1.25 about the far
    // corner (50, 40) puts the top at 40 - 30 x 1.25 = 2.5 and makes the first element 25 x 12.5.
    ASSERT_TRUE(history->Add(operation));
    EXPECT_EQ(RectText(scene.Bounds()), "0,2.5,50,37.5");
    EXPECT_EQ(RectText(scene.first->GetBounds()), "0,2.5,25,12.5");
    history->Undo();
    EXPECT_EQ(RectText(scene.first->GetBounds()), "10,10,20,10");
    EXPECT_EQ(RectText(scene.second->GetBounds()), "30,20,20,20");
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(RectText(scene.Bounds()), "0,2.5,50,37.5");
}

TEST(ResizeDragOperationTest, CancelRestoresAndSingularViewAppliesNothing)
{
    ResizeScene scene;
    auto controller = scene.Start(CGraphicHandle::Bottom);
    ResizeScene::DragTo(*controller, 0, 60);
    // A view that flattens y cannot be inverted. The bounds below still show the step before, so
    // the failing one changes nothing.
    EXPECT_THROW(controller->Drag(0, 0, ttm::CMatrix::scaling(2, 0)), ttm::CNotInvertable);
    EXPECT_EQ(RectText(scene.Bounds()), "10,10,40,50");
    controller->Cancel();
    EXPECT_EQ(RectText(scene.Bounds()), "10,10,40,30");
    // Only the first step opened a bracket: neither the step that threw nor Cancel adds one.
    EXPECT_EQ(scene.document->begun, 1);
    EXPECT_EQ(scene.document->ended, 1);
}

TEST(HandleDragTest, HandlesMakeTheirControllers)
{
    ResizeScene scene;
    // The press is taken as pixels and cut, not rounded: 20.7 becomes 20, and kView does not scale
    // it.
    const ttm::CPoint press(20.7, 30.2);

    CHandleDragFactory factory;
    ASSERT_TRUE(CGraphicHandle::Create(CGraphicHandle::Move)
                    ->CreateDragController(factory, scene.infos.get(), kResizeView, press));
    // A plain pointer to the controller that the factory holds. It is checked before the next
    // handle makes the factory hold another one, since nothing here keeps this one alive.
    auto* move = dynamic_cast<CDragMoveController*>(factory.GetController().get());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetDragInfos(), scene.infos);
    EXPECT_EQ(move->GetStartX(), 20);
    EXPECT_EQ(move->GetStartY(), 30);

    ASSERT_TRUE(CGraphicHandle::Create(CGraphicHandle::TopRight)
                    ->CreateDragController(factory, scene.infos.get(), kResizeView, press));
    auto* resize = dynamic_cast<CDragResizeController*>(factory.GetController().get());
    ASSERT_NE(resize, nullptr);
    EXPECT_EQ(resize->GetHandlePosition(), CGraphicHandle::TopRight);
    // The top right corner pulls along the diagonal from north-east to south-west.
    EXPECT_EQ(resize->GetCursor(), wxCURSOR_SIZENESW);

    // Without infos no controller is made, and the factory must not go on offering the one from
    // the handle before.
    CGraphicHandle::Create()->CreateDragController(factory, nullptr, kResizeView, press);
    EXPECT_FALSE(factory.GetController());
}

struct ResizeHintCase
{
    const char* keys;
    const char* hint;
};

class ResizeHintTest : public ::testing::TestWithParam<ResizeHintCase>
{};

TEST_P(ResizeHintTest, FollowsTheModifierKeys)
{
    ResizeScene scene;
    auto controller = scene.Start(CGraphicHandle::Right, GetParam().keys);
    EXPECT_EQ(controller->GetHintText().utf8_string(), GetParam().hint);
}

// Each key takes away its own part and leaves the other's, unlike the hint of a move, where Ctrl
// replaces the whole text. The trailing spaces belong to the expected text.
INSTANTIATE_TEST_SUITE_P(
    Keys, ResizeHintTest,
    ::testing::Values(
        ResizeHintCase{"", "img[KEY_ALT] Align to objects img[KEY_CONTROL] Pin down at center "},
        ResizeHintCase{"A", "img[KEY_CONTROL] Pin down at center "},
        ResizeHintCase{"C", "img[KEY_ALT] Align to objects "}, ResizeHintCase{"AC", ""}));

} // namespace
} // namespace slx
