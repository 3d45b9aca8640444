// Element operations on a document of test elements: what Do changes, what Undo restores,
// and the drawing order after deleting and reordering.
#include "app/editor/operations/COperationAssignElement.h"
#include "app/editor/operations/COperationClearElement.h"
#include "app/editor/operations/COperationDeleteElement.h"
#include "app/editor/operations/COperationFrontBack.h"
#include "app/editor/operations/COperationHistory.h"
#include "app/editor/operations/COperationMirror.h"
#include "app/editor/operations/COperationMove.h"
#include "app/editor/operations/COperationNewElement.h"
#include "app/editor/operations/COperationResize.h"
#include "app/editor/operations/COperationRotate.h"
#include "app/editor/operations/COperationSetModified.h"

#include "tests/app/document/TestElements.h"

#include "app/document/GraphicType.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::TestElement;
using Document = tovu::P<CGraphicDocument>;
using Operation = tovu::P<COperation>;

/// A test element whose Clear renames it, so that clearing shows.
class ClearableElement : public TestElement
{
public:
    // Returns the base pointer type so that its address can be handed to SetGraphicElementFactory
    // as it stands.
    static tovu::P<CGraphicElement> create()
    {
        return tovu::adopt<CGraphicElement>(new ClearableElement());
    }
    void Clear() override { m_name = "cleared"; }

protected:
    // The type must be Rectangle, the one ClearableFactory registers, so that a copy of such an
    // element is again a ClearableElement.
    ClearableElement() : TestElement(GraphicType::Rectangle) {}
};

/// Makes the copying operations copy rectangles as clearable test elements.
class ClearableFactory
{
public:
    ClearableFactory()
    {
        SetGraphicElementFactory(GraphicType::Rectangle, &ClearableElement::create);
    }
    // The registration is made through a free function and not tied to one document, so it has to
    // be taken back here; otherwise later tests in the same process would still get
    // ClearableElement for rectangles.
    ~ClearableFactory() { SetGraphicElementFactory(GraphicType::Rectangle, nullptr); }
};

// Builds an element that belongs to no document yet. Callers that give only a name get a 10 x 10
// box at the origin, which the bounding box test relies on.
tovu::P<CGraphicElement> element(const char* name, double x = 0, double y = 0, double width = 10,
                                 double height = 10)
{
    tovu::P<CGraphicElement> created = ClearableElement::create();
    created->SetName(name);
    created->SetTopLeft(x, y);
    created->SetSize(width, height);
    // The corner is set again after the size, so it ends at (x, y) whichever point SetSize keeps
    // in place.
    created->SetTopLeft(x, y);
    return created;
}

// FromCDouble writes a point as the decimal separator in every locale and no trailing zeros, so
// 37.5 gives "37.5" and 25 gives "25", as the expected texts need.
std::string text(double value)
{
    return wxString::FromCDouble(value).utf8_string();
}

/// The names of the document's elements in drawing order.
std::string order(const CGraphicDocument& document)
{
    std::string names;
    // The separator goes before each name but the first, so an empty document gives an empty
    // string.
    for (int i = 0; i < document.GetCount(); ++i)
        names += (i ? " " : "") + document.GetElement(i)->GetName().utf8_string();
    return names;
}

// One row of the table for DoChangesAndUndoRestores. The text after undo has its own field because
// it can differ from the one before: the rotation ends at -10 instead of 350, and the assignment
// loses the selection.
struct ChangeCase
{
    const char* name;
    // Makes the operation without its element; the test body adds the target afterwards.
    std::function<Operation(const Document&)> make;
    /// What the test looks at in the element, as text.
    std::function<std::string(const CGraphicElement&)> probe;
    // May be empty. It runs once the target is in the document and before the operation is made,
    // so the "before" text already includes its effect.
    std::function<void(CGraphicElement&)> prepare;
    const char* before;
    const char* afterDo;
    const char* afterUndo;
};

class ElementChangeTest : public ::testing::TestWithParam<ChangeCase>
{
    // Being a fixture member, the registration holds for the whole test body, including the copies
    // made while the operation runs.
    ClearableFactory factory;
};

TEST_P(ElementChangeTest, DoChangesAndUndoRestores)
{
    const ChangeCase& c = GetParam();
    Document document = CGraphicDocument::Create();
    auto target = element("target", 10, 20, 30, 40);
    document->AddElement(target);
    if (c.prepare)
        c.prepare(*target);
    Operation operation = c.make(document);
    operation->AddElement(target);
    auto history = COperationHistory::Create();

    EXPECT_EQ(c.probe(*target), c.before);
    // Add both runs the operation and records it: the probe changes with no separate call to Do.
    ASSERT_TRUE(history->Add(operation));
    EXPECT_EQ(c.probe(*target), c.afterDo);
    history->Undo();
    EXPECT_EQ(c.probe(*target), c.afterUndo);
    // Redo starts from the undone state, which need not be the initial one, and must still arrive
    // at the same result as the first run.
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(c.probe(*target), c.afterDo);
}

std::string center(const CGraphicElement& e)
{
    return text(e.GetCenter().x) + "," + text(e.GetCenter().y);
}
std::string size(const CGraphicElement& e)
{
    return text(e.GetSize().x) + "x" + text(e.GetSize().y);
}
// Rounds because a turned size comes from floating-point trigonometry, whose tiny remainders would
// otherwise show up in the compared text.
std::string rotatedSize(const CGraphicElement& e)
{
    return text(std::round(e.GetRotatedSize().x)) + "x" + text(std::round(e.GetRotatedSize().y));
}
// Flag 0 comes first and flag 1 second, so "01" means that only flag 1 is set.
std::string mirror(const CGraphicElement& e)
{
    return std::to_string(e.GetFlag(0)) + std::to_string(e.GetFlag(1));
}
// Puts name and selection into one text, so a single comparison shows whether the content came
// back with or without its selected state.
std::string nameAndSelection(const CGraphicElement& e)
{
    return e.GetName().utf8_string()
        + ((e.GetEditFlags() & CGraphicBase::kSelected) ? " selected" : "");
}
// Adds the selected bit to the flags already there, leaving the other edit flags as they were.
void select(CGraphicElement& e)
{
    e.SetEditFlags(e.GetEditFlags() | CGraphicBase::kSelected);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ElementChangeTest,
    ::testing::Values(
        ChangeCase{"Move",
                   [](const Document& d) -> Operation {
                       // The target has its corner at 10,20 and measures 30 x 40, so its centre is
                       // 10 + 15, 20 + 20 = 25,40. The move takes it to 25 + 5, 40 - 2.5 =
                       // 30,37.5.
                       auto op = COperationMove::Create(d, "move");
                       op->dx = 5;
                       op->dy = -2.5;
                       return op;
                   },
                   center, nullptr, "25,40", "30,37.5", "25,40"},
        ChangeCase{"ResizeElementSize",
                   [](const Document& d) -> Operation {
                       // The deltas are added to the element's own width and height: 30 + 4 and 40
                       // + 6 give 34x46.
                       auto op = COperationResize::Create(d, COperationResize::ElementSize);
                       op->dx = 4;
                       op->dy = 6;
                       return op;
                   },
                   size, nullptr, "30x40", "34x46", "30x40"},
        ChangeCase{
            "ResizeRotatedSize",
            [](const Document& d) -> Operation {
                // Turned by 90 degrees, the 30 x 40 element takes up 40 x 30. In this mode dx
                // widens that turned box, to 50 x 30, and not the element's own width.
                auto op = COperationResize::Create(d, "arrange", COperationResize::RotatedSize);
                op->dx = 10;
                return op;
            },
            rotatedSize, [](CGraphicElement& e) { e.SetRotation(90); }, "40x30", "50x30", "40x30"},
        ChangeCase{"ResizeUnknownModeChangesNothing",
                   [](const Document& d) -> Operation {
                       // Such a mode is no failure: Add still has to return true and the operation
                       // is recorded, but doing, undoing and redoing it all leave 30x40.
                       auto op = COperationResize::Create(d, 7);
                       op->dx = 10;
                       return op;
                   },
                   size, nullptr, "30x40", "30x40", "30x40"},
        // 370 wraps to 10; undoing gives 10 - 20, which stays -10.
        ChangeCase{"RotatePastFullTurn",
                   [](const Document& d) -> Operation {
                       // Redo turns -10 by 20 and gets 10 again, so the second check after Do
                       // holds although undo did not return to 350.
                       return COperationRotate::Create(d, "rotate", 20);
                   },
                   [](const CGraphicElement& e) { return text(e.GetRotation()); },
                   [](CGraphicElement& e) { e.SetRotation(350); }, "350", "10", "-10"},
        ChangeCase{"MirrorSetsOnlyTheGivenFlag",
                   [](const Document& d) -> Operation {
                       auto op = COperationMirror::Create(d, "flip");
                       op->axisStates[1] = 1;
                       return op;
                   },
                   mirror, nullptr, "00", "01", "00"},
        ChangeCase{"MirrorStateZeroClears",
                   [](const Document& d) -> Operation {
                       // Zero is a state to set, not a sign for "leave alone": flag 0 goes from
                       // "10" to "00", and undo sets it again.
                       auto op = COperationMirror::Create(d, "flip");
                       op->axisStates[0] = 0;
                       return op;
                   },
                   mirror, [](CGraphicElement& e) { e.SetFlag(0, true); }, "10", "00", "10"},
        ChangeCase{
            "SetModified",
            [](const Document& d) -> Operation { return COperationSetModified::Create(d, true); },
            [](const CGraphicElement& e) { return std::to_string(e.IsModified()); }, nullptr, "0",
            "1", "0"},
        // The clear's copy keeps the selection of the moment.
        ChangeCase{"ClearKeepsSelection",
                   [](const Document& d) -> Operation {
                       return COperationClearElement::Create(d, "clear");
                   },
                   nameAndSelection, select, "target selected", "cleared selected",
                   "target selected"},
        // The assignment's copy is taken deselected.
        ChangeCase{"AssignLeavesDeselected",
                   [](const Document& d) -> Operation {
                       // The local source pointer is gone when the lambda returns, yet Do and Redo
                       // must both still give "source", so the operation has to hold on to what it
                       // needs. Undo brings back the name "target" but not the selection.
                       auto source = element("source");
                       return COperationAssignElement::Create(d, source);
                   },
                   nameAndSelection, select, "target selected", "source", "target"}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts each test with six elements whose names equal their indexes in the vector. The vector
// keeps its own references, so a test can still list an element by index after it was deleted from
// the document.
class ElementOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"0", "1", "2", "3", "4", "5"})
            elements.push_back(element(name));
        for (const auto& e : elements)
            document->AddElement(e);
    }
    // Declared first, so it is set up before the document and history are made and taken back only
    // after both are gone.
    ClearableFactory factory;
    Document document = CGraphicDocument::Create();
    std::vector<tovu::P<CGraphicElement>> elements;
    tovu::P<COperationHistory> history = COperationHistory::Create();
};

TEST_F(ElementOperationsTest, WithoutElementsOnlyMoveAndResizeFail)
{
    // None of these operations is given an element. Move and Resize then report failure; the
    // others count as done although they have nothing to work on.
    const std::vector<std::pair<Operation, bool>> cases = {
        {COperationMove::Create(document), false},
        {COperationResize::Create(document, 0), false},
        {COperationRotate::Create(document, "", 5), true},
        {COperationMirror::Create(document, ""), true},
        {COperationFrontBack::Create(document, true), true},
        {COperationNewElement::Create(document), true},
        {COperationDeleteElement::Create(document), true},
        {COperationClearElement::Create(document, ""), true},
        {COperationAssignElement::Create(document, elements[0]), true},
        {COperationSetModified::Create(document, true), true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(history->Add(cases[i].first), cases[i].second);
    }
    // Of the ten operations the two that failed are not recorded, which leaves eight.
    EXPECT_EQ(history->GetCount(), 8);
    EXPECT_EQ(order(*document), "0 1 2 3 4 5");
}

struct OrderCase
{
    const char* name;
    std::function<Operation(const Document&)> make;
    // Indexes into the fixture's elements, in the order in which the operation receives them. That
    // order decides the result when reordering.
    std::vector<int> listed;
    const char* afterDo;
};

// Takes WithParamInterface instead of TestWithParam, because the fixture already derives from Test
// and a second Test base would be ambiguous.
class ElementOrderTest : public ElementOperationsTest,
                         public ::testing::WithParamInterface<OrderCase>
{};

TEST_P(ElementOrderTest, UndoRestoresTheOriginalOrder)
{
    const OrderCase& c = GetParam();
    Operation operation = c.make(document);
    // A negative index adds a fresh element named "x" that never joins the document, so the
    // operation has to pass over it.
    for (int index : c.listed)
        operation->AddElement(index >= 0 ? elements[static_cast<size_t>(index)] : element("x"));
    ASSERT_TRUE(history->Add(operation));
    EXPECT_EQ(order(*document), c.afterDo);
    history->Undo();
    EXPECT_EQ(order(*document), "0 1 2 3 4 5");
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(order(*document), c.afterDo);
    // Undoing a second time shows that the redo left the operation with the right positions to
    // restore, not just the first run.
    history->Undo();
    EXPECT_EQ(order(*document), "0 1 2 3 4 5");
}

// The elements land at the end of the drawing order in the order listed: {1, 3} gives "0 2 4 5 1
// 3", while {3, 1} ends in "3 1".
Operation toFront(const Document& d)
{
    return COperationFrontBack::Create(d, "front", true);
}
// Each listed element goes to the very start in turn, so the last one listed ends up first: {1, 3}
// gives "3 1 0 2 4 5".
Operation toBack(const Document& d)
{
    return COperationFrontBack::Create(d, false);
}
// Here the listed order must not matter: {2, 5} and {5, 2} both leave "0 1 3 4". Removing by
// positions that shift after each removal would break this.
Operation remove(const Document& d)
{
    return COperationDeleteElement::Create(d, "delete");
}

// -1 lists an element that is not in the document.
INSTANTIATE_TEST_SUITE_P(
    Cases, ElementOrderTest,
    ::testing::Values(OrderCase{"FrontAscending", toFront, {1, 3}, "0 2 4 5 1 3"},
                      OrderCase{"FrontDescending", toFront, {3, 1}, "0 2 4 5 3 1"},
                      OrderCase{"BackAscending", toBack, {1, 3}, "3 1 0 2 4 5"},
                      OrderCase{"BackDescending", toBack, {3, 1}, "1 3 0 2 4 5"},
                      OrderCase{"BackOfFirstAndLast", toBack, {0, 5}, "5 0 1 2 3 4"},
                      OrderCase{"FrontSkipsAbsent", toFront, {-1, 2}, "0 1 3 4 5 2"},
                      OrderCase{"DeleteAscending", remove, {2, 5}, "0 1 3 4"},
                      OrderCase{"DeleteDescending", remove, {5, 2}, "0 1 3 4"},
                      OrderCase{"DeleteUnsorted", remove, {4, 0, 2}, "1 3 5"},
                      OrderCase{"DeleteSkipsAbsent", remove, {-1, 1}, "0 2 3 4 5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ElementOperationsTest, InsertAndDeleteKeepTheBoundsCurrent)
{
    const std::string start = "0,0 10x10";
    // Asks the document for its box on each call, so every comparison sees the state right after
    // the latest operation.
    auto bounds = [&] {
        const ttm::CRect box = document->GetBoundingBox();
        return text(box.x) + "," + text(box.y) + " " + text(box.width) + "x" + text(box.height);
    };
    ASSERT_EQ(bounds(), start);

    auto insert = COperationNewElement::Create(document, "insert");
    // A 10 x 10 element at 50,50 reaches to 60,60, which stretches the common box from 10x10 to
    // 60x60.
    insert->AddElement(element("far", 50, 50));
    ASSERT_TRUE(history->Add(insert));
    EXPECT_EQ(order(*document), "0 1 2 3 4 5 far");
    EXPECT_EQ(bounds(), "0,0 60x60");
    history->Undo();
    EXPECT_EQ(order(*document), "0 1 2 3 4 5");
    EXPECT_EQ(bounds(), start);

    ASSERT_TRUE(history->Redo());
    auto erase = COperationDeleteElement::Create(document);
    // Redo has put "far" back behind the six original elements, so it sits at index 6.
    erase->AddElement(document->GetElement(6));
    ASSERT_TRUE(history->Add(erase));
    EXPECT_EQ(bounds(), start);
    history->Undo();
    EXPECT_EQ(bounds(), "0,0 60x60");
}

TEST_F(ElementOperationsTest, CopyingOperationsChangeNothingWhenAnElementCannotBeCopied)
{
    // The fixture registers a factory for rectangles only, and this element is a circle.
    auto uncopyable = TestElement::create(GraphicType::Circle);
    // The two Create calls return different pointer types, so both are converted to Operation to
    // fit into one list.
    for (Operation operation :
         {Operation(COperationClearElement::Create(document, "clear")),
          Operation(COperationAssignElement::Create(document, element("source")))}) {
        // The copyable element comes first, so the failure happens at the second one. Its name
        // must still be "0" afterwards, which means no element may be changed for good until all
        // copies exist.
        operation->AddElement(elements[0]);
        operation->AddElement(uncopyable);
        EXPECT_ANY_THROW(history->Add(operation));
        EXPECT_EQ(elements[0]->GetName(), "0");
    }
    EXPECT_EQ(history->GetCount(), 0);
}

} // namespace
} // namespace slx
