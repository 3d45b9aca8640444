// The graphic container: membership and its listener entries, bounds, hit order, moving,
// fitting, copying and overlaps.
#include "app/document/CGraphicContainer.h"
#include "tests/app/core/XmlTreeSupport.h"

#include "tests/app/document/TestElements.h"

#include "app/paint/CPaintInfo.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>

#include <cmath>
#include <string>

namespace slx {
namespace {

using testing_support::PlainGraphic;
using testing_support::TestElement;

// Checks CGraphicContainer on a handful of small shapes whose coordinates make each expected
// result easy to work out by hand. Elements come from box, go into a TestContainer, and are then
// queried or changed through it. Two pieces of state are watched throughout: the listener entries
// that elements hold for their containers, and the bounds the container caches. Copying and XML
// reading build new elements through the registered text factory, which outlives a single test, so
// those tests put it back to null before they end.
class TestContainer : public CGraphicContainer
{
public:
    // The class adds nothing but this way of making one, so what the tests see is the behaviour of
    // CGraphicContainer itself.
    static tovu::P<TestContainer> create() { return tovu::adopt(new TestContainer()); }
};

// Size goes in before position because an element keeps its centre when it is resized; placed
// first, the top left corner would move again. For example box(10, 20, 10, 10) ends with its
// centre at (15, 25).
tovu::P<TestElement> box(double x, double y, double width, double height,
                         int type = GraphicType::Rectangle)
{
    tovu::P<TestElement> element = TestElement::create(type);
    element->SetSize(width, height);
    element->SetTopLeft(x, y);
    return element;
}

// The tolerance absorbs rounding from scaling and from converting between centre and corner.
// Failures here do not stop the calling test, so the later checks still run.
void expectRect(const ttm::CRect& r, double x, double y, double width, double height)
{
    EXPECT_NEAR(x, r.x, 1e-9);
    EXPECT_NEAR(y, r.y, 1e-9);
    EXPECT_NEAR(width, r.width, 1e-9);
    EXPECT_NEAR(height, r.height, 1e-9);
}

TEST(GraphicContainerTest, RemovedObjectsStopNamingTheContainer)
{
    tovu::P<TestElement> twice = box(0, 0, 1, 1);
    tovu::P<TestElement> tagged = box(0, 0, 1, 1);
    tagged->SetTag("old", true);
    // A second container listens to the same element throughout, to show that leaving one
    // container does not strike off another's entry.
    tovu::P<TestContainer> other = TestContainer::create();
    other->AddElement(twice);
    // Kept for comparing addresses only: by the time it is used its container has been destroyed,
    // so it must not be dereferenced.
    const IGraphicListener* gone = nullptr;
    {
        tovu::P<TestContainer> container = TestContainer::create();
        container->AddElement(twice);
        container->AddElement(tagged);
        // Adding a member again makes a second membership, giving twice, tagged, twice. Removing
        // takes out the later entry: index 0 still holds the element, while dropping the first
        // entry would have left it at 1. As one membership remains, so must the listener entry.
        container->AddElement(twice);
        EXPECT_TRUE(container->RemoveElement(twice.get()));
        EXPECT_TRUE(twice->HasListener(container.get()));
        EXPECT_EQ(0, container->IndexOf(twice.get()));
        EXPECT_TRUE(container->RemoveTagged("old"));
        // The result tells whether anything was removed, so a second call with the same tag
        // reports false.
        EXPECT_FALSE(container->RemoveTagged("old"));
        EXPECT_FALSE(tagged->HasListener(container.get()));
        // The element is in the list twice again here, so RemoveAll has to undo both memberships
        // before the listener entry is gone.
        container->AddElement(twice);
        container->RemoveAll();
        EXPECT_FALSE(twice->HasListener(container.get()));
        EXPECT_FALSE(container->RemoveElement(twice.get()));

        container->AddElement(twice);
        container->AddElement(tagged);
        container->SetContentBox(ttm::CRect(1, 2, 3, 4));
        // Clear also drops the content box, whereas RemoveAll keeps it, as the bounds test shows.
        container->Clear();
        EXPECT_FALSE(container->HasContentBox());
        EXPECT_EQ(0, container->GetCount());
        // Left in the container on purpose: the closing brace releases the only reference, and
        // destruction has to take the listener entry off the surviving element.
        container->AddElement(twice);
        gone = container.get();
    }
    // The destroyed container is gone from the list; the other one still listens.
    EXPECT_FALSE(twice->HasListener(gone));
    EXPECT_TRUE(twice->HasListener(other.get()));
}

TEST(GraphicContainerTest, BoundsFollowChangesAndTheContentBoxWins)
{
    tovu::P<TestContainer> container = TestContainer::create();
    expectRect(container->GetBounds(), 0, 0, 0, 0);
    tovu::P<TestElement> a = box(10, 10, 5, 5);
    container->AddElement(a);
    container->AddElement(box(-2, 12, 4, 10));
    // The union of x 10 to 15 and -2 to 2 is -2 to 15, so 17 wide; y 10 to 15 and 12 to 22 give 10
    // to 22, so 12 high.
    expectRect(container->GetBounds(), -2, 10, 17, 12);
    // The container is not told directly. The element's change notice makes it renew the cached
    // box, whose right edge moves to 35 and width to 37.
    a->SetTopLeft(30, 10);
    expectRect(container->GetBounds(), -2, 10, 37, 12);

    // A removal alone leaves the cached box; the end of the bracket renews it.
    container->BeginUpdate();
    container->RemoveElement(a.get());
    expectRect(container->GetBounds(), -2, 10, 37, 12);
    container->EndUpdate();
    expectRect(container->GetBounds(), -2, 12, 4, 10);

    // A content box replaces the union of the elements instead of widening it.
    container->SetContentBox(ttm::CRect(0, 0, 100, 50));
    expectRect(container->GetBounds(), 0, 0, 100, 50);
    container->RemoveAll();
    EXPECT_TRUE(container->HasContentBox());
}

TEST(GraphicContainerTest, HitTestsFindTheTopmostMatchingElement)
{
    tovu::P<TestContainer> container = TestContainer::create();
    tovu::P<TestElement> bottom = box(0, 0, 10, 10);
    tovu::P<TestElement> middle = box(0, 0, 10, 10);
    tovu::P<TestElement> top = box(5, 5, 10, 10);
    for (const auto& element : {bottom, middle, top})
        container->AddElement(element);
    // The tag alone does not let a hit through; it makes the element's own transparency count.
    // Middle is still found at (2, 2) until it reports itself transparent, and then the search
    // goes on to bottom.
    middle->SetTag("transparent-hit", true);
    CPaintInfo info;

    // The point lies in all three boxes, and the one added last wins.
    EXPECT_EQ(top.get(), container->HitTest(6, 6, info, 0x11).get());
    EXPECT_EQ(middle.get(), container->HitTest(2, 2, info, 0x11).get());
    middle->transparent = true;
    EXPECT_EQ(bottom.get(), container->HitTest(2, 2, info, 0x11).get());
    // This replaces all edit flags, so top shares no bit with the mask asked for next. Middle is
    // transparent at that point, which leaves bottom.
    top->SetEditFlags(CGraphicBase::kSelectable);
    EXPECT_EQ(bottom.get(), container->HitTest(6, 6, info, CGraphicBase::kHitTestable).get());
    EXPECT_EQ(nullptr, container->HitTest(30, 30, info, 0x11).get());

    // A graphic that is not an element may be stored but not handed out as one. Being last, it is
    // reached first, so the hit test throws although bottom covers the point. Index 3 exists but
    // has the wrong type, while 4 is past the end, hence the two different errors.
    container->AddElement(PlainGraphic::create());
    EXPECT_THROW(container->HitTest(2, 2, info, 0x11), tovu::CCastError);
    EXPECT_THROW(container->GetElement(3), tovu::CCastError);
    EXPECT_THROW(container->GetElement(4), tovu::CInvalidArgError);
}

TEST(GraphicContainerTest, MovingReordersWithoutNotifying)
{
    tovu::P<TestContainer> container = TestContainer::create();
    tovu::P<TestElement> e[3] = {box(0, 0, 1, 1), box(0, 0, 1, 1), box(0, 0, 1, 1)};
    for (const auto& element : e)
        container->AddElement(element);
    // The target is the index the element has afterwards: moving the first of three to 2 gives e1,
    // e2, e0. Moving e2 to 0 further down then gives e2, e1, e0.
    container->MoveElement(e[0].get(), 2);
    EXPECT_EQ(2, container->IndexOf(e[0].get()));
    EXPECT_EQ(0, container->IndexOf(e[1].get()));
    container->MoveElement(e[0].get(), 2);
    EXPECT_EQ(2, container->IndexOf(e[0].get()));
    container->MoveElement(e[2].get(), 0);
    EXPECT_EQ(0, container->IndexOf(e[2].get()));
    // The target must be an existing index, so the count itself is refused and not taken as
    // "append". A null element, in contrast, is ignored without an error.
    EXPECT_THROW(container->MoveElement(e[1].get(), 3), tovu::CInvalidArgError);
    container->MoveElement(nullptr, 0);
    EXPECT_EQ(3, container->GetCount());
}

TEST(GraphicContainerTest, FittingScalesEachAxisAndKeepsFlatAxes)
{
    tovu::P<TestContainer> container = TestContainer::create();
    tovu::P<TestElement> a = box(0, 0, 10, 10);
    tovu::P<TestElement> b = box(10, 20, 10, 10);
    container->AddElement(a);
    container->AddElement(b);
    // The elements span 20 by 30 from the origin, so both scales are 2. The corner of b goes from
    // (10, 20) to (100 + 20, 100 + 40).
    container->FitToRect(100, 100, 40, 60);
    expectRect(container->GetBounds(), 100, 100, 40, 60);
    expectRect(b->GetBounds(), 120, 140, 20, 20);

    // A line of zero height: y keeps scale 1 and nothing turns into NaN.
    tovu::P<TestContainer> flat = TestContainer::create();
    tovu::P<TestElement> line = box(0, 5, 10, 0, GraphicType::Line);
    flat->AddElement(line);
    flat->FitToRect(0, 0, 20, 8);
    EXPECT_FALSE(std::isnan(line->GetCenter().y));
    // The width doubles from 10 to 20. With no height to scale, the line lands in the middle of
    // the target's 8, at y 4.
    expectRect(line->GetBounds(), 0, 4, 20, 0);

    tovu::P<TestContainer> tagged = TestContainer::create();
    tovu::P<TestElement> moved = box(0, 0, 10, 10);
    moved->SetTag("bg", true);
    tovu::P<TestElement> kept = box(0, 0, 10, 10);
    tagged->AddElement(moved);
    tagged->AddElement(kept);
    // Both boxes start out equal, so the tag alone decides that one doubles and the other stays.
    tagged->FitTaggedToRect("bg", 0, 0, 20, 20);
    expectRect(moved->GetBounds(), 0, 0, 20, 20);
    expectRect(kept->GetBounds(), 0, 0, 10, 10);
}

TEST(GraphicContainerTest, CopiesAndBulkChanges)
{
    tovu::P<TestContainer> source = TestContainer::create();
    tovu::P<TestElement> text = box(1, 2, 3, 4, GraphicType::Text);
    text->SetContentId("$Title");
    text->SetModified(true);
    text->SetEditFlags(0x13);
    source->AddElement(text);

    tovu::P<TestContainer> shared = TestContainer::create();
    shared->AppendElements(*source);
    // Appending shares the element itself, so a later change to it shows in both containers.
    EXPECT_EQ(text.get(), shared->GetElement(0).get());

    tovu::P<TestContainer> copied = TestContainer::create();
    // Copying needs a factory for the text type. This check relies on no earlier test having left
    // one registered.
    EXPECT_THROW(copied->CopyElementsFrom(*source), tovu::CException);
    SetGraphicElementFactory(GraphicType::Text, &TestElement::createText);
    copied->CopyElementsFrom(*source);
    // Reset before the ASSERT below, which leaves the function when it fails and would skip a
    // later reset.
    SetGraphicElementFactory(GraphicType::Text, nullptr);
    ASSERT_EQ(1, copied->GetCount());
    EXPECT_NE(text.get(), copied->GetElement(0).get());
    expectRect(copied->GetElement(0)->GetBounds(), 1, 2, 3, 4);
    // The id was stored as "$Title", so the lookup ignores case; it also shows that the id was
    // copied along.
    EXPECT_EQ(copied->GetElement(0).get(), copied->FindByContentId("$title").get());
    EXPECT_EQ(nullptr, copied->FindByContentId("$items").get());

    source->ClearModified();
    EXPECT_FALSE(text->IsModified());
    source->DeselectAll();
    // Deselecting takes just the bit 0x02 off 0x13.
    EXPECT_EQ(0x11, text->GetEditFlags());
    source->TagAllAsTheme();
    EXPECT_TRUE(text->HasTag("theme"));
    EXPECT_FALSE(source->HasBackground());
    text->SetTag("background", true);
    EXPECT_TRUE(source->HasBackground());
    source->ShowAll(false);
    EXPECT_FALSE(text->GetFlag(CGraphicBase::kVisible));
}

TEST(GraphicContainerTest, ContainersOverlapThroughTheirElements)
{
    tovu::P<TestContainer> circles = TestContainer::create();
    tovu::P<TestElement> circle = box(-5, -5, 10, 10, GraphicType::Circle);
    circles->AddElement(circle);
    tovu::P<TestContainer> rectangles = TestContainer::create();
    tovu::P<TestElement> rectangle = box(4, -2, 4, 4);
    rectangles->AddElement(rectangle);
    // The circle has radius 5 around the origin. A left edge at x 4 reaches into it, and one at 6
    // does not.
    EXPECT_TRUE(circles->Overlaps(*rectangles));
    rectangle->SetTopLeft(6, -2);
    EXPECT_FALSE(circles->Overlaps(*rectangles));

    // Bounding boxes that touch no element of the other decide at once.
    rectangle->SetTopLeft(40, 40);
    EXPECT_FALSE(rectangles->Overlaps(*circles));
    tovu::P<TestContainer> lines = TestContainer::create();
    // This line has the same bounding box as the circle, yet lines take no part in overlaps, so
    // the answer is still false.
    lines->AddElement(box(-5, -5, 10, 10, GraphicType::Line));
    EXPECT_FALSE(lines->Overlaps(*circles));
}

/// Registers the text test element for one test.
class TextFactory
{
public:
    TextFactory() { SetGraphicElementFactory(GraphicType::Text, &TestElement::createText); }
    // Runs on a failed ASSERT or an exception too. Otherwise the factory would stay registered and
    // the tests that expect a missing one would fail.
    ~TextFactory() { SetGraphicElementFactory(GraphicType::Text, nullptr); }
    // A copy's destructor would unregister the factory while the first object still needs it.
    TextFactory(const TextFactory&) = delete;
    TextFactory& operator=(const TextFactory&) = delete;
};

// The node returned belongs to the document, so the caller declares the document and keeps it
// alive while reading.
CXmlNode* parse(CXmlDocument& document, const std::string& xml)
{
    EXPECT_TRUE(testing_support::ParseXml(document, wxString::FromUTF8(xml)));
    return document.GetRoot();
}

TEST(GraphicContainerTest, XmlFormRoundTripsAndSkipsForeignChildren)
{
    TextFactory factory;
    tovu::P<TestContainer> container = TestContainer::create();
    tovu::P<TestElement> text = box(0, 0, 10, 4, GraphicType::Text);
    text->setName("T");
    container->AddElement(text);
    container->AddElement(box(20, 10, 2, 2, GraphicType::Text));
    container->SetContentBox(ttm::CRect(-1, -1, 30, 20));
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("graphic-document");
    container->WriteXml(&node, nullptr);
    const std::string written = testing_support::XmlText(&node);
    // Compares the beginning only, up to the first element's name. The bounding box is the union
    // of the elements, 0 to 22 by 0 to 12, even though a content box is set.
    EXPECT_EQ(0u,
              written.find("<graphic-document><bounding-box x=\"0\" y=\"0\" width=\"22\" "
                           "height=\"12\"/><content-box x=\"-1\" y=\"-1\" width=\"30\" "
                           "height=\"20\"/><text name=\"T\""))
        << written;

    tovu::P<TestContainer> read = TestContainer::create();
    // Reading must replace this element, so the count afterwards is 2 and not 3.
    read->AddElement(box(0, 0, 1, 1));
    read->ReadXml(&node, nullptr);
    ASSERT_EQ(2, read->GetCount());
    EXPECT_TRUE(read->GetElement(1)->HasListener(read.get()));
    CXmlDocument againXml;
    CXmlNode& again = *againXml.SetRoot("graphic-document");
    read->WriteXml(&again, nullptr);
    EXPECT_EQ(written, testing_support::XmlText(&again));

    CXmlDocument document;
    // The bounding box, the unknown tag, the comment and the loose words are skipped, and TEXT
    // matches in any case. Having no content-box child removes the one read before, and the bounds
    // come from the unsized element, not from x="5".
    read->ReadXml(parse(document,
                        "<graphic-document><bounding-box x=\"5\"/><paint/>"
                        "<!-- note --><TEXT name=\"Only\"/>words</graphic-document>"),
                  nullptr);
    ASSERT_EQ(1, read->GetCount());
    EXPECT_EQ("Only", read->GetElement(0)->GetName());
    EXPECT_FALSE(read->HasContentBox());
    expectRect(read->GetBounds(), 0, 0, 0, 0);
}

TEST(GraphicContainerTest, FailedReadLeavesTheContainerAsItWas)
{
    TextFactory factory;
    tovu::P<TestContainer> container = TestContainer::create();
    tovu::P<TestElement> kept = box(0, 0, 1, 1);
    container->AddElement(kept);
    container->SetContentBox(ttm::CRect(1, 2, 3, 4));
    CXmlDocument document;
    // The handle tag names a graphic type that no factory can make, so it throws, unlike the
    // unknown tag skipped above. By then a content box and a text have already been read, so
    // neither may reach the container before the whole read succeeds.
    EXPECT_THROW(container->ReadXml(parse(document,
                                          "<g><content-box x=\"9\"/><text/>"
                                          "<handle/></g>"),
                                    nullptr),
                 tovu::CException);
    ASSERT_EQ(1, container->GetCount());
    EXPECT_EQ(kept.get(), container->GetElement(0).get());
    EXPECT_TRUE(kept->HasListener(container.get()));
    expectRect(container->GetBounds(), 1, 2, 3, 4);
}

} // namespace
} // namespace slx
