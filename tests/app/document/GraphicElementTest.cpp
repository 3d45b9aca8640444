// The design element base: type names, XML form, assignment, hit and overlap tests.
#include "app/document/CGraphicElement.h"
#include "tests/app/core/XmlTreeSupport.h"
#include "app/document/GraphicType.h"
#include "app/document/IGraphicListener.h"

#include "app/core/CWXError.h"

#include "tests/app/document/TestElements.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>

#include <functional>
#include <string>

namespace slx {
namespace {

using testing_support::PlainGraphic;
using testing_support::TestElement;

// Pins down what graphic elements have in common whatever their type: codes and names, creation
// through registered factories, the XML form, assignment, and hit and overlap tests. titleElement
// supplies distinctive values for both writing and assigning. readElement goes the other way, from
// XML text to an element with a preset size, so a value missing from the text shows up as
// unchanged. errorText turns a thrown CWXError into its text for exact comparison, and
// CountingListener keeps a running total of change notices that is not reset between checks.
class CountingListener : public tovu::CObject, public IGraphicListener
{
public:
    void OnGraphicChanged(CGraphicBase*) override { ++told; }

    int told = 0;
};

// Catches CWXError alone; another kind of exception passes through and fails the test. A call that
// does not throw gives "no error", which matches none of the expected messages.
std::string errorText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const wxutil::CWXError& error) {
        return error.what();
    }
    return "no error";
}

// Leaves the name for the caller to set. The fractions .5 and .25 are exact in binary, so the
// tests can compare them with plain equality.
tovu::P<TestElement> titleElement()
{
    tovu::P<TestElement> element = TestElement::create(GraphicType::Text);
    element->SetCenter(60.5, 20);
    element->SetSize(100, 12.25);
    element->SetRotation(90);
    element->SetContentId("$title");
    element->SetTag("theme", true);
    // Setting a tag to false on an element that lacks it must leave no trace: the written form
    // lists just the theme tag.
    element->SetTag("unused", false);
    return element;
}

TEST(GraphicElementTest, TypeNamesAndTheirErrors)
{
    // The index in this array is the type code, so the order must follow the codes.
    const char* names[] = {"base",      "paper",         "image",    "text",   "text-circle",
                           "table",     "table-content", "line",     "circle", "handle",
                           "rectangle", "arrow",         "dimension"};
    for (int code = 0; code < 13; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(names[code], GraphicTypeToXml(code));
        // Reading a name ignores case, while writing gives lower case.
        EXPECT_EQ(code, GraphicTypeFromXml(wxString(names[code]).Upper()));
    }
    EXPECT_TRUE(IsGraphicTypeXml("Text-Circle"));
    EXPECT_FALSE(IsGraphicTypeXml("texts"));
    EXPECT_EQ(5, GraphicTypeFromXml("TABLE"));
    // Messages are compared letter for letter, so a change of wording in the code needs the same
    // change here.
    EXPECT_EQ("GraphicTypeToXml. Unknwown type", errorText([] { GraphicTypeToXml(13); }));
    EXPECT_EQ("GraphicTypeToXml. Unknwown type", errorText([] { GraphicTypeToXml(-1); }));
    EXPECT_EQ("GraphicTypeFromXml. Unknwown type:texts",
              errorText([] { GraphicTypeFromXml("texts"); }));

    EXPECT_EQ("Circular Text", GraphicTypeToStr(GraphicType::TextCircle));
    // Display names are separate from XML names and do not throw. The arrow has the XML name
    // "arrow" but no display name, and even a code outside the range gives "Unknown".
    EXPECT_EQ("Unknown", GraphicTypeToStr(GraphicType::Arrow));
    EXPECT_EQ("Unknown", GraphicTypeToStr(99));
    // An element without a name of its own reports the display name of its type.
    EXPECT_EQ("Text", TestElement::create(GraphicType::Text)->GetName());
    EXPECT_EQ("Unknown", TestElement::create(GraphicType::Rectangle)->GetName());
}

TEST(GraphicElementTest, FactoryMakesRegisteredTypesOnly)
{
    const std::string unknown = "CSheetItemFormat.NewInstance unknwown type";
    // Codes 0 and 9 have names but cannot be made, 13 and -1 are out of range, and 3 is the text
    // type, which fails just because nothing is registered for it yet. The last one depends on
    // other tests having cleared their registration.
    for (int code : {0, 9, 13, -1, 3}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(unknown, errorText([code] { CreateGraphicElement(code); }));
    }
    // A type that cannot be made is already refused on registration, with the same message.
    EXPECT_EQ(unknown, errorText([] { SetGraphicElementFactory(9, &TestElement::createText); }));
    SetGraphicElementFactory(GraphicType::Text, &TestElement::createText);
    EXPECT_EQ(GraphicType::Text, CreateGraphicElement(GraphicType::Text)->GetType());
    // Registering null takes the factory away again, both for the check below and for the tests
    // that run later.
    SetGraphicElementFactory(GraphicType::Text, nullptr);
    EXPECT_EQ(unknown, errorText([] { CreateGraphicElement(GraphicType::Text); }));
}

TEST(GraphicElementTest, WritesTheCommonFormInItsOrder)
{
    tovu::P<TestElement> element = titleElement();
    element->setName("Title");
    CXmlDocument nodeXml;
    CXmlNode* node = nodeXml.SetRoot("text");
    element->WriteXml(node, nullptr);
    // The whole text is compared, so the order of attributes and children is part of the form.
    // Whole numbers are written without decimals.
    EXPECT_EQ("<text name=\"Title\" coloured=\"true\" mirror-x=\"false\" mirror-y=\"false\" "
              "rotation=\"90\" visible=\"true\" content-id=\"$title\">"
              "<center x=\"60.5\" y=\"20\"/><size width=\"100\" height=\"12.25\"/>"
              "<tags><theme/></tags></text>",
              testing_support::XmlText(node));

    // An unnamed circle with nearly everything at its default. The empty name is written as it is,
    // not replaced by the display name. The content id and the tags are left out when empty, and
    // "modified" appears here because it is set, unlike above.
    tovu::P<TestElement> plain = TestElement::create(GraphicType::Circle);
    plain->SetModified(true);
    plain->SetFlag(CGraphicBase::kMirrorY, true);
    CXmlDocument plainNodeXml;
    CXmlNode* plainNode = plainNodeXml.SetRoot("circle");
    plain->WriteXml(plainNode, nullptr);
    EXPECT_EQ("<circle name=\"\" coloured=\"true\" mirror-x=\"false\" mirror-y=\"true\" "
              "rotation=\"0\" visible=\"true\" modified=\"true\">"
              "<center x=\"0\" y=\"0\"/><size width=\"0\" height=\"0\"/></circle>",
              testing_support::XmlText(plainNode));

    // Read into a fresh element and written again, the text is the same.
    tovu::P<TestElement> copy = TestElement::create(GraphicType::Circle);
    copy->ReadXml(plainNode, nullptr);
    CXmlDocument againXml;
    CXmlNode* again = againXml.SetRoot("circle");
    copy->WriteXml(again, nullptr);
    EXPECT_EQ(testing_support::XmlText(plainNode), testing_support::XmlText(again));
}

tovu::P<TestElement> readElement(const std::string& xml)
{
    CXmlDocument document;
    EXPECT_TRUE(testing_support::ParseXml(document, wxString::FromUTF8(xml)));
    tovu::P<TestElement> element = TestElement::create(GraphicType::Text);
    element->SetCenter(0, 0);
    // Values that no default would give, so a size that the XML leaves out can be recognised. The
    // document ends with this function, so the element returned must not depend on its nodes.
    element->SetSize(7, 8);
    element->ReadXml(document.GetRoot(), nullptr);
    return element;
}

TEST(GraphicElementTest, ReadingKeepsDefaultsAndTakesBadNumbersAsZero)
{
    tovu::P<TestElement> bare = readElement("<text/>");
    EXPECT_EQ(0, bare->GetCenter().x);
    EXPECT_EQ(8, bare->GetSize().y);
    EXPECT_TRUE(bare->IsColoured());
    EXPECT_TRUE(bare->GetFlag(CGraphicBase::kVisible));
    EXPECT_FALSE(bare->IsModified());
    EXPECT_EQ("", bare->GetContentId());

    // Flags are true for the word "true" in any case, so "yes" gives false. The missing height
    // keeps its 8. Element names ignore case, and the tags b, a, a come out as "a,b": sorted,
    // without repeats, and with the loose text skipped.
    tovu::P<TestElement> read =
        readElement("<text rotation=\"45.7\" visible=\"TRUE\" coloured=\"yes\" mirror-x=\"True\" "
                    "name=\"N\" content-id=\"$items\" modified=\"true\">"
                    "<CENTER x=\"abc\" y=\"3.5\"/><size width=\"2\"/>"
                    "<tags><b/><a/>text<a/></tags></text>");
    EXPECT_DOUBLE_EQ(45.7, read->GetRotation());
    EXPECT_TRUE(read->GetFlag(CGraphicBase::kVisible));
    EXPECT_FALSE(read->IsColoured());
    EXPECT_TRUE(read->GetFlag(CGraphicBase::kMirrorX));
    EXPECT_EQ(0, read->GetCenter().x);
    EXPECT_EQ(3.5, read->GetCenter().y);
    EXPECT_EQ(2, read->GetSize().x);
    EXPECT_EQ(8, read->GetSize().y);
    EXPECT_EQ("N", read->GetName());
    EXPECT_EQ("$items", read->GetContentId());
    EXPECT_TRUE(read->IsModified());
    EXPECT_EQ("a,b", read->GetTagsText());

    EXPECT_EQ(0, readElement("<text rotation=\"abc\"/>")->GetRotation());
}

TEST(GraphicElementTest, AssignCopiesAnElementAndIgnoresOtherGraphics)
{
    tovu::P<TestElement> source = titleElement();
    source->setName("Title");
    source->SetHint("own hint");
    source->SetColoured(false);
    source->SetModified(true);
    source->SetFlag(CGraphicBase::kMirrorX, true);
    source->SetFlag(CGraphicBase::kVisible, false);
    source->SetEditFlags(0x31);

    // Type and tag differ from the source on purpose: the type must survive the assignment, and
    // the old tag must be replaced and not merged.
    tovu::P<TestElement> target = TestElement::create(GraphicType::Table);
    target->SetTag("old", true);
    tovu::P<CountingListener> listener = tovu::adopt(new CountingListener());
    target->AddListener(listener.get());
    target->Assign(*source);
    // One assignment sends four notices. Code that reacts to each of them sees the target partly
    // assigned.
    EXPECT_EQ(4, listener->told);
    EXPECT_EQ(60.5, target->GetCenter().x);
    EXPECT_EQ(12.25, target->GetSize().y);
    EXPECT_EQ(90, target->GetRotation());
    EXPECT_EQ(0x31, target->GetEditFlags());
    EXPECT_EQ("Title", target->GetName());
    EXPECT_FALSE(target->IsColoured());
    EXPECT_TRUE(target->IsModified());
    EXPECT_TRUE(target->GetFlag(CGraphicBase::kMirrorX));
    EXPECT_FALSE(target->GetFlag(CGraphicBase::kVisible));
    EXPECT_EQ("$title", target->GetContentId());
    EXPECT_EQ("theme", target->GetTagsText());
    // The hint is not copied, although the source has one of its own.
    EXPECT_EQ("", target->GetHint());
    EXPECT_EQ(GraphicType::Table, target->GetType());

    // Assigning an element to itself must not lose its tags, as would happen if they were cleared
    // before being copied. It still sends its four notices, which makes 8.
    target->Assign(*target);
    EXPECT_EQ("theme", target->GetTagsText());
    EXPECT_EQ(8, listener->told);
    // A graphic that is not an element is ignored altogether: no notice and no changed field.
    target->Assign(*PlainGraphic::create());
    EXPECT_EQ(8, listener->told);
    EXPECT_EQ("Title", target->GetName());
    // The listener is declared after the target and so is released first. Taking it off keeps the
    // target from holding a pointer to an object that is gone.
    target->RemoveListener(listener.get());
}

TEST(GraphicElementTest, HintPromptsForEmptyEditableElements)
{
    tovu::P<TestElement> element = TestElement::create(GraphicType::Text);
    // The flag alone gives no prompt, as the element also has to be empty. A hint of its own then
    // takes the place of the prompt.
    element->SetEditFlags(CGraphicBase::kDoubleClickEdits);
    EXPECT_EQ("", element->GetHint());
    element->empty = true;
    EXPECT_EQ("Double click to edit", element->GetHint());
    element->SetHint("Mine");
    EXPECT_EQ("Mine", element->GetHint());
}

TEST(GraphicElementTest, HitTestsAreHalfOpenAndOverlapsOnlyForCirclesAndRectangles)
{
    tovu::P<TestElement> box = TestElement::create(GraphicType::Rectangle);
    box->SetCenter(5, 5);
    box->SetSize(10, 4);
    // The box spans x 0 to 10 and y 3 to 7. The left and top edges belong to it, the right and
    // bottom ones do not.
    EXPECT_TRUE(box->HitTest(0, 3));
    EXPECT_FALSE(box->HitTest(10, 3));
    EXPECT_FALSE(box->HitTest(0, 7));

    struct Shape
    {
        int type;
        // The position is the centre, not the corner: a width of 4 at x 8 covers 6 to 10.
        double x, y, width, height;
    };
    struct Case
    {
        Shape a;
        Shape b;
        bool overlaps;
    };
    // A circle takes its diameter from the width, so the height 99 has no effect and the radius is
    // 5: a rectangle from 6 is clear of it and one from 4 is not. Circles of radius 5 and 4 are
    // compared with 9: at distance 8.9 the root of 79.21 + 1 is about 8.96, at 9 the root of 82 is
    // about 9.06. Rectangles sharing just an edge at x 2 stay apart. Type codes 7 and 3, line and
    // text, overlap nothing here, even in the same place.
    const Case cases[] = {
        {{8, 0, 0, 10, 99}, {10, 8, 0, 4, 4}, false},
        {{8, 0, 0, 10, 99}, {10, 6, 0, 4, 4}, true},
        {{10, 6, 0, 4, 4}, {8, 0, 0, 10, 99}, true},
        // Touching circles stay apart: the distance counts 1 under the root.
        {{8, 0, 0, 10, 10}, {8, 8.9, 0, 8, 8}, true},
        {{8, 0, 0, 10, 10}, {8, 9, 0, 8, 8}, false},
        {{10, 0, 0, 4, 4}, {10, 4, 0, 4, 4}, false},
        {{10, 0, 0, 4, 4}, {10, 3.9, 0, 4, 4}, true},
        {{7, 0, 0, 4, 4}, {10, 0, 0, 4, 4}, false},
        {{3, 0, 0, 4, 4}, {3, 0, 0, 4, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.type << "/" << c.b.type << " " << c.b.x);
        tovu::P<TestElement> a = TestElement::create(c.a.type);
        a->SetCenter(c.a.x, c.a.y);
        a->SetSize(c.a.width, c.a.height);
        tovu::P<TestElement> b = TestElement::create(c.b.type);
        b->SetCenter(c.b.x, c.b.y);
        b->SetSize(c.b.width, c.b.height);
        EXPECT_EQ(c.overlaps, a->Overlaps(*b));
        // Asked both ways round, because the result must not depend on which element is the
        // caller.
        EXPECT_EQ(c.overlaps, b->Overlaps(*a));
    }
}

} // namespace
} // namespace slx
