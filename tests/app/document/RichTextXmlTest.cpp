/*
 * Checks how CRichTextXMLHandler writes a rich text buffer as XML and reads it back. Most tests
 * build a buffer or a document string, pass it through save, load or LoadDocument, and look at the
 * resulting paragraphs, runs and attributes. The written form is also held against xmllint and the
 * toolkit's own handler, and the reader against a hand-written file. Markup that is broken or
 * nested too deeply has to fail the load and leave the buffer empty, while a bad picture costs
 * just that picture and the rest still loads. Some tests swap the toolkit's global log target or
 * assertion handler and put the former one back, because later tests in the process share them.
 */
#include "app/document/CRichTextXMLHandler.h"
#include "app/document/RichTextLayout.h"

#include "app/core/CWXError.h"
#include "app/core/XmlParsing.h"

#include "tests/app/document/DocumentTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextxml.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

namespace slx {
namespace {

// Checks the result with EXPECT and not ASSERT, since ASSERT returns without a value and cannot
// stand in a function that returns a string.
std::string save(wxRichTextBuffer& buffer)
{
    wxMemoryOutputStream out;
    EXPECT_TRUE(CRichTextXMLHandler().DoSaveFile(&buffer, out));
    // Sized to the stream's length beforehand, because CopyTo writes into memory that must already
    // exist. The length is kept apart from the content, so zero bytes would survive too.
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

bool load(wxRichTextBuffer& buffer, const std::string& bytes)
{
    // The stream reads straight from the memory of bytes and takes no copy. A temporary passed by
    // the caller is fine, as it lives until the call has returned.
    wxMemoryInputStream in(bytes.data(), bytes.size());
    return CRichTextXMLHandler().DoLoadFile(&buffer, in);
}

// Starts from an empty attribute, so the flags of the result name just what the callback set. That
// lets a test see whether the reader adds an attribute nobody wrote.
wxRichTextAttr charStyle(const std::function<void(wxRichTextAttr&)>& set)
{
    wxRichTextAttr attr;
    set(attr);
    return attr;
}

void addRun(wxRichTextParagraph* paragraph, const wxString& text, const wxRichTextAttr& attr)
{
    // The run's constructor takes a pointer to a non-const attribute, so the const parameter needs
    // a local copy. The new run then belongs to the paragraph, which deletes it.
    wxRichTextAttr copy = attr;
    paragraph->AppendChild(new wxRichTextPlainText(text, paragraph, &copy));
}

/// Two paragraphs of runs in many styles, with texts the form must protect.
void fill(wxRichTextBuffer& buffer)
{
    auto* first = new wxRichTextParagraph(&buffer);
    wxRichTextAttr centred;
    centred.SetAlignment(wxTEXT_ALIGNMENT_CENTRE);
    // The first number is the left indent and the second the sub-indent; the round trip test looks
    // for the 10 of the second.
    centred.SetLeftIndent(20, 10);
    first->SetAttributes(centred);
    buffer.AppendChild(first);
    // The order of these five runs matters: the round trip test walks the children one after the
    // other and expects bold, italic, size, colour and link.
    addRun(first, "bold", charStyle([](auto& a) { a.SetFontWeight(wxFONTWEIGHT_BOLD); }));
    addRun(first, " italic ", charStyle([](auto& a) { a.SetFontStyle(wxFONTSTYLE_ITALIC); }));
    addRun(first, "big", charStyle([](auto& a) {
               a.SetFontPointSize(24);
               a.SetFontFaceName("Liberation Sans & <Co>");
           }));
    addRun(first, "coloured", charStyle([](auto& a) {
               a.SetTextColour(wxColour(18, 52, 86));
               a.SetBackgroundColour(wxColour(255, 255, 0));
           }));
    // The quotes would end the attribute early, and a plain tab in an attribute is read as a blank
    // by XML rules. Both must be written as references to come back unchanged.
    addRun(first, "link", charStyle([](auto& a) { a.SetURL("http://x.org/?a=1&b=\"2\"\t"); }));

    auto* second = new wxRichTextParagraph(&buffer);
    buffer.AppendChild(second);
    wxRichTextAttr plain;
    // The form puts quotes around a text to protect it, so a text that brings its own quotes shows
    // whether the two kinds are kept apart.
    addRun(second, "\"Live\"", plain);
    addRun(second, "  edge blanks ", plain);
    addRun(second, wxString::FromUTF8("emoji 😀 café <&> ä"), plain);
    // Character 29 is not allowed in XML 1.0, not even as a reference, so it is written as a
    // symbol element. Two in a row produce the empty text element between them that the tests
    // below count on.
    addRun(second, wxString("a") + wxUniChar(29) + wxUniChar(29) + "b", plain);
    addRun(second, "line\n", plain);
    // Appending children by hand does not number their positions. Without this call the ranges
    // would be stale, and reading the text or finding a child by position relies on them.
    buffer.UpdateRanges();
}

// Writes, reads and writes again: the second form must equal the first except for one empty text
// element. Comparing whole strings also catches attributes that the checks on single runs do not
// look at.
TEST(RichTextXmlTest, StyledBufferRoundTripsExactly)
{
    wxRichTextBuffer buffer;
    fill(buffer);
    const std::string written = save(buffer);
    wxRichTextBuffer read;
    ASSERT_TRUE(load(read, written));
    EXPECT_EQ(read.GetText(), buffer.GetText());
    // Between two symbols the form holds an empty text, which reads as an empty run and is
    // not written again; from then on the form stays the same.
    const std::string again = save(read);
    std::string expected = written;
    // The erased piece is 20 characters long: a line break, six blanks and the 13 of the empty
    // element. If the writer stopped producing it, find would return npos and erase would throw,
    // so the test would fail here.
    expected.erase(expected.find("\n      <text></text>"), 20);
    EXPECT_EQ(again, expected);

    const auto* first = dynamic_cast<wxRichTextParagraph*>(read.GetChildAtPosition(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetAttributes().GetAlignment(), wxTEXT_ALIGNMENT_CENTRE);
    EXPECT_EQ(first->GetAttributes().GetLeftSubIndent(), 10);
    wxRichTextObjectList::compatibility_iterator run = first->GetChildren().GetFirst();
    EXPECT_EQ(run->GetData()->GetAttributes().GetFontWeight(), wxFONTWEIGHT_BOLD);
    // The bold run never had a font family, so reading must not make one up from a default font.
    EXPECT_FALSE(run->GetData()->GetAttributes().HasFontFamily());
    run = run->GetNext();
    EXPECT_EQ(run->GetData()->GetAttributes().GetFontStyle(), wxFONTSTYLE_ITALIC);
    run = run->GetNext();
    EXPECT_EQ(run->GetData()->GetAttributes().GetFontSize(), 24);
    EXPECT_EQ(run->GetData()->GetAttributes().GetFontFaceName(), "Liberation Sans & <Co>");
    run = run->GetNext();
    EXPECT_EQ(run->GetData()->GetAttributes().GetBackgroundColour(), wxColour(255, 255, 0));
    run = run->GetNext();
    EXPECT_EQ(run->GetData()->GetAttributes().GetURL(), "http://x.org/?a=1&b=\"2\"\t");
}

// Looks at the bytes themselves, because a writer and a reader that share a mistake would still
// pass a round trip.
TEST(RichTextXmlTest, WrittenFormPassesIndependentReaders)
{
    wxRichTextBuffer buffer;
    fill(buffer);
    const std::string written = save(buffer);
    // Searching backwards from position 0 can match at the very start alone, so the result 0 means
    // that the document begins with this text.
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<richtext version=\"1.0.0.0\"",
                            0),
              0u);
    EXPECT_NE(written.find("<text>a</text>\n      <symbol>29</symbol>\n      <text></text>\n"
                           "      <symbol>29</symbol>\n      <text>b</text>"),
              std::string::npos)
        << written;
    // The outer quotes are the form's protection and stay plain; the quotes belonging to the text
    // are escaped inside them.
    EXPECT_NE(written.find("<text>\"&quot;Live&quot;\"</text>"), std::string::npos);
    // Characters beyond ASCII become decimal references: é is U+00E9, hence 233, and the emoji is
    // U+1F600, hence 128512. The emoji has to be one reference and not a pair of surrogates.
    EXPECT_NE(written.find("caf&#233;"), std::string::npos);
    EXPECT_NE(written.find("&#128512;"), std::string::npos);
    EXPECT_NE(written.find("fontweight=\"92\""), std::string::npos);

    ScratchFolder folder;
    ScratchFolder::write(folder / "text.xml", written);
    // With --noout the tool prints no document, and its exit status tells whether the XML is well
    // formed. A machine without xmllint fails here as well, since the shell then returns a status
    // other than zero.
    EXPECT_EQ(std::system(("xmllint --noout '" + folder / "text.xml" + "'").c_str()), 0);

    // The toolkit's own handler reads this form too and must find the same text.
    wxRichTextBuffer theirs;
    wxRichTextXMLHandler handler;
    wxMemoryInputStream in(written.data(), written.size());
    ASSERT_TRUE(handler.LoadFile(&theirs, in));
    EXPECT_EQ(theirs.GetText(), buffer.GetText());
}

TEST(RichTextXmlTest, HandWrittenFileReadsAsItsAttributesSay)
{
    const std::string golden =
        ScratchFolder::read(std::string(TEST_DATA_DIR) + "/richtext-golden.xml");
    wxRichTextBuffer buffer;
    wxRichTextAttr basic;
    // Set before loading, so that the size of 9 found afterwards shows that reading a document
    // leaves the buffer's basic style in place.
    basic.SetFontPointSize(9);
    buffer.SetBasicStyle(basic);
    ASSERT_TRUE(load(buffer, golden));
    EXPECT_TRUE(buffer.GetPartialParagraph());
    EXPECT_EQ(buffer.GetBasicStyle().GetFontSize(), 9);
    EXPECT_FALSE(buffer.GetAttributes().HasTextColour());
    ASSERT_EQ(buffer.GetChildCount(), 2u);

    const wxRichTextAttr& para = buffer.GetChild(0)->GetAttributes();
    EXPECT_EQ(para.GetAlignment(), wxTEXT_ALIGNMENT_CENTRE);
    EXPECT_EQ(para.GetLeftIndent(), 0);
    EXPECT_EQ(para.GetLeftSubIndent(), 30);
    EXPECT_EQ(para.GetRightIndent(), 5);
    EXPECT_EQ(para.GetParagraphSpacingAfter(), 12);
    EXPECT_EQ(para.GetParagraphSpacingBefore(), 3);
    EXPECT_EQ(para.GetLineSpacing(), 15);
    EXPECT_EQ(para.GetBulletText(), wxString(wxUniChar(8226)));
    EXPECT_EQ(para.GetBulletFont(), "Symbol");
    ASSERT_EQ(para.GetTabs().size(), 3u);
    EXPECT_EQ(para.GetTabs()[1], 250);
    EXPECT_TRUE(para.HasPageBreak());
    EXPECT_EQ(para.GetOutlineLevel(), 2);
    EXPECT_EQ(para.GetParagraphStyleName(), "Heading");

    auto* paragraph = static_cast<wxRichTextParagraph*>(buffer.GetChild(0));
    // The casts and GetChild calls below go up to index 5, so a wrong count has to end the test
    // here before they reach past the children.
    ASSERT_EQ(paragraph->GetChildCount(), 6u);
    const wxRichTextAttr& run = paragraph->GetChild(0)->GetAttributes();
    EXPECT_EQ(static_cast<wxRichTextPlainText*>(paragraph->GetChild(0))->GetText(),
              wxString::FromUTF8(" café & <bar> "));
    EXPECT_EQ(run.GetTextColour(), wxColour(0, 255, 128));
    EXPECT_EQ(run.GetBackgroundColour(), wxColour(255, 0, 0));
    EXPECT_EQ(run.GetFontSize(), 20);
    EXPECT_EQ(run.GetFontStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(run.GetFontWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_TRUE(run.GetFontUnderlined());
    EXPECT_EQ(run.GetFontFaceName(), "Liberation Serif");
    EXPECT_FALSE(run.HasFontFamily());
    EXPECT_EQ(paragraph->GetChild(1)->GetAttributes().GetFontWeight(), wxFONTWEIGHT_LIGHT);

    const wxRichTextAttr& live = paragraph->GetChild(3)->GetAttributes();
    EXPECT_EQ(static_cast<wxRichTextPlainText*>(paragraph->GetChild(3))->GetText(), "\"Live\"");
    EXPECT_FALSE(live.HasFontPointSize()); // 5000 is out of range
    EXPECT_EQ(live.GetURL(), "http://example.org/?a=1&b=2");
    // Surrogate-pair references join; an unpaired one reads as U+FFFD; symbols 0 and a
    // surrogate are dropped, 1 stays.
    EXPECT_EQ(static_cast<wxRichTextPlainText*>(paragraph->GetChild(4))->GetText(),
              wxString::FromUTF8("x😀y\xEF\xBF\xBDz"));
    EXPECT_EQ(static_cast<wxRichTextPlainText*>(paragraph->GetChild(5))->GetText(),
              wxString(wxUniChar(1)));
    const wxString text = buffer.GetText();
    // The buffer's text is searched as a whole, so the word may not turn up in any run of either
    // paragraph.
    EXPECT_EQ(text.Find("hidden"), wxNOT_FOUND);

    const wxRichTextAttr& second = buffer.GetChild(1)->GetAttributes();
    EXPECT_EQ(second.GetBulletText(), "wins");
    EXPECT_EQ(second.GetLeftIndent(), 7);
    EXPECT_EQ(second.GetLeftSubIndent(), 0);
    const wxRichTextAttr& effects =
        static_cast<wxRichTextParagraph*>(buffer.GetChild(1))->GetChild(0)->GetAttributes();
    EXPECT_EQ(effects.GetFontWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_EQ(effects.GetTextEffects(), 1);
}

// One document is cut short, one has another root element, and one is empty. The buffer is filled
// first, so the empty text afterwards proves that a failed load clears the old content and does
// not merely add nothing.
TEST(RichTextXmlTest, UnreadableDocumentsLeaveAnEmptyBuffer)
{
    for (const char* document : {"<richtext><paragraph>", "<other><paragraph/></other>", ""}) {
        SCOPED_TRACE(document);
        wxRichTextBuffer buffer;
        fill(buffer);
        EXPECT_FALSE(load(buffer, document));
        EXPECT_EQ(buffer.GetText(), "");
    }
}

TEST(RichTextXmlTest, ControlCharactersInAttributesAreDropped)
{
    wxRichTextBuffer buffer;
    auto* paragraph = new wxRichTextParagraph(&buffer);
    buffer.AppendChild(paragraph);
    addRun(paragraph, "x", charStyle([](auto& a) {
               // The characters 1 and U+FFFF cannot stand in XML 1.0 and an attribute has no
               // symbol element to hold them, so they go. The line break may be written, but must
               // come back as both characters, not folded into a blank.
               a.SetURL(wxString("a") + wxUniChar(1) + "b\r\n" + wxUniChar(0xFFFF));
           }));
    buffer.UpdateRanges();
    wxRichTextBuffer read;
    ASSERT_TRUE(load(read, save(buffer)));
    EXPECT_EQ(static_cast<wxRichTextParagraph*>(read.GetChild(0))->GetChildCount(), 1u);
    const auto* paragraphRead = static_cast<wxRichTextParagraph*>(read.GetChild(0));
    EXPECT_EQ(paragraphRead->GetChild(0)->GetAttributes().GetURL(), "ab\r\n");
}

/// A buffer holding one picture of `type`, or of a PNG whose header announces `width`.
std::string pictureDocument(wxBitmapType type, unsigned announcedWidth = 0)
{
    // Finding the JPEG handler is taken as the sign that the handlers are registered, so that
    // several calls in one process do not register them again.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxInitAllImageHandlers();
    wxImage image(30, 20);
    image.SetRGB(wxRect(0, 0, 30, 20), 200, 40, 40);
    wxRichTextImageBlock block;
    EXPECT_TRUE(block.MakeImageBlockDefaultQuality(image, type));
    if (announcedWidth) {
        // The data pointer leads into the block's own memory, so the stored picture changes. In a
        // PNG the width follows 8 signature bytes, 4 of length and 4 of chunk type, hence offset
        // 16, highest byte first: 6000000 becomes 00 5B 8D 80. The pixels still belong to a
        // picture 30 wide.
        unsigned char* data = block.GetData();
        for (int i = 0; i < 4; ++i)
            data[16 + i] = static_cast<unsigned char>(announcedWidth >> (24 - 8 * i));
    }
    wxRichTextBuffer buffer;
    auto* paragraph = new wxRichTextParagraph(&buffer);
    buffer.AppendChild(paragraph);
    paragraph->AppendChild(new wxRichTextImage(block, paragraph));
    buffer.UpdateRanges();
    return save(buffer);
}

/// A document with one picture of the toolkit type `type` holding `bytes`, and a text.
std::string rawPictureDocument(int type, const std::string& bytes)
{
    std::string hex;
    // The loop variable is unsigned because a negative char would be widened before formatting: FF
    // would come out as FFFFFFFF and not as two digits.
    for (unsigned char c : bytes)
        hex += wxString::Format("%02X", c).ToStdString();
    // Put together as a string and not through the writer, so the bytes need not form a picture.
    // The text in front lets a test tell a dropped picture, one child left, from a lost document.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<richtext version=\"1.0.0.0\">"
           "<paragraphlayout><paragraph><text>before</text><image imagetype=\""
        + std::to_string(type) + "\"><data>" + hex + "</data></image></paragraph>"
        + "</paragraphlayout></richtext>\n";
}

TEST(RichTextXmlTest, PicturesKeepTheirTypeAndLargeOnesAreLeftOut)
{
    const std::string jpeg = pictureDocument(wxBITMAP_TYPE_JPEG);
    EXPECT_NE(jpeg.find("<image imagetype=\"17\">"), std::string::npos) << jpeg;
    wxRichTextBuffer read;
    ASSERT_TRUE(load(read, jpeg));
    auto* paragraph = static_cast<wxRichTextParagraph*>(read.GetChild(0));
    ASSERT_EQ(paragraph->GetChildCount(), 1u);
    auto* image = dynamic_cast<wxRichTextImage*>(paragraph->GetChild(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetImageBlock().GetImageType(), wxBITMAP_TYPE_JPEG);
    wxImage decoded;
    ASSERT_TRUE(image->GetImageBlock().Load(decoded));
    EXPECT_EQ(decoded.GetSize(), wxSize(30, 20));
    // Saving again must give the same document. As JPEG loses detail, this would hardly hold if
    // reading decoded the picture and writing encoded it anew, so the original bytes have to be
    // kept.
    EXPECT_EQ(save(read), jpeg);

    // 29000 x 20 pixels stay below the limits; 6000000 x 20 do not.
    wxRichTextBuffer fits;
    ASSERT_TRUE(
        load(fits, rawPictureDocument(wxBITMAP_TYPE_PNG, testing_support::FlatPng(29000, 20))));
    // Two children mean that the text and the picture were both kept. The document loaded next
    // comes from pictureDocument, which adds no text, so leaving out its picture gives zero.
    EXPECT_EQ(static_cast<wxRichTextParagraph*>(fits.GetChild(0))->GetChildCount(), 2u);
    wxRichTextBuffer large;
    wxLogNull quiet;
    ASSERT_TRUE(load(large, pictureDocument(wxBITMAP_TYPE_PNG, 6000000)));
    EXPECT_EQ(static_cast<wxRichTextParagraph*>(large.GetChild(0))->GetChildCount(), 0u);
}

TEST(RichTextXmlTest, PicturesInOtherFormsOrWithHugeHeadersAreLeftOutBeforeDecoding)
{
    // Headers that announce far more pixels than the data hold: the decoders would allocate
    // for what the header says.
    std::string tga(18, '\0');
    tga[2] = 2; // true colour, 20000 x 20000 pixels of 24 bits
    // TGA stores the low byte first, so 20 4E is 0x4E20, which is 20000. With 24 bits a pixel the
    // announced picture would need 1.2 billion bytes, while 2000 follow the header.
    tga[12] = '\x20';
    tga[13] = '\x4e';
    tga[14] = '\x20';
    tga[15] = '\x4e';
    tga[16] = 24;
    tga += std::string(2000, '\0');
    // A stray byte before the frame header, which the decoder skips and a naive walk trips on.
    std::string jpeg = "\xff\xd8";
    jpeg += '\x00';
    // The length of 19 is given because the bytes contain zeros, and a string made from the bare
    // literal would end at the first one. The byte before it is appended as a character for the
    // same reason.
    jpeg += std::string(
        "\xff\xc0\x00\x11\x08\x4e\x20\x4e\x20\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 19);
    jpeg += std::string("\xff\xd9", 2);
    const struct
    {
        const char* name;
        int type;
        std::string bytes;
    } cases[] = {
        {"TGA of 20000 x 20000", wxBITMAP_TYPE_TGA, tga},
        {"PNM of 60000 x 60000", wxBITMAP_TYPE_PNM,
         "P6\n60000 60000\n255\n" + std::string(64, 'x')},
        {"JPEG of 20000 x 20000 after a stray byte", wxBITMAP_TYPE_JPEG, jpeg},
        {"PNG without its header", wxBITMAP_TYPE_PNG, "\x89PNG\r\n\x1a\n"},
    };
    // The warning names the document the picture is in.
    auto* log = new wxLogBuffer;
    // SetActiveTarget hands back the former target without deleting it, so it can be restored.
    // This part must come before the wxLogNull below, which would keep the warning from reaching
    // the buffer.
    wxLog* previous = wxLog::SetActiveTarget(log);
    wxRichTextBuffer named;
    CRichTextXMLHandler().LoadDocument(&named, rawPictureDocument(wxBITMAP_TYPE_JPEG, jpeg),
                                       "'text0.xml'");
    const wxString logged = log->GetBuffer();
    // Restoring the former target returns the log buffer, which is deleted here. Its content
    // therefore has to be copied into logged first.
    delete wxLog::SetActiveTarget(previous);
    EXPECT_NE(logged.Find("'text0.xml'"), wxNOT_FOUND) << logged;

    wxLogNull quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxRichTextBuffer buffer;
        ASSERT_TRUE(load(buffer, rawPictureDocument(c.type, c.bytes)));
        EXPECT_EQ(buffer.GetText(), "before");
        EXPECT_EQ(static_cast<wxRichTextParagraph*>(buffer.GetChild(0))->GetChildCount(), 1u);
    }
}

// Global because the toolkit takes a plain function as its assertion handler, and that cannot
// carry a counter of its own.
int g_toolkitAssertions = 0;

// Counts and returns, so the code that raised the assertion goes on. The toolkit's default
// handling could stop the test run or open a dialog.
void countAssertion(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    ++g_toolkitAssertions;
}

TEST(RichTextXmlTest, PicturesWithDamagedDataAreLeftOutAndSaidSo)
{
    const std::string good = pictureDocument(wxBITMAP_TYPE_PNG);
    const size_t open = good.find("<data>");
    ASSERT_NE(open, std::string::npos);
    const size_t data = open + 6;
    // The data of a picture from a sent file: a letter that is no digit in the middle, one
    // digit too few, lower-case digits (read alike).
    std::string letter = good;
    // Replacing a digit keeps the length even, so this case is about the letter alone; erasing one
    // in the next case leaves valid digits but an odd number of them.
    letter[data + 40] = 'i';
    std::string odd = good;
    odd.erase(data + 40, 1);
    std::string lower = good;
    // The range covers just the digits between the tags. Its end is looked up before anything is
    // changed.
    std::transform(lower.begin() + data, lower.begin() + lower.find("</data>"),
                   lower.begin() + data, [](char c) { return std::tolower(c); });
    const struct
    {
        const char* name;
        const std::string& document;
        bool damaged;
    } cases[] = {
        {"a letter", letter, true}, {"odd length", odd, true}, {"lower case", lower, false}};
    const wxAssertHandler_t previous = wxSetAssertHandler(countAssertion);
    g_toolkitAssertions = 0;
    const wxLogNull quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxRichTextBuffer buffer;
        wxString leftOut;
        ASSERT_TRUE(
            CRichTextXMLHandler().LoadDocument(&buffer, c.document, "'text4.xml'", &leftOut));
        auto* paragraph = static_cast<wxRichTextParagraph*>(buffer.GetChild(0));
        ASSERT_EQ(paragraph->GetChildCount(), c.damaged ? 0u : 1u);
        // The picture is 30 x 20, so a readable one counts 600 pixels, and a damaged one counts
        // none.
        EXPECT_EQ(
            CRichTextXMLHandler::PicturePixels(c.document, [] { return wxString("'text4.xml'"); }),
            c.damaged ? 0u : 600u);
        if (!c.damaged) {
            EXPECT_TRUE(leftOut.empty()) << leftOut;
            // The writer puts out upper-case digits, so equality with the first document shows
            // that the lower-case ones were read as the same bytes.
            EXPECT_EQ(save(buffer), good);
            continue;
        }
        EXPECT_NE(leftOut.Find("damaged"), wxNOT_FOUND) << leftOut;
        EXPECT_NE(leftOut.Find("The data of the picture in 'text4.xml' is damaged."), wxNOT_FOUND)
            << leftOut;
    }
    wxSetAssertHandler(previous);
    // The damaged digits must be noticed without tripping a single toolkit assertion in the three
    // loads; a correct result alone would not show that.
    EXPECT_EQ(g_toolkitAssertions, 0);
}

TEST(RichTextXmlTest, PicturesOfATextAreDecodedOnlyByTheProgramsReaders)
{
    // Pictures a decoder that follows their data writes outside of: left out as damaged,
    // before anything lays them out. A good one is laid out and drawn at its size.
    const struct
    {
        const char* name;
        std::string bytes;
        bool damaged;
    } cases[] = {
        {"moves past the picture, rows bottom-up", testing_support::StrayMovesBmp(false), true},
        {"moves past the picture, rows top-down", testing_support::StrayMovesBmp(true), true},
        {"runs within the picture", testing_support::RunLengthBmp(100, 50), false},
    };
    const wxLogNull quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxRichTextBuffer buffer;
        wxString leftOut;
        ASSERT_TRUE(CRichTextXMLHandler().LoadDocument(
            &buffer, rawPictureDocument(wxBITMAP_TYPE_BMP, c.bytes), "'text1.xml'", &leftOut));
        EXPECT_EQ(buffer.GetText(), "before");
        auto* paragraph = static_cast<wxRichTextParagraph*>(buffer.GetChild(0));
        ASSERT_EQ(paragraph->GetChildCount(), c.damaged ? 1u : 2u);
        // Comparing the two truth values checks both directions: a damaged picture must be
        // reported, and a good one must not be.
        EXPECT_EQ(leftOut.Find("damaged") != wxNOT_FOUND, c.damaged) << leftOut;
        wxBitmap canvas(400, 200);
        wxMemoryDC dc(canvas);
        // Layout gives the objects their sizes and positions, so it has to come before drawing.
        // The damaged cases go through both as well, to show that what is left can still be shown.
        LayoutRichText(buffer, dc, 400, 200);
        DrawRichText(buffer, dc, 400, 200);
        if (!c.damaged) {
            auto* picture = dynamic_cast<wxRichTextImage*>(paragraph->GetChild(1));
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->GetImageCache().GetSize(), wxSize(100, 50));
        }
    }
}

TEST(RichTextXmlTest, DocumentsNestedTooDeeplyAreRefusedByName)
{
    // The text element counts as a level too, so the document is depth + 3 levels deep: root,
    // wrappers, paragraph and text. A depth of kMaxXmlDepth - 3 thus lands exactly on the limit.
    const auto nested = [](int depth) {
        std::string text = "<richtext>";
        for (int i = 0; i < depth; ++i)
            text += "<b>";
        text += "<paragraph><text>deep</text></paragraph>";
        for (int i = 0; i < depth; ++i)
            text += "</b>";
        return text + "</richtext>";
    };
    wxRichTextBuffer buffer;
    // The root, the wrappers and the paragraph: exactly the deepest allowed.
    ASSERT_TRUE(load(buffer, nested(kMaxXmlDepth - 3)));
    EXPECT_EQ(buffer.GetText(), "deep");
    // The first depth is one level past the limit and finds an error of one in the comparison;
    // 30000 is far past it.
    for (const int depth : {kMaxXmlDepth - 2, 30000}) {
        SCOPED_TRACE(depth);
        EXPECT_FALSE(load(buffer, nested(depth)));
        EXPECT_EQ(buffer.GetText(), "");
        try {
            // The same refusal reaches callers in two ways: load returns false, while LoadDocument
            // throws an error that must carry the document's name.
            CRichTextXMLHandler().LoadDocument(&buffer, nested(depth), "'text0.xml'");
            ADD_FAILURE() << "no error";
        } catch (const wxutil::CWXError& error) {
            EXPECT_NE(error.GetMessage().Find("'text0.xml'"), wxNOT_FOUND) << error.GetMessage();
        }
    }
}

// Small documents share one parser that is reset between them: a refusal, a document cut
// short or a large document checked on its own parser must not change the next answer.
TEST(RichTextXmlTest, DepthChecksInARowKeepTheirAnswers)
{
    const auto nested = [](int depth, const std::string& filler = std::string()) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<e>";
        text += filler;
        for (int i = 0; i < depth; ++i)
            text += "</e>";
        return text;
    };
    // Three MiB of text, 3 * 1048576 characters, placed inside the innermost element to make a
    // document large without changing its depth.
    const std::string large(size_t(3) << 20, 'x');
    const struct
    {
        std::string document;
        // Documents that are not well formed expect false as well, because the function answers
        // for the depth alone and leaves other errors to the reader.
        bool tooDeep;
    } cases[] = {
        {nested(kMaxXmlDepth + 1), true},
        {nested(kMaxXmlDepth), false},
        {"<a><b></a>", false},
        {nested(kMaxXmlDepth), false},
        {"<a>", false},
        {nested(kMaxXmlDepth + 1, large), true},
        {nested(kMaxXmlDepth, large), false},
        {nested(kMaxXmlDepth + 1), true},
        {"<r a='1' a='2'/>", false},
        {nested(kMaxXmlDepth), false},
    };
    // The order of the cases is part of the test: a refused or broken document is followed by one
    // at or just past the limit, whose answer would change if any state were left over.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(NestsTooDeep(cases[i].document.data(), cases[i].document.size()),
                  cases[i].tooDeep);
    }
}

} // namespace
} // namespace slx
