/*
 * Exercises the state that CGraphicBase keeps for a graphic: centre, size, rotation, flags, tags
 * and listeners. The centre and the unrotated size are what the setters store, while the rotated
 * size, bounds and anchors follow from them and the rotation. Changes to the geometry reach the
 * registered listeners, which a recording listener makes countable. Each test creates its own
 * graphic, but within a test the steps build on each other, so the order of calls matters.
 */
#include "app/document/CGraphicBase.h"
#include "app/document/IGraphicListener.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace slx {
namespace {

class TestGraphic : public CGraphicBase
{
public:
    static tovu::P<TestGraphic> create() { return tovu::adopt(new TestGraphic()); }
};

// Keeps one entry per call, repeats included, so the length of the list is the number of
// notifications.
class RecordingListener : public tovu::CObject, public IGraphicListener
{
public:
    void OnGraphicChanged(CGraphicBase* graphic) override { told.push_back(graphic); }

    std::vector<CGraphicBase*> told;
};

// The absolute tolerance absorbs the rounding of sines and cosines, where a result meant to be 0
// comes out as a tiny nonzero value.
void expectPoint(const ttm::CPoint& actual, double x, double y)
{
    EXPECT_NEAR(actual.x, x, 1e-9);
    EXPECT_NEAR(actual.y, y, 1e-9);
}

TEST(GraphicBaseTest, NewObjectHasTheDefaults)
{
    const auto graphic = TestGraphic::create();
    EXPECT_TRUE(graphic->GetName().empty());
    expectPoint(graphic->GetCenter(), 0, 0);
    expectPoint(graphic->GetSize(), 0, 0);
    EXPECT_EQ(graphic->GetRotation(), 0);
    // Compares the whole value, so any further edit flag set by default would fail here.
    EXPECT_EQ(graphic->GetEditFlags(), CGraphicBase::kHitTestable);
    EXPECT_FALSE(graphic->GetFlag(CGraphicBase::kMirrorX));
    EXPECT_FALSE(graphic->GetFlag(CGraphicBase::kMirrorY));
    EXPECT_TRUE(graphic->GetFlag(CGraphicBase::kVisible));
    EXPECT_EQ(graphic->GetCursor(), -1);
    // A size of 0 by 0 does not make the graphic empty.
    EXPECT_FALSE(graphic->IsEmpty());
    EXPECT_TRUE(graphic->GetHint().empty());
    EXPECT_TRUE(graphic->GetTagsText().empty());
}

// The fraction is cut off towards zero first, then a value at or beyond a full turn is moved by
// 360 a single time: 725 becomes 365, not 5. NaN counts as 0, and values outside the range of int
// are clamped to its limits before the correction.
TEST(GraphicBaseTest, RotationKeepsWholeDegreesCorrectedOnce)
{
    const struct
    {
        double in;
        double stored;
    } cases[] = {
        {359.9, 359},
        {360, 0},
        {-360, 0},
        {-0.5, 0},
        {450, 90},
        {-450, -90},
        {725, 365},
        {-725, -365},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max() - 360.0},
        {-1e300, std::numeric_limits<int>::min() + 360.0},
    };
    const auto graphic = TestGraphic::create();
    for (const auto& c : cases) {
        graphic->SetRotation(c.in);
        EXPECT_EQ(graphic->GetRotation(), c.stored) << c.in;
    }
}

// The size is turned as a vector and its signs are dropped: (20, 10) at 90 degrees gives (-10,
// 20), stored as 10 by 20. This is not the box around the turned rectangle: 10 by 10 at 45 degrees
// gives (0, 14.14).
TEST(GraphicBaseTest, RotatedSizeTurnsTheSizeVector)
{
    const struct
    {
        double width, height, rotation;
        double rotatedWidth, rotatedHeight;
    } cases[] = {
        {20, 10, 90, 10, 20},
        {20, 10, 180, 20, 10},
        {20, 10, -90, 10, 20},
        {10, 10, 45, 0, std::sqrt(200.0)},
    };
    const auto graphic = TestGraphic::create();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        graphic->SetSize(c.width, c.height);
        graphic->SetRotation(c.rotation);
        expectPoint(graphic->GetRotatedSize(), c.rotatedWidth, c.rotatedHeight);
        // Turned back, the stored size comes out again.
        graphic->SetRotatedSize(c.rotatedWidth, c.rotatedHeight);
        // Only quarter turns are checked on the way back. For -90 fmod returns negative zero,
        // which still equals 0, so that row is included.
        if (std::fmod(c.rotation, 90) == 0)
            expectPoint(graphic->GetSize(), c.width, c.height);
    }
    graphic->SetCenter(5, 5);
    graphic->SetSize(10, 10);
    graphic->SetRotation(45);
    // The bounds take their width from the rotated size, which is 0 across for a square at 45
    // degrees.
    EXPECT_NEAR(graphic->GetBounds().width, 0, 1e-9);
}

TEST(GraphicBaseTest, BoundsAndTopLeft)
{
    const auto graphic = TestGraphic::create();
    graphic->SetCenter(10, 10);
    graphic->SetSize(4, 2);
    // The top left is the centre less half the unrotated size, (10 - 2, 10 - 1), whatever the
    // rotation.
    for (double rotation : {0.0, 90.0, 30.0}) {
        graphic->SetRotation(rotation);
        expectPoint(graphic->GetTopLeft(), 8, 9);
    }
    graphic->SetRotation(90);
    // At a quarter turn the 4 by 2 size becomes 2 by 4 around the centre (10, 10), so the bounds
    // start at (9, 8). Anchor 7 is the opposite corner, (11, 12).
    const ttm::CRect bounds = graphic->GetBounds();
    EXPECT_TRUE(bounds.equals(ttm::CRect(9, 8, 2, 4), 1e-9));
    const ttm::CAnchorPoints anchors = graphic->GetAnchorPoints();
    EXPECT_NEAR(anchors.x[7], 11, 1e-9);
    EXPECT_NEAR(anchors.y[7], 12, 1e-9);

    // The rotation is still 90 here, yet the centre lands half the unrotated size away, at (2, 1).
    graphic->SetTopLeft(0, 0);
    expectPoint(graphic->GetCenter(), 2, 1);
}

TEST(GraphicBaseTest, TransformFollowsPositionAndExtent)
{
    const auto graphic = TestGraphic::create();
    graphic->SetCenter(10, 10);
    graphic->SetSize(4, 2);
    graphic->Transform(ttm::CMatrix::scaling(2, 1));
    expectPoint(graphic->GetCenter(), 20, 10);
    expectPoint(graphic->GetSize(), 8, 2);

    graphic->SetCenter(10, 10);
    graphic->SetSize(4, 2);
    graphic->SetRotation(90);
    // The matrix acts on the bounds: (9, 8, 2, 4) becomes (18, 8, 4, 4). Centre and size are then
    // derived from that box with the rotation kept, so scaling x by 2 changes the stored height
    // from 2 to 4 while the stored width stays 4.
    graphic->Transform(ttm::CMatrix::scaling(2, 1));
    EXPECT_TRUE(graphic->GetBounds().equals(ttm::CRect(18, 8, 4, 4), 1e-9));
    expectPoint(graphic->GetCenter(), 20, 10);
    expectPoint(graphic->GetSize(), 4, 4);
    EXPECT_EQ(graphic->GetRotation(), 90);
}

TEST(GraphicBaseTest, ListenersAreToldAfterEachGeometricChange)
{
    const auto graphic = TestGraphic::create();
    const tovu::P<RecordingListener> firstListener = tovu::adopt(new RecordingListener());
    const tovu::P<RecordingListener> secondListener = tovu::adopt(new RecordingListener());
    RecordingListener& first = *firstListener;
    RecordingListener& second = *secondListener;
    graphic->AddListener(&first);
    graphic->AddListener(&second);
    // A second registration is not merged with the first, so this listener hears of each change
    // twice: three setters make 6 calls against 3.
    graphic->AddListener(&first);
    EXPECT_TRUE(graphic->HasListener(&second));

    graphic->SetCenter(1, 2);
    graphic->SetSize(3, 4);
    graphic->SetRotation(10);
    EXPECT_EQ(first.told.size(), 6u);
    EXPECT_EQ(second.told.size(), 3u);
    EXPECT_EQ(first.told.front(), graphic.get());

    // Flags, edit flags and tags tell nobody; a transform tells twice.
    graphic->SetFlag(CGraphicBase::kMirrorX, true);
    graphic->SetEditFlags(0x31);
    graphic->SetTag("theme", true);
    EXPECT_EQ(second.told.size(), 3u);
    graphic->Transform(ttm::CMatrix::translation(1, 1));
    EXPECT_EQ(second.told.size(), 5u);

    // One removal drops both registrations. The count stays at 10, which is 6 from the setters and
    // 4 from the transform.
    graphic->RemoveListener(&first);
    EXPECT_FALSE(graphic->HasListener(&first));
    graphic->SetCenter(0, 0);
    EXPECT_EQ(first.told.size(), 10u);
    EXPECT_EQ(second.told.size(), 6u);
}

TEST(GraphicBaseTest, TagsListTheOnesThatAreOnInNameOrder)
{
    const auto graphic = TestGraphic::create();
    graphic->SetTag("theme", true);
    graphic->SetTag("background", true);
    graphic->SetTag("x", false);
    EXPECT_EQ(graphic->GetTagsText(), "background,theme");
    EXPECT_TRUE(graphic->HasTag("theme"));
    EXPECT_FALSE(graphic->HasTag("x"));
    EXPECT_FALSE(graphic->HasTag("Theme"));
    EXPECT_FALSE(graphic->HasTag("from-covers"));

    graphic->SetTag("theme", false);
    graphic->SetTag("Zebra", true);
    // Capitals sort before small letters, as the comparison goes by character code and not by
    // alphabet.
    EXPECT_EQ(graphic->GetTagsText(), "Zebra,background");

    // UTF-16 order: a character beyond U+FFFF (a surrogate pair) before U+FF21.
    const auto other = TestGraphic::create();
    // U+FF21 goes in first, so insertion order cannot pass for sorting. The other character starts
    // with the unit D83D, which is below FF21, although its code point is higher.
    other->SetTag(wxString::FromUTF8("\xEF\xBC\xA1"), true);
    other->SetTag(wxString::FromUTF8("\xF0\x9F\x98\x80"), true);
    const std::vector<wxString> tags = other->GetTags();
    // Stops the test on a wrong count, before tags[0] is read.
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0], wxString::FromUTF8("\xF0\x9F\x98\x80"));
}

} // namespace
} // namespace slx
