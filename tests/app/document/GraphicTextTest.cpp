// Text elements and texts on a circle: their model, their XML form through a real archive
// and what they paint.
#include "app/document/CGraphicDocument.h"
#include "tests/app/core/XmlTreeSupport.h"
#include "app/document/CGraphicText.h"
#include "app/document/CGraphicTextCircle.h"
#include "app/document/CZipCatalogue.h"
#include "app/document/CZipResources.h"
#include "app/document/CZipWriter.h"
#include "app/document/GraphicElements.h"
#include "app/document/GraphicType.h"

#include "tests/app/document/PaintProbes.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/TestElements.h"
#include "tests/app/paint/PixelProbes.h"

#include "app/core/XmlConversion.h"
#include "app/paint/CPaintInfo.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/zipstrm.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <utility>
#include <memory>

namespace slx {
namespace {

using testing_support::Ink;
using testing_support::kNatural;

// Fixes the defaults used throughout: black at 12 points. The colour matters to the probes below,
// because isDark must find the letters while isRed must miss them.
wxRichTextBuffer makeText(const wxString& lines, const wxColour& colour = *wxBLACK, int points = 12)
{
    return testing_support::MakeText(lines, colour, points);
}

/// A text element of `width` x `height` mm with its top-left corner at (5, 5) mm.
template <class Element>
tovu::P<Element> place(double width, double height, const wxString& text = wxString())
{
    // The size goes first because a resize keeps the centre, not the top-left corner. Placing
    // first and sizing afterwards would leave the corner somewhere other than (5, 5). For a circle
    // the SetSize call also settles the common side length.
    tovu::P<Element> element = Element::Create();
    element->SetSize(width, height);
    element->SetTopLeft(5, 5);
    // Without text the element gets no buffer at all, which is the state IsEmpty reports. An empty
    // buffer is a different state, and tests that need it set one themselves.
    if (!text.empty())
        element->SetRichTextBuffer(makeText(text));
    return element;
}

// At scale 1 one millimetre is about 3.78 pixels, so the default 240 x 240 image covers some 63
// mm. Elements placed at (5, 5) mm with sides up to 50 mm fit in it whole. Painting is also what
// lays the text out and updates the overflow state, so tests read both after calling this.
wxImage paintText(CGraphicElement& element, int mode = PaintModeView, int width = 240,
                  int height = 240, double scale = 1)
{
    return testing_support::PaintElement(element, mode, width, height, scale);
}

// Probes the whole image. Tests that need a part of it call the shared InkOf with a rectangle
// instead.
Ink inkOf(const wxImage& image, const testing_support::PixelTest& test = testing_support::IsInk)
{
    return testing_support::InkOf(image, test);
}

/// Strongly red: the overflow mark.
bool isRed(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 80;
}

/// Dark and not red: black text.
bool isDark(const wxImage& image, int x, int y)
{
    // The red channel alone is enough here. The overflow mark has red above 200, and the editor
    // frames have 191 or, when highlighted, exactly 128, so none of them counts as dark and only
    // letters remain. Raising the limit above 128 would mix the highlighted frame into the text's
    // ink.
    return image.GetRed(x, y) < 128;
}

testing_support::PixelTest isColour(const wxColour& colour)
{
    return testing_support::IsColour(colour);
}

// Returns a marker for an absent buffer, so that a failure can be told from a buffer holding no
// characters. Asking for the buffer counts as using the text: for an element read from an archive,
// later writes come from the buffer and no longer from the stored bytes.
wxString plainText(const CGraphicText& element)
{
    wxRichTextBuffer* buffer = element.GetRichTextBuffer();
    return buffer ? buffer->GetText() : wxString("<none>");
}

TEST(GraphicTextTest, NewElementsAreEmptySelectableAndEditable)
{
    const tovu::P<CGraphicText> text = CGraphicText::Create();
    const tovu::P<CGraphicTextCircle> circle = CGraphicTextCircle::Create();
    EXPECT_EQ(text->GetType(), GraphicType::Text);
    EXPECT_EQ(circle->GetType(), GraphicType::TextCircle);
    // The cast gives both list entries the same pointer type, without which the braced list would
    // have no common element type.
    for (CGraphicText* element : {text.get(), static_cast<CGraphicText*>(circle.get())}) {
        EXPECT_TRUE(element->IsEmpty());
        // Compares the complete set of flags, so an additional default flag, such as the hovered
        // one, would fail here too.
        EXPECT_EQ(element->GetEditFlags(),
                  CGraphicBase::kHitTestable | CGraphicBase::kSelectable
                      | CGraphicBase::kDoubleClickEdits);
        EXPECT_TRUE(element->IsColoured());
        EXPECT_FALSE(element->HasTextOverflow());
    }
    // The factory finds its classes through this registration, so it has to run before elements
    // are created by type. Reading a document needs it as well.
    RegisterGraphicElements();
    EXPECT_EQ(CreateGraphicElement(GraphicType::Text)->GetType(), GraphicType::Text);
    EXPECT_EQ(CreateGraphicElement(GraphicType::TextCircle)->GetType(), GraphicType::TextCircle);
}

// An own hint wins. Without one, the default appears as long as a double click edits the element,
// and an element that cannot be edited that way has an empty hint. Whether a buffer is present
// makes no difference.
TEST(GraphicTextTest, HintDoesNotDependOnTheText)
{
    struct Case
    {
        const char* ownHint;
        bool editable;
        bool withText;
        const char* expected;
    };
    const Case cases[] = {
        {"", true, false, "Double click to edit text"},
        {"", true, true, "Double click to edit text"},
        {"", false, false, ""},
        {"Title here", true, true, "Title here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const tovu::P<CGraphicText> element = CGraphicText::Create();
        element->SetHint(c.ownHint);
        // Clears just the one bit and leaves the element hit-testable and selectable, so the
        // missing hint can be put down to the editing flag alone.
        if (!c.editable)
            element->SetEditFlags(element->GetEditFlags() & ~CGraphicBase::kDoubleClickEdits);
        if (c.withText)
            element->SetRichTextBuffer(wxRichTextBuffer());
        EXPECT_EQ(element->GetHint(), c.expected);
    }
}

// Paragraph ends, line breaks inside a paragraph, tabs and other control characters become one
// space each, so the name fits on a single line. "a", tab, "b", 0x7F, "c", 0x85, "d" gives "a b c
// d".
TEST(GraphicTextTest, NameIsThePlainTextOnOneLine)
{
    struct Case
    {
        wxString paragraph;
        wxString name;
    };
    // The character wxRichText uses for a line break within a paragraph, in contrast to "\n",
    // which separates paragraphs.
    const wxString lineBreak(wxUniChar(0x1D));
    const Case cases[] = {
        {"Best of", "Best of"},
        {"Side A\nSide B", "Side A Side B"},
        {"Side A" + lineBreak + "Side B", "Side A Side B"},
        {"a\tb" + wxString(wxUniChar(0x7F)) + "c" + wxString(wxUniChar(0x85)) + "d", "a b c d"},
        {wxString::FromUTF8("Grüße"), wxString::FromUTF8("Grüße")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tovu::P<CGraphicText> element = CGraphicText::Create();
        // Setting the buffer is what renames the element; no separate call is needed.
        element->SetRichTextBuffer(makeText(c.paragraph));
        EXPECT_EQ(element->GetName(), c.name);
        EXPECT_FALSE(element->IsEmpty());
    }
}

TEST(GraphicTextTest, BufferIsAnOwnCopyWithTheDefaultStyle)
{
    wxRichTextBuffer source = makeText("First");
    const tovu::P<CGraphicText> element = CGraphicText::Create();
    element->SetRichTextBuffer(source);
    // Changes the source after it was handed over. Had the element shared the source's content,
    // "Second" would show up in its text.
    source.AddParagraph("Second");
    EXPECT_EQ(plainText(*element), "First");
    EXPECT_TRUE(element->GetRichTextBuffer()->GetBasicStyle().GetTextColour() == *wxBLACK);

    // Its own buffer handed back is copied before the old one goes.
    element->SetRichTextBuffer(*element->GetRichTextBuffer());
    EXPECT_EQ(plainText(*element), "First");
}

// A name may come from the stored XML or from the text. Clear resets it only when there is a text
// to drop, so clearing an element that is already empty does not lose a name that was read.
TEST(GraphicTextTest, ClearDropsNameOnlyWithTheText)
{
    const tovu::P<CGraphicText> element = CGraphicText::Create();
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("text");
    node.SetAttribute("name", "Kept");
    // With no catalogue there is nowhere to load a text from, so the element gets its name but
    // stays empty.
    element->ReadXml(&node, nullptr);
    element->Clear();
    EXPECT_EQ(element->GetName(), "Kept");

    element->SetRichTextBuffer(makeText("Title"));
    element->Clear();
    EXPECT_TRUE(element->IsEmpty());
    // With its text gone, the element falls back to the name of its type, not to "Kept", which was
    // replaced when the text was set.
    EXPECT_EQ(element->GetName(), GraphicTypeToStr(GraphicType::Text));
}

TEST(GraphicTextTest, AssignTakesTextOnlyFromTextElementsThatHoldOne)
{
    const tovu::P<CGraphicText> target = place<CGraphicText>(40, 20, "Old");

    const tovu::P<CGraphicText> emptySource = place<CGraphicText>(30, 10);
    // The source has no buffer, so the target keeps its own text, yet the geometry is still taken
    // over: the width goes from 40 to 30.
    target->Assign(*emptySource);
    EXPECT_EQ(plainText(*target), "Old");
    EXPECT_DOUBLE_EQ(target->GetSize().x, 30);

    const tovu::P<CGraphicTextCircle> circle = place<CGraphicTextCircle>(30, 30, "Round\nabout");
    // The circle class derives from the text class, so its text is accepted, and the target's name
    // is derived anew from it.
    target->Assign(*circle);
    EXPECT_EQ(plainText(*target), "Round\nabout");
    EXPECT_EQ(target->GetName(), "Round about");

    // Self-assignment must not release the buffer before it has been copied.
    target->Assign(*target);
    EXPECT_EQ(plainText(*target), "Round\nabout");

    // An element of an unrelated class has no text to offer, so the target's text must survive the
    // assignment.
    const tovu::P<CGraphicElement> other = testing_support::TestElement::create(GraphicType::Line);
    target->Assign(*other);
    EXPECT_EQ(plainText(*target), "Round\nabout");
}

// The new size is compared with the old one of 20 x 20. From 30 x 20 the width changed and gives
// 30 x 30; from 20 x 30 the height changed and gives the same. If both changed, as in 10 x 40, the
// width wins. Sides differing by as little as 0.00005 count as equal and are kept as given.
TEST(GraphicTextTest, CircleStaysSquareWithTheChangedSideWinning)
{
    struct Case
    {
        double width;
        double height;
        double expectedWidth;
        double expectedHeight;
    };
    const Case cases[] = {
        {30, 20, 30, 30}, {20, 30, 30, 30}, {25, 25.00005, 25, 25.00005},
        {20, 20, 20, 20}, {10, 40, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const tovu::P<CGraphicTextCircle> circle = CGraphicTextCircle::Create();
        // Sets the known starting size. The outcome of the next call depends on which side differs
        // from it, so without this line the cases would compare against the size of a new element.
        circle->SetSize(20, 20);
        circle->SetSize(c.width, c.height);
        // Holds to within a few units in the last place, so the 0.00005 between the sides of the
        // third case is not lost in the comparison.
        EXPECT_DOUBLE_EQ(circle->GetSize().x, c.expectedWidth);
        EXPECT_DOUBLE_EQ(circle->GetSize().y, c.expectedHeight);
    }
}

/// The elements written as a design into an archive.
std::string writeArchive(CGraphicDocument& document)
{
    // WriteXml stores the texts as entries of their own through the resources, and document.xml is
    // added after that. The texts therefore come before document.xml in the archive, an order that
    // tests indexing the entries rely on.
    return testing_support::WriteArchive([&](CZipWriter& zip) {
        CXmlDocument xml;
        xml.SetRoot("document");
        document.WriteXml(xml.GetRoot(), CZipResources::Create(zip).get());
        std::string text;
        EXPECT_TRUE(xml.Write(2, text));
        zip.AddEntry("document.xml", text);
    });
}

/// The names and contents of an archive's entries, in order: two writes of one design
/// differ only in the entries' time stamps.
std::vector<std::pair<std::string, std::string>> entriesOf(const std::string& bytes)
{
    std::vector<std::pair<std::string, std::string>> entries;
    wxMemoryInputStream memory(bytes.data(), bytes.size());
    wxZipInputStream zip(memory, wxConvUTF8);
    // GetNextEntry hands over ownership of the entry and returns null after the last one, which
    // ends the loop. Read then stops at the end of the current entry, so the data of neighbouring
    // entries does not mix.
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        wxMemoryOutputStream data;
        zip.Read(data);
        std::string content(data.GetLength(), '\0');
        data.CopyTo(content.data(), content.size());
        entries.emplace_back(entry->GetName().utf8_string(), content);
    }
    return entries;
}

/// Reads the design of an archive into `document`.
void readArchive(const std::string& bytes, CGraphicDocument& document)
{
    // The streams live on the stack and end with this function. What the document needs from an
    // attachment later must therefore have been taken out of the archive when ReadXml returns.
    wxMemoryInputStream memory(bytes.data(), bytes.size());
    wxZipInputStream zip(memory, wxConvUTF8);
    const tovu::P<CZipCatalogue> catalogue = CZipCatalogue::Create(zip);
    std::string xmlBytes;
    // A failed ASSERT leaves this helper but not the calling test, which goes on with an unread
    // document. Callers therefore check the element count or the element itself before relying on
    // it.
    ASSERT_TRUE(catalogue->ReadEntry(*catalogue->FindEntry("document.xml"), xmlBytes));
    CXmlDocument xml;
    testing_support::ParseXml(xml, xmlBytes);
    ASSERT_TRUE(xml.IsOk());
    document.ReadXml(xml.GetRoot(), catalogue.get());
}

// Covers a text, a turned and mirrored circle and an element without text. Writing the document
// that was read must give the same entries, with the same names and contents, as the first write.
TEST(GraphicTextTest, XmlFormRoundTripsThroughAnArchive)
{
    RegisterGraphicElements();
    const tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    const tovu::P<CGraphicText> text = place<CGraphicText>(40, 20, "Best of\nLive");
    text->SetContentId("title");
    const tovu::P<CGraphicTextCircle> circle = place<CGraphicTextCircle>(50, 50, "Around");
    circle->SetRotation(90);
    circle->SetFlag(CGraphicBase::kMirrorY, true);
    document->AddElement(text);
    document->AddElement(circle);
    // Has no buffer, so it checks that an element without a text comes back empty and not with an
    // empty buffer.
    document->AddElement(place<CGraphicText>(10, 10));
    const std::string first = writeArchive(*document);

    const tovu::P<CGraphicDocument> read = CGraphicDocument::Create();
    readArchive(first, *read);
    ASSERT_EQ(read->GetCount(), 3);
    // Elements come back in the order they were added, so the index identifies them. The casts
    // check that the reader created the right class for each stored type.
    const auto* readText = dynamic_cast<CGraphicText*>(read->GetElement(0).get());
    const auto* readCircle = dynamic_cast<CGraphicTextCircle*>(read->GetElement(1).get());
    const auto* readEmpty = dynamic_cast<CGraphicText*>(read->GetElement(2).get());
    ASSERT_TRUE(readText && readCircle && readEmpty);
    EXPECT_EQ(plainText(*readText), "Best of\nLive");
    EXPECT_EQ(readText->GetName(), "Best of Live");
    EXPECT_EQ(readText->GetContentId(), "title");
    // A text just read has not been laid out. The buffer stays dirty until the first paint.
    EXPECT_TRUE(readText->GetRichTextBuffer()->IsDirty());
    EXPECT_EQ(plainText(*readCircle), "Around");
    EXPECT_EQ(readCircle->GetRotation(), 90);
    EXPECT_TRUE(readCircle->GetFlag(CGraphicBase::kMirrorY));
    EXPECT_TRUE(readEmpty->IsEmpty());
    EXPECT_EQ(entriesOf(writeArchive(*read)), entriesOf(first));
}

// Until its buffer is asked for, a text that was read is written back byte for byte. This keeps
// content the program itself would not produce.
TEST(GraphicTextTest, TextsReadAreSavedAsStoredUntilUsed)
{
    RegisterGraphicElements();
    const tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    document->AddElement(place<CGraphicText>(40, 20, "Kept"));
    // The text as another writer may have stored it: the program writes no comment.
    wxMemoryOutputStream memory;
    {
        // Builds a second archive from the first one's entries. The inner block ends the zip
        // stream before its bytes are copied out of memory, and Close has to come first because it
        // writes the archive's directory.
        wxZipOutputStream zip(memory, -1, wxConvUTF8);
        // The bindings are copies, so the comment can be appended to the content in place. It
        // marks the text's entry: the marker survives if the stored bytes are passed on and
        // disappears if the text is serialised again.
        for (auto [name, content] : entriesOf(writeArchive(*document))) {
            if (name != "document.xml")
                content += "<!-- kept -->";
            EXPECT_TRUE(zip.PutNextEntry(name));
            zip.Write(content.data(), content.size());
        }
        EXPECT_TRUE(zip.Close());
    }
    std::string stored(memory.GetLength(), '\0');
    memory.CopyTo(stored.data(), stored.size());

    const tovu::P<CGraphicDocument> read = CGraphicDocument::Create();
    readArchive(stored, *read);
    auto* text = dynamic_cast<CGraphicText*>(read->GetElement(0).get());
    ASSERT_TRUE(text);
    // Asking whether the element is empty must not count as using the text, or the comparison on
    // the next line would find the comment gone.
    EXPECT_FALSE(text->IsEmpty());
    EXPECT_EQ(entriesOf(writeArchive(*read)), entriesOf(stored));
    // Once used, the text is written from its buffer.
    EXPECT_EQ(plainText(*text), "Kept");
    const auto used = entriesOf(writeArchive(*read));
    // One entry for the text and one for document.xml. The text's comes first, so index 0 below is
    // the one that carried the comment.
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[0].second.find("<!-- kept -->"), std::string::npos);
}

// Reading replaces what the element held. If the text cannot be found, whether for lack of a
// catalogue or of the named entry, the old text goes and the element is empty; it does not fail.
TEST(GraphicTextTest, ReadingWithoutAttachmentLeavesTheElementEmpty)
{
    CXmlDocument xml;
    xml.SetRoot("text");
    CXmlNode* size = AppendXmlChild(xml.GetRoot(), "size");
    SetXmlDouble(size, "width", 30);
    SetXmlDouble(size, "height", 20);

    // A text-circle stored with unequal sides keeps them until its next SetSize.
    const tovu::P<CGraphicTextCircle> circle = place<CGraphicTextCircle>(50, 50, "Held");
    circle->ReadXml(xml.GetRoot(), nullptr);
    EXPECT_TRUE(circle->IsEmpty());
    EXPECT_DOUBLE_EQ(circle->GetSize().x, 30);
    EXPECT_DOUBLE_EQ(circle->GetSize().y, 20);

    // An archive without the named entry.
    CXmlNode* attachment = AppendXmlChild(xml.GetRoot(), "attachment-richtextbuffer");
    // Names an entry that the archive built below does not contain; its single entry is called
    // other.xml.
    SetXmlString(attachment, "name", "text9.xml");
    wxMemoryOutputStream out;
    {
        wxZipOutputStream zip(out, -1, wxConvUTF8);
        EXPECT_TRUE(zip.PutNextEntry("other.xml"));
        EXPECT_TRUE(zip.Close());
    }
    std::string archive(out.GetLength(), '\0');
    out.CopyTo(archive.data(), archive.size());
    wxMemoryInputStream in(archive.data(), archive.size());
    wxZipInputStream zip(in, wxConvUTF8);
    const tovu::P<CZipCatalogue> catalogue = CZipCatalogue::Create(zip);
    const tovu::P<CGraphicText> text = place<CGraphicText>(40, 20, "Held");
    // The same node now has an attachment and a catalogue, so the lookup itself is what comes up
    // empty, unlike the circle's case above.
    text->ReadXml(xml.GetRoot(), catalogue.get());
    EXPECT_TRUE(text->IsEmpty());
}

TEST(GraphicTextTest, TextLiesInsideTheElementAndWrapsAtItsWidth)
{
    // 40 x 20 mm from (5, 5) mm: about (19, 19) to (170, 94) pixels.
    const tovu::P<CGraphicText> element =
        place<CGraphicText>(40, 20, "Wrapped words of a rather long title");
    // The limits below allow about a pixel of smoothing around the edges. The right edge, for
    // example, is at 45 mm x 3.78, or about 170 pixels, and the limit is 171.
    const Ink ink = inkOf(paintText(*element));
    ASSERT_GT(ink.count, 100);
    EXPECT_GE(ink.box.GetLeft(), 18);
    EXPECT_GE(ink.box.GetTop(), 18);
    EXPECT_LE(ink.box.GetRight(), 171);
    EXPECT_LE(ink.box.GetBottom(), 95);
    // More than one line: the text wrapped instead of running out to the right.
    EXPECT_GT(ink.box.GetHeight(), 25);
    EXPECT_FALSE(element->HasTextOverflow());
    // Painting laid the text out, which clears the dirty mark.
    EXPECT_FALSE(element->GetRichTextBuffer()->IsDirty());

    // Twice the zoom: the same text twice as large.
    const Ink zoomed = inkOf(paintText(*element, PaintModeView, 480, 480, 2));
    // Glyph sizes and positions are rounded to pixels at each zoom, hence the tolerance of 6
    // pixels.
    EXPECT_NEAR(zoomed.box.GetWidth(), 2 * ink.box.GetWidth(), 6);
    EXPECT_NEAR(zoomed.box.GetHeight(), 2 * ink.box.GetHeight(), 6);
}

// The text fills a small part of the element's top-left quarter, so the side on which its ink lies
// shows how the element was transformed. mirror-x swaps top and bottom, and mirror-y swaps left
// and right.
TEST(GraphicTextTest, MirroringAndTurningMoveTheInkAcrossTheCentre)
{
    struct Case
    {
        bool mirrorX;
        bool mirrorY;
        double rotation;
        bool right;
        bool low;
    };
    const Case cases[] = {
        {false, false, 0, false, false},
        {false, true, 0, true, false},
        {true, false, 0, false, true},
        {true, true, 0, true, true},
        // Clockwise: the top-left corner turns to the top-right.
        {false, false, 90, true, false},
        {false, false, -90, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mirror-x " << c.mirrorX << ", mirror-y " << c.mirrorY
                                        << ", rotation " << c.rotation);
        // One short line in the top-left corner of a 50 x 40 mm element.
        const tovu::P<CGraphicText> element = place<CGraphicText>(50, 40, "Top left");
        element->SetFlag(CGraphicBase::kMirrorX, c.mirrorX);
        element->SetFlag(CGraphicBase::kMirrorY, c.mirrorY);
        element->SetRotation(c.rotation);
        const Ink ink = inkOf(paintText(*element));
        ASSERT_GT(ink.count, 50);
        // The corner at (5, 5) mm plus half of 50 x 40 mm gives a centre of (30, 25) mm. Turning
        // and mirroring leave this point in place, so it separates the sides in every case.
        const double centreX = 30 * kNatural;
        const double centreY = 25 * kNatural;
        EXPECT_EQ(ink.x > centreX, c.right) << ink.x;
        EXPECT_EQ(ink.y > centreY, c.low) << ink.y;
        // A turned line stands upright.
        EXPECT_EQ(ink.box.GetHeight() > ink.box.GetWidth(), c.rotation != 0);
    }
}

TEST(GraphicTextTest, UncolouredTextIsGrey)
{
    const tovu::P<CGraphicText> element = place<CGraphicText>(40, 20);
    element->SetRichTextBuffer(makeText("Red text", wxColour(255, 0, 0), 20));
    // Shows first that the text is painted red when coloured. Without this, finding no red below
    // would prove nothing.
    EXPECT_GT(inkOf(paintText(*element), isRed).count, 20);

    element->SetColoured(false);
    const wxImage grey = paintText(*element);
    EXPECT_EQ(inkOf(grey, isRed).count, 0);
    EXPECT_GT(inkOf(grey).count, 20);
    // In a grey pixel red and blue are equal, up to a rounding difference of 2. Red ink would
    // differ by up to 255.
    const Ink coloured = inkOf(grey, [](const wxImage& image, int x, int y) {
        return std::abs(image.GetRed(x, y) - image.GetBlue(x, y)) > 2;
    });
    EXPECT_EQ(coloured.count, 0);
}

// Two runs share a face and size and differ in weight alone. If a font were reused without regard
// to weight, both lines would carry about the same ink and the ratio at the end would be near 1.
TEST(GraphicTextTest, BoldAndPlainRunsOfOneFaceKeepTheirWeights)
{
    // Capitals only, so the two lines' ink is split by the middle of their joint box.
    wxRichTextBuffer text = makeText("WEIGHT\nWEIGHT", *wxBLACK, 14);
    wxRichTextAttr bold;
    bold.SetFontWeight(wxFONTWEIGHT_BOLD);
    // The six letters of the first line are at positions 0 to 5 and its paragraph end is at 6, so
    // the second line, starting at 7, stays plain.
    text.SetStyle(wxRichTextRange(0, 6), bold);
    const tovu::P<CGraphicText> element = place<CGraphicText>(50, 30);
    element->SetRichTextBuffer(text);
    const wxImage image = paintText(*element);
    const wxRect box = inkOf(image).box;
    ASSERT_GT(box.height, 10);
    // Splits the box into two areas that share no row. With y = 19 and height = 40 the middle is
    // 39: the upper area has rows 19 to 38 and the lower one rows 39 to 58. GetBottom is the last
    // row inside the box, hence the + 1 below.
    const int middle = box.y + box.height / 2;
    const int upper = testing_support::InkOf(image, testing_support::IsInk,
                                             wxRect(box.x, box.y, box.width, middle - box.y))
                          .count;
    const int lower =
        testing_support::InkOf(image, testing_support::IsInk,
                               wxRect(box.x, middle, box.width, box.GetBottom() - middle + 1))
            .count;
    EXPECT_GT(lower, 50);
    EXPECT_LT(lower, 0.85 * upper);
}

// Widths that leave no room for a layout must be skipped, including negative ones and NaN, for
// which ordinary comparisons are false. 0.2 mm is about 0.76 pixels.
TEST(GraphicTextTest, DegenerateWidthsDrawNoTextAndDoNotFail)
{
    struct Case
    {
        double width;
        bool laidOut;
    };
    const Case cases[] = {
        {0.2, false}, // narrower than one pixel
        {0, false},    {-30, false}, {std::nan(""), false},
        {1e300, true}, // the layout width saturates; the text starts far off the device
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        tovu::P<CGraphicText> element = CGraphicText::Create();
        element->SetRichTextBuffer(makeText("Title"));
        element->SetSize(c.width, 20);
        // Set by the centre, so the huge element extends equally to both sides and its left edge,
        // where the text starts, is far outside the image.
        element->SetCenter(20, 20);
        EXPECT_EQ(inkOf(paintText(*element)).count, 0);
        // The dirty mark tells the two reasons for an empty image apart: it stays if the layout
        // was skipped and is cleared if the text was laid out but lies out of view.
        EXPECT_EQ(element->GetRichTextBuffer()->IsDirty(), !c.laidOut);
        EXPECT_FALSE(element->HasTextOverflow());
    }
}

TEST(GraphicTextTest, OverflowMarkShowsInEditorsUntilTheTextFits)
{
    const tovu::P<CGraphicText> element =
        place<CGraphicText>(40, 6, "One line\nand another\nand a third");
    EXPECT_EQ(inkOf(paintText(*element, PaintModeView), isRed).count, 0);
    // The overflow is found during painting in a plain view too; that mode just does not draw the
    // mark.
    EXPECT_TRUE(element->HasTextOverflow());

    // A red line of two pixels along the lower edge, y = 11 mm or some 41 pixels.
    const wxImage editor = paintText(*element, PaintModeEditor);
    const Ink mark = inkOf(editor, isRed);
    // The element is 40 mm or about 151 pixels wide, so two rows give some 302 red pixels. The
    // limit of 280 leaves room for rounding but rejects a line one pixel thick.
    EXPECT_GT(mark.count, 2 * 140);
    EXPECT_GE(mark.box.GetTop(), 11 * kNatural - 2);
    EXPECT_LE(mark.box.GetBottom(), 11 * kNatural + 2);

    element->SetSize(40, 40);
    // Resizing makes the layout stale. The overflow state follows with the next paint, so it is
    // checked after one.
    EXPECT_TRUE(element->GetRichTextBuffer()->IsDirty());
    EXPECT_EQ(inkOf(paintText(*element, PaintModeEditor), isRed).count, 0);
    EXPECT_FALSE(element->HasTextOverflow());
}

TEST(GraphicTextTest, OverflowMarkFollowsTheTextsLowerEdge)
{
    // The element's centre is at (25, 25) mm; its text begins at the turned top edge and the
    // mark lies on the opposite side. The first line holds most of the ink that the frame
    // shows, whatever part of the third line shows below it.
    struct Case
    {
        double rotation;
        bool mirrorX;
        bool mirrorY;
        int textSide; ///< -1 left of the centre, 1 right of it
    };
    // Mirroring applies after turning, along the axes of the page. At 90 degrees the top edge
    // points right; mirror-y then moves it to the left, while mirror-x swaps top and bottom and
    // leaves the side as it is.
    const Case cases[] = {
        {90, false, false, 1}, {90, false, true, -1}, {90, true, false, 1},
        {90, true, true, -1},  {-90, false, true, 1},
    };
    const double centre = 25 * kNatural;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " degrees, mirror-x " << c.mirrorX
                                        << ", mirror-y " << c.mirrorY);
        const tovu::P<CGraphicText> element =
            place<CGraphicText>(40, 40, "MMMMMMMM\nLine\nLine\nLine\nLine\nLine\nLine\nLine\nLine");
        // Shrinks the element about its centre, which stays at (25, 25) mm. Placed as 40 x 12 mm
        // from the start, it would have its centre at y = 11 mm, and once turned upright it would
        // reach 9 mm above the image.
        element->SetSize(40, 12);
        element->SetRotation(c.rotation);
        element->SetFlag(CGraphicBase::kMirrorX, c.mirrorX);
        element->SetFlag(CGraphicBase::kMirrorY, c.mirrorY);
        const wxImage image = paintText(*element, PaintModeEditor);
        ASSERT_TRUE(element->HasTextOverflow());
        const Ink mark = inkOf(image, isRed);
        const Ink text = inkOf(image, isDark);
        ASSERT_GT(mark.count, 40);
        ASSERT_GT(text.count, 40);
        EXPECT_EQ(text.x > centre ? 1 : -1, c.textSide) << text.x;
        EXPECT_EQ(mark.x > centre ? 1 : -1, -c.textSide) << mark.x;
    }
}

// An element without a buffer is framed and prompts for input in the editors. One with an empty
// buffer counts as having a text, so it gets no prompt, and a frame only while hovered. Outside
// the editors nothing is drawn, not even when hovered.
TEST(GraphicTextTest, EditorsFrameAndPromptOnEmptyAndHighlightedElementsOnly)
{
    const wxColour frame(191, 191, 191);
    const wxColour highlighted(128, 128, 128);
    struct Case
    {
        const char* name;
        int mode;
        bool withText;
        bool hovered;
        wxColour colour;
        bool framed;
        bool prompt;
    };
    const Case cases[] = {
        {"empty in the editor", PaintModeEditor, false, false, frame, true, true},
        {"empty in the theme editor", PaintModeEditorAlternate, false, false, frame, true, true},
        {"empty, hovered", PaintModeEditor, false, true, highlighted, true, true},
        {"empty buffer", PaintModeEditor, true, false, frame, false, false},
        {"empty buffer, hovered", PaintModeEditor, true, true, highlighted, true, false},
        {"plain view", PaintModeView, false, true, highlighted, false, false},
        {"print preview", PaintModePrintPreview, false, false, frame, false, false},
        {"printout", PaintModePrintedPage, false, false, frame, false, false},
        {"table control", PaintModeTableControl, false, false, frame, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A circle has the same rectangular frame and centred prompt as a plain text, so both
        // classes share the expected numbers.
        for (const bool circular : {false, true}) {
            const tovu::P<CGraphicText> element = circular
                ? tovu::P<CGraphicText>(place<CGraphicTextCircle>(40, 40))
                : place<CGraphicText>(40, 40);
            if (c.withText)
                element->SetRichTextBuffer(wxRichTextBuffer());
            if (c.hovered)
                element->SetEditFlags(element->GetEditFlags() | CGraphicBase::kHovered);
            const wxImage image = paintText(*element, c.mode);
            // A rectangle of 40 mm sides: four edges of about 152 pixels.
            const int expected = c.framed ? 4 * 150 : 0;
            // Counts pixels of exactly the expected frame colour, so a frame in the other grey
            // fails as well. The tolerance covers corners and rounding; where no frame is
            // expected, the count must be exactly 0.
            EXPECT_NEAR(inkOf(image, isColour(c.colour)).count, expected, c.framed ? 20 : 0)
                << circular;
            if (!c.framed) {
                EXPECT_EQ(inkOf(image).count, 0) << circular;
            }
            // The dark letters of "Double click to edit!" centred in the element.
            const Ink prompt = inkOf(image, isDark);
            EXPECT_EQ(prompt.count > 50, c.prompt) << circular << " " << prompt.count;
            if (c.prompt) {
                const double centre = 25 * kNatural;
                EXPECT_NEAR(prompt.x, centre, 3) << circular;
                EXPECT_NEAR(prompt.y, centre, 3) << circular;
                EXPECT_GT(prompt.box.width, 60) << circular;
                EXPECT_LT(prompt.box.width, 150) << circular;
            }
        }
    }
}

/// The ink of a one-letter text on a 40 mm circle at `rotation` degrees.
Ink circleInk(double rotation, bool mirrorY = false, const wxString& text = "W")
{
    const tovu::P<CGraphicTextCircle> circle = place<CGraphicTextCircle>(40, 40);
    circle->SetRichTextBuffer(makeText(text));
    circle->SetRotation(rotation);
    circle->SetFlag(CGraphicBase::kMirrorY, mirrorY);
    return inkOf(paintText(*circle));
}

TEST(GraphicTextTest, CircleTextStartsWhereTheRotationPoints)
{
    // Centre (25, 25) mm, radius 20 mm: about (94.5, 94.5) and 75 pixels.
    const double centre = 25 * kNatural;
    const double radius = 20 * kNatural;
    struct Case
    {
        double rotation;
        double dx;
        double dy;
    };
    // dx and dy give the direction from the centre in units of the radius. As y grows downwards,
    // (0, -1) is the top. At 90 degrees the ink is expected near (94.5 + 75.6, 94.5), the
    // rightmost point.
    const Case cases[] = {
        {0, 0, -1},
        {90, 1, 0},
        {-90, -1, 0},
        {180, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        const Ink ink = circleInk(c.rotation);
        ASSERT_GT(ink.count, 20);
        // Inside the circle, near the rim in the expected direction.
        EXPECT_NEAR(ink.x, centre + c.dx * radius, 18);
        EXPECT_NEAR(ink.y, centre + c.dy * radius, 18);
        EXPECT_LT(std::hypot(ink.x - centre, ink.y - centre), radius);
    }
}

TEST(GraphicTextTest, CircleTextRunsClockwiseAndMirroredCounterClockwise)
{
    // A run of letters from the top: clockwise it ends right of the top, mirrored left.
    const double centre = 25 * kNatural;
    // Six wide letters shift the ink's middle clearly sideways, whereas a single one would stay
    // near the top. The limit of 15 pixels keeps a run centred on the top from passing.
    const Ink clockwise = circleInk(0, false, "WWWWWW");
    const Ink mirrored = circleInk(0, true, "WWWWWW");
    ASSERT_GT(clockwise.count, 50);
    ASSERT_GT(mirrored.count, 50);
    EXPECT_GT(clockwise.x, centre + 15);
    EXPECT_LT(mirrored.x, centre - 15);
    EXPECT_LT(clockwise.y, centre);
    EXPECT_LT(mirrored.y, centre);
}

TEST(GraphicTextTest, LongCircleTextSpiralsInward)
{
    const double centre = 25 * kNatural;
    const double radius = 20 * kNatural;
    const Ink once = circleInk(0, false, wxString('W', 20));
    // The rim is about 475 pixels long. 120 letters would fit into one turn only if each were
    // under 4 pixels wide, so the text has to go on in further turns.
    const Ink spiral = circleInk(0, false, wxString('W', 120));
    // Whatever is drawn lies inside the circle; a longer text reaches closer to the centre.
    for (const Ink& ink : {once, spiral}) {
        EXPECT_GE(ink.box.GetLeft(), centre - radius - 2);
        EXPECT_LE(ink.box.GetRight(), centre + radius + 2);
    }
    // Six times as many letters must leave more than twice the ink. That fails if drawing stops
    // after the first turn or if later turns cover the first.
    EXPECT_GT(spiral.count, once.count * 2);
}

TEST(GraphicTextTest, TinyCircleDrawsNothing)
{
    // 0.3 mm: a diameter of one pixel and a radius of none.
    const tovu::P<CGraphicTextCircle> circle = place<CGraphicTextCircle>(0.3, 0.3, "Text");
    EXPECT_EQ(inkOf(paintText(*circle)).count, 0);
}

} // namespace
} // namespace slx
