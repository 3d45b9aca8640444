// Canvas controls: handle positions, cursors and hints, hot spots, the drag factory hook,
// the controls container's hit order and mask, and canvas buttons hit through their document.
#include "app/document/CGraphicButtonDocument.h"
#include "app/document/CGraphicButtonSwap.h"
#include "app/document/CGraphicCircle.h"
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicDimension.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicHandle.h"
#include "app/document/CGraphicHotspot.h"
#include "app/document/CGraphicLine.h"
#include "app/document/CGraphicRectangle.h"

#include "tests/app/document/TestElements.h"

#include "app/paint/CPaintInfo.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"

#include <gtest/gtest.h>
#include <wx/cursor.h>

namespace slx {
namespace {

using testing_support::PlainGraphic;
using testing_support::TestElement;

/// A handle whose centre maps to (100.6, 50.2) at 2 pixels per mm.
tovu::P<CGraphicHandle> handleAt(int position, CPaintInfo& info)
{
    // The scale is written into the caller's info, so the same info has to be passed to HitTest
    // afterwards.
    info.matrix = ttm::CMatrix::scaling(2, 2);
    tovu::P<CGraphicHandle> handle = CGraphicHandle::Create(position);
    handle->SetCenter(50.3, 25.1);
    return handle;
}

// The mapped centre is floored to (100, 50), and the square runs from 4 pixels before it to 3
// after it: 96 to 103 by 46 to 53. Rounding to the nearest pixel would give 101 and shift the
// square by one, which the cases at 96 and 104 would catch.
TEST(GraphicControlsTest, HandleIsHitInTheSquareAroundItsFlooredCentre)
{
    CPaintInfo info;
    tovu::P<CGraphicHandle> handle = handleAt(CGraphicHandle::Right, info);
    const struct
    {
        int x, y;
        bool hit;
    } cases[] = {{96, 46, true},  {103, 53, true},  {100, 50, true}, {104, 50, false},
                 {95, 50, false}, {100, 54, false}, {100, 45, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(c.hit, handle->HitTest(c.x, c.y, info));
    }
}

// Positions 0 to 7 go row by row around the frame, leaving out its middle, so opposite ones share
// a cursor: 0 and 7, 1 and 6, 2 and 5, 3 and 4. Position 8 has a cursor but no hint. Numbers
// outside the range give -1 and an empty hint instead of an error.
TEST(GraphicControlsTest, HandleCursorsAndHintsFollowThePosition)
{
    const struct
    {
        int position;
        int cursor;
        const char* hint;
    } cases[] = {
        {0, wxCURSOR_SIZENWSE, "Resize proportionally from top left"},
        {1, wxCURSOR_SIZENS, "Resize from top"},
        {2, wxCURSOR_SIZENESW, "Resize proportionally from top right"},
        {3, wxCURSOR_SIZEWE, "Resize from left"},
        {4, wxCURSOR_SIZEWE, "Resize from right"},
        {5, wxCURSOR_SIZENESW, "Resize proportionally from bottom left"},
        {6, wxCURSOR_SIZENS, "Resize from bottom"},
        {7, wxCURSOR_SIZENWSE, "Resize proportionally from bottom right"},
        {8, wxCURSOR_HAND, ""},
        {9, -1, ""},
        {-1, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        tovu::P<CGraphicHandle> handle = CGraphicHandle::Create(c.position);
        EXPECT_EQ(c.cursor, handle->GetCursor());
        EXPECT_EQ(c.hint, handle->GetHint().utf8_string());
    }
}

// The controls container compares these flags with the caller's mask, so a changed default changes
// what can be hit. For example 0x92 shares a bit with the mask 0x10, while 0x09 does not.
TEST(GraphicControlsTest, EditFlagsOfNewControls)
{
    EXPECT_EQ(0x09, CGraphicHandle::Create()->GetEditFlags());
    EXPECT_EQ(CGraphicHandle::Move, CGraphicHandle::Create()->GetPosition());
    EXPECT_EQ(0x92, CGraphicHotspot::Create()->GetEditFlags());
    EXPECT_EQ(0xC1, CGraphicButtonDocument::Create()->GetEditFlags());
    EXPECT_EQ(0xC1, CGraphicButtonSwap::Create()->GetEditFlags());
}

TEST(GraphicControlsTest, HotspotCoversItsRectangle)
{
    // The arguments are left, top, width and height, so the centre is (10 + 15, 20 + 20).
    tovu::P<CGraphicHotspot> hotspot = CGraphicHotspot::Create(10, 20, 30, 40);
    EXPECT_DOUBLE_EQ(25, hotspot->GetCenter().x);
    EXPECT_DOUBLE_EQ(40, hotspot->GetCenter().y);
    EXPECT_DOUBLE_EQ(30, hotspot->GetSize().x);
    EXPECT_DOUBLE_EQ(40, hotspot->GetSize().y);
    EXPECT_EQ(0, hotspot->GetCommandId());
    EXPECT_EQ("", hotspot->GetHint().utf8_string());
    hotspot->SetHint("Front");
    EXPECT_EQ("Front", hotspot->GetHint().utf8_string());

    // Device points at 2 pixels per mm, mapped back into the document.
    CPaintInfo info;
    info.matrix = ttm::CMatrix::scaling(2, 2);
    // Divided by 2, the points become (10, 20), (39.5, 59.5), (40, 30) and (9.5, 30). The left and
    // top edges belong to the hotspot, and the right edge at 40 does not.
    EXPECT_TRUE(hotspot->HitTest(20, 40, info));
    EXPECT_TRUE(hotspot->HitTest(79, 119, info));
    EXPECT_FALSE(hotspot->HitTest(80, 60, info));
    EXPECT_FALSE(hotspot->HitTest(19, 60, info));
    // A zero scale cannot be inverted to map the point back, so the answer has to be a miss.
    info.matrix = ttm::CMatrix::scaling(0, 0);
    EXPECT_FALSE(hotspot->HitTest(0, 0, info));
}

/// Records what a control asked it to make.
class StandInFactory : public IDragControllerFactory
{
public:
    // Makes no drag and just stores its arguments. It returns nothing, so the true that the test
    // sees comes from the handle itself.
    void CreateHandleDrag(CDragInfos* dragInfos, const ttm::CMatrix& matrix, const ttm::CPoint& at,
                          int pos) override
    {
        ++made;
        infos = dragInfos;
        // One entry of the matrix is enough to recognise the uniform scaling that the test passes
        // in.
        scale = matrix(0, 0);
        start = at;
        position = pos;
    }

    int made = 0;
    CDragInfos* infos = nullptr;
    double scale = 0;
    ttm::CPoint start;
    // Starts at a value that the drag test never passes, so a call that did not arrive cannot look
    // like position 0.
    int position = -1;
};

TEST(GraphicControlsTest, HandlesStartDragsThroughTheEditorsFactory)
{
    // The model only hands the editor's drag description on: any address stands for one.
    int token = 0;
    // The pointer is compared and never read through: there is an int behind it, not a CDragInfos.
    auto* infos = reinterpret_cast<CDragInfos*>(&token);
    const ttm::CMatrix view = ttm::CMatrix::scaling(3, 3);
    for (int position : {0, 5, 8}) {
        SCOPED_TRACE(position);
        // A new factory for each position keeps the count at 1 and stops values from the previous
        // round from passing the checks.
        StandInFactory factory;
        EXPECT_TRUE(
            CGraphicHandle::Create(position)->CreateDragController(factory, infos, view, {4, 5}));
        EXPECT_EQ(1, factory.made);
        EXPECT_EQ(position, factory.position);
        EXPECT_EQ(infos, factory.infos);
        EXPECT_DOUBLE_EQ(3, factory.scale);
        EXPECT_DOUBLE_EQ(5, factory.start.y);
    }
    // Other controls start no drag.
    StandInFactory factory;
    EXPECT_FALSE(CGraphicHotspot::Create()->CreateDragController(factory, infos, view, {}));
    EXPECT_FALSE(CGraphicButtonDocument::Create()->CreateDragController(factory, infos, view, {}));
    // Returning false is not enough: the factory must not have been called either.
    EXPECT_EQ(0, factory.made);
}

// The search runs from the last control added to the first and takes one that covers the point and
// has at least one edit flag in common with the mask.
TEST(GraphicControlsTest, ControlsAreHitFromTheLastOneSharingTheMask)
{
    tovu::P<CGraphicControls> controls = CGraphicControls::Create();
    tovu::P<CGraphicHotspot> below = CGraphicHotspot::Create(0, 0, 10, 10);
    tovu::P<CGraphicHotspot> above = CGraphicHotspot::Create(5, 5, 10, 10);
    tovu::P<CGraphicHandle> handle = CGraphicHandle::Create();
    handle->SetCenter(20, 20);
    controls->AddElement(below);
    controls->AddElement(above);
    // This is not a control, and the search passes over it. The hit test of CGraphicContainer
    // throws a cast error for such a member.
    controls->AddElement(PlainGraphic::create());
    controls->AddElement(handle);

    CPaintInfo info;
    // At (7, 7) both hotspots match and the later one wins, but mask 0x01 has no bit in common
    // with their 0x92. The handle's 0x09 answers to 0x11 and 0x08 and not to 0x10. At (13, 13)
    // only the second hotspot, which covers 5 to 15, is in reach. At (30, 30) there is nothing to
    // hit, so even a mask with all bits set finds nothing.
    const struct
    {
        int x, y, mask;
        CGraphicControl* expected;
    } cases[] = {
        {7, 7, 0x10, above.get()},   {2, 2, 0x10, below.get()},    {7, 7, 0x01, nullptr},
        {20, 20, 0x10, nullptr},     {20, 20, 0x11, handle.get()}, {20, 20, 0x08, handle.get()},
        {13, 13, 0x80, above.get()}, {30, 30, ~0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " mask " << c.mask);
        EXPECT_EQ(c.expected, controls->HitTest(c.x, c.y, info, c.mask).get());
    }
}

TEST(GraphicControlsTest, ControlsAreTakenAsControlsOnly)
{
    tovu::P<CGraphicControls> controls = CGraphicControls::Create();
    tovu::P<CGraphicHandle> handle = CGraphicHandle::Create();
    controls->AddElement(handle);
    controls->AddElement(TestElement::create(GraphicType::Text));
    EXPECT_EQ(handle.get(), controls->GetControl(0).get());
    // Index 1 exists but holds no control, while 2 is past the end, so the errors differ.
    EXPECT_THROW(controls->GetControl(1), tovu::CCastError);
    EXPECT_THROW(controls->GetControl(2), tovu::CInvalidArgError);

    tovu::P<CGraphicDocument> view = CGraphicDocument::Create();
    // Passes on the same objects in the same order, the member that is not a control included. The
    // view becomes a listener of the shared handle.
    controls->AddControlsTo(*view);
    ASSERT_EQ(2, view->GetCount());
    EXPECT_EQ(0, view->IndexOf(handle.get()));
    EXPECT_TRUE(handle->HasListener(view.get()));
}

TEST(GraphicControlsTest, CanvasButtonIsHitWhereItsDocumentsShapesAre)
{
    tovu::P<CGraphicButtonDocument> button = CGraphicButtonDocument::Create();
    CPaintInfo info;
    info.matrix = ttm::CMatrix::scaling(2, 2);
    // Without a document the button has no shapes, so nothing on it can be hit.
    EXPECT_FALSE(button->HitTest(0, 0, info));

    // A document over (100, 100) to (140, 130): a rectangle, a line, a circle, a dimension.
    tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    document->AddElement(CGraphicRectangle::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, 100, 100, 10, 10));
    document->AddElement(CGraphicLine::Create(*wxBLACK_PEN, 120, 100, 140, 110));
    // The last number is the diameter: the circle reaches from y 120 to 130 and so sets the lower
    // edge of the document's box.
    document->AddElement(CGraphicCircle::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, 105, 125, 10));
    tovu::P<CGraphicDimension> dimension = CGraphicDimension::Create();
    dimension->SetPoints(120, 125, 139, 125);
    document->AddElement(dimension);
    // Taking a document also sizes the button to its box: 140 - 100 by 130 - 100.
    button->SetDocument(document);
    EXPECT_DOUBLE_EQ(40, button->GetSize().x);
    EXPECT_DOUBLE_EQ(30, button->GetSize().y);

    // The button centred on (50, 50) shows the document's box from (30, 35): device points
    // are (document point - (70, 65)) * 2.
    button->SetCenter(50, 50);
    // The line is hit anywhere in its box: at x 135 it runs through y 107.5, yet y 105 counts. The
    // circle goes by its real outline: (101, 121) is inside its box, but about 5.7 from the centre
    // with a radius of 5.
    const struct
    {
        const char* what;
        double x, y;
        bool hit;
    } cases[] = {
        {"rectangle", 105, 105, true},     {"line box", 135, 105, true},
        {"circle centre", 105, 125, true}, {"circle corner", 101, 121, false},
        {"dimension", 130, 125, true},     {"gap between shapes", 115, 115, false},
        {"outside", 150, 105, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int x = static_cast<int>((c.x - 70) * 2);
        const int y = static_cast<int>((c.y - 65) * 2);
        EXPECT_EQ(c.hit, button->HitTest(x, y, info));
    }
    button->SetDocument(nullptr);
    // This is the device point where the rectangle was hit above, (105 - 70) * 2 and (105 - 65) *
    // 2, so the miss is due to the missing document.
    EXPECT_FALSE(button->HitTest(70, 80, info));
}

TEST(GraphicControlsTest, SwapButtonKeepsItsItems)
{
    tovu::P<CGraphicButtonSwap> swap = CGraphicButtonSwap::Create();
    EXPECT_EQ(nullptr, swap->GetFirstItem().get());
    tovu::P<PlainGraphic> first = PlainGraphic::create();
    tovu::P<PlainGraphic> second = PlainGraphic::create();
    // The getters are compared by address, so the button has to keep the given objects in this
    // order, not copies of them. Before this call the first item is null.
    swap->SetItems(first, second);
    EXPECT_EQ(first.get(), swap->GetFirstItem().get());
    EXPECT_EQ(second.get(), swap->GetSecondItem().get());
}

} // namespace
} // namespace slx
