// Move drags: following the mouse, snapping while slow under the modifier keys, the one
// "Move" operation they yield, and what a failing step leaves behind.
#include "app/editor/drag/CDragMoveController.h"

#include "tests/app/editor/DragTestSupport.h"

#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicHotspot.h"
#include "app/editor/operations/COperationHistory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace slx {
namespace {

using testing_support::DragElement;
using testing_support::FakeKeys;
using testing_support::RectText;
using testing_support::Selected;

/// The view shows the document at 2 pixels per millimetre: the snap distance is 2 mm.
const ttm::CMatrix kView = ttm::CMatrix::scaling(2, 2);

// The centre as "x,y". FromCDouble writes a decimal point whatever the locale and drops trailing
// zeros, so (24.5, 5) gives "24.5,5" and the expected strings hold everywhere.
std::string CenterText(const CGraphicBase& element)
{
    const ttm::CPoint c = element.GetCenter();
    return wxString::FromCDouble(c.x).utf8_string() + ","
        + wxString::FromCDouble(c.y).utf8_string();
}

/// A 10 x 10 element dragged from its centre (5, 5), another at (30, 0) of the same size,
/// and a region (0, 0, 100, 60).
struct MoveScene : testing_support::DragScene
{
    // `held` lists the keys that are down: A for Alt, C for Ctrl, S for Shift. Only `dragged` goes
    // into the infos, so `other` stays put and serves as something to snap to.
    explicit MoveScene(bool withRegions = true, const std::string& held = {})
    {
        keys.held = held;
        document->AddElement(dragged);
        document->AddElement(other);
        regions->AddElement(CGraphicHotspot::Create(0, 0, 100, 60));
        infos = CDragInfos::Create(document.get(), withRegions ? regions.get() : nullptr);
        infos->AddElement(dragged);
    }
    /// Starts the drag at the dragged element's centre.
    tovu::P<CDragMoveController> Start()
    {
        // The press point is in pixels: (10, 10) through kView is (5, 5) mm, so the element's
        // centre lands exactly on the mouse when nothing snaps.
        auto controller = CDragMoveController::Create(infos, 10, 10, kView);
        controller->SetKeyState(keys);
        controller->Begin();
        return controller;
    }

    tovu::P<DragElement> dragged = Selected(DragElement::create(0, 0, 10, 10));
    tovu::P<DragElement> other = DragElement::create(30, 0, 10, 10);
};

struct MoveCase
{
    const char* name;
    const char* keys;
    bool regions;
    /// Mouse positions in millimetres; the view maps them to whole pixels.
    std::vector<std::pair<double, double>> steps;
    // CenterText of the dragged element after the last step.
    const char* center;
    // Locks that the last step leaves; several edges can lock at once.
    std::size_t results;
};

class MoveDragTest : public ::testing::TestWithParam<MoveCase>
{};

// The steps run on one controller, since whether a step is slow depends on the mouse position
// before it. Each must report success, snapped or not.
TEST_P(MoveDragTest, FollowsTheMouseAndSnapsWhileSlow)
{
    const MoveCase& c = GetParam();
    MoveScene scene(c.regions, c.keys);
    auto controller = scene.Start();
    // Positions are multiples of 0.5 mm, so doubling gives whole pixels and the cast loses
    // nothing: 24.5 mm is pixel 49.
    for (const auto& [x, y] : c.steps)
        EXPECT_TRUE(controller->Drag(static_cast<int>(x * 2), static_cast<int>(y * 2), kView));
    EXPECT_EQ(CenterText(*scene.dragged), c.center);
    EXPECT_EQ(controller->GetResults().size(), c.results);
    EXPECT_EQ(scene.document->begun, scene.document->ended);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveDragTest,
    ::testing::Values(
        MoveCase{"NoKeysFollowsTheMouse", "", true, {{24, 5}, {24.5, 5}}, "24.5,5", 0},
        // The first step is compared with the window's origin.
        MoveCase{"FirstStepFarFromOriginIsFast", "A", true, {{24.5, 5}}, "24.5,5", 0},
        MoveCase{"AltSlowSnapsToEdges", "A", true, {{24, 5}, {24.5, 5}}, "25,5", 4},
        MoveCase{"SameSpotCountsAsSlow", "A", true, {{24.5, 5}, {24.5, 5}}, "25,5", 4},
        MoveCase{"SlowingDownSnaps", "A", true, {{10, 5}, {24.5, 5}, {24, 5}}, "25,5", 4},
        MoveCase{"FastAgainReleases", "A", true, {{24, 5}, {24.5, 5}, {10, 5}}, "10,5", 0},
        MoveCase{"CtrlWinsOverAlt", "CA", true, {{24, 5}, {24.5, 5}}, "24.5,5", 0},
        MoveCase{"CtrlSnapsToRegionCentres", "C", true, {{49, 5}, {49.5, 5}}, "50,5", 1},
        MoveCase{"CtrlFastDoesNotSnap", "C", true, {{40, 5}, {49.5, 5}}, "49.5,5", 0},
        MoveCase{"CtrlWithoutRegionsFollows", "C", false, {{49, 5}, {49.5, 5}}, "49.5,5", 0},
        MoveCase{
            "CtrlAloneSkipsElementCentres", "C", true, {{34, 5.5}, {34.5, 5.5}}, "34.5,5.5", 0},
        MoveCase{"CtrlShiftAlsoElementCentres", "CS", true, {{34, 5.5}, {34.5, 5.5}}, "35,5", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Both elements move as one: the snap takes the first from 5 to 25, and the second shifts by the
// same 20 mm, from 2 to 22.
TEST(MoveDragOperationTest, OneMoveThatUndoesExactly)
{
    MoveScene scene(true, "A");
    auto second = Selected(DragElement::create(0, 20, 4, 4));
    scene.document->AddElement(second);
    scene.infos->AddElement(second);
    auto controller = scene.Start();
    controller->Drag(48, 10, kView);
    controller->Drag(49, 10, kView);
    EXPECT_EQ(CenterText(*second), "22,22");

    // Cancel puts the elements back, yet GetOperation can still build the move from the last step
    // afterwards.
    controller->Cancel();
    EXPECT_EQ(CenterText(*scene.dragged), "5,5");
    EXPECT_EQ(CenterText(*second), "2,22");
    auto operation = controller->GetOperation();
    ASSERT_TRUE(operation);
    EXPECT_EQ(operation->GetName(), "Move");
    auto history = COperationHistory::Create();
    // Adding the operation carries it out: the centres go from the restored places to the snapped
    // ones, not to the mouse at 24.5.
    ASSERT_TRUE(history->Add(operation));
    EXPECT_EQ(CenterText(*scene.dragged), "25,5");
    EXPECT_EQ(CenterText(*second), "22,22");
    history->Undo();
    EXPECT_EQ(RectText(scene.dragged->GetBounds()), "0,0,10,10");
    EXPECT_EQ(RectText(second->GetBounds()), "0,20,4,4");
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(CenterText(*scene.dragged), "25,5");
}

TEST(MoveDragOperationTest, EndingWhereItStartedYieldsNothing)
{
    MoveScene scene;
    auto controller = scene.Start();
    controller->Drag(60, 30, kView);
    // Back on the press pixel the total move is zero, although the drag passed through another
    // place.
    controller->Drag(10, 10, kView);
    controller->Cancel();
    EXPECT_FALSE(controller->GetOperation());
    EXPECT_EQ(CenterText(*scene.dragged), "5,5");
}

TEST(MoveDragOperationTest, CancelPutsTheElementsBack)
{
    MoveScene scene;
    auto controller = scene.Start();
    controller->Drag(60, 30, kView);
    controller->Cancel();
    EXPECT_EQ(CenterText(*scene.dragged), "5,5");
}

TEST(MoveDragFailureTest, SingularViewAppliesNothing)
{
    MoveScene scene;
    auto controller = scene.Start();
    // A view that flattens x cannot be inverted, so the pixel has no document point. The throw has
    // to come before a bracket opens: `begun` stays 0.
    EXPECT_THROW(controller->Drag(60, 30, ttm::CMatrix::scaling(0, 2)), ttm::CNotInvertable);
    EXPECT_EQ(CenterText(*scene.dragged), "5,5");
    EXPECT_EQ(scene.document->begun, 0);
    EXPECT_FALSE(controller->GetOperation());
}

TEST(MoveDragFailureTest, FailingElementClosesTheBracketAndSparesTheOthers)
{
    MoveScene scene;
    auto second = DragElement::create(0, 20, 4, 4);
    // Added after `dragged`, so a restoring loop that stopped at the failing element would never
    // reach this one.
    scene.infos->AddElement(second);
    auto controller = scene.Start();
    controller->Drag(60, 30, kView);

    // The first step has worked, so there is something to restore when the next one fails.
    scene.dragged->failing = true;
    EXPECT_THROW(controller->Drag(20, 30, kView), std::runtime_error);
    // The bracket must close while the exception passes, or the document would be left with one
    // more begin than end.
    EXPECT_EQ(scene.document->begun, scene.document->ended);

    // Cancelling restores every element it can and still reports the failure.
    EXPECT_THROW(controller->Cancel(), std::runtime_error);
    EXPECT_EQ(CenterText(*second), "2,22");
}

struct HintCase
{
    const char* keys;
    const char* hint;
};

class MoveHintTest : public ::testing::TestWithParam<HintCase>
{};

TEST_P(MoveHintTest, FollowsTheModifierKeys)
{
    MoveScene scene(true, GetParam().keys);
    auto controller = scene.Start();
    EXPECT_EQ(controller->GetHintText().utf8_string(), GetParam().hint);
}

// Shift alone changes nothing, and CA reads like C because Ctrl wins over Alt in the drag too. The
// text is empty once Alt alone, or Ctrl with Shift, is down.
INSTANTIATE_TEST_SUITE_P(
    Keys, MoveHintTest,
    ::testing::Values(
        HintCase{"", "img[KEY_ALT] Align to objects img[KEY_CONTROL] Align to page center"},
        HintCase{"S", "img[KEY_ALT] Align to objects img[KEY_CONTROL] Align to page center"},
        HintCase{"C", "img[KEY_SHIFT] Also align to object centers"}, HintCase{"CS", ""},
        HintCase{"A", ""}, HintCase{"CA", "img[KEY_SHIFT] Also align to object centers"}));

} // namespace
} // namespace slx
