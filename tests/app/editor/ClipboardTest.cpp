// The clipboard against an independent X client (xclip): what other programs see of a copy,
// what the program reads of theirs, and clipboard data of the own format that are malformed.
#include "app/editor/clipboard/CClipboard.h"
#include "app/editor/clipboard/CDataObjectGraphicDocument.h"

#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/PaintProbes.h"
#include "tests/app/document/TestElements.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicText.h"
#include "app/document/CGraphicTextCircle.h"
#include "app/document/GraphicElements.h"
#include "app/document/GraphicType.h"
#include "app/core/CWXError.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/document/CZipCatalogue.h"

#include "framework/core/CException.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/utils.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::EncodePicture;
using testing_support::MakeText;

// The X target name under which xclip has to ask for the program's own format; it must match the
// name the program registers, letter for letter.
const std::string kFormat = "tormelin.slx.graphic-document";

// Gives an empty string when the file cannot be opened, so a missing file shows up as a failed
// comparison in the caller.
std::string ReadBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& file, const std::string& bytes)
{
    // The temporary stream is flushed and closed at the end of this statement, so a command
    // started next reads the complete file.
    std::ofstream(file, std::ios::binary) << bytes;
}

// Empty lines are kept, carriage returns are dropped wherever they stand, and a last line without
// a line break still counts: "a\r\nb" gives "a" and "b".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Each channel follows a different slope, so swapped channels, mirrored rows or a shifted picture
// change the bytes. Values wrap at 256: at x = 39 red is 273 - 256 = 17. No mask or alpha is set.
wxImage GradientPicture(int width, int height)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 7), static_cast<unsigned char>(y * 5),
                         static_cast<unsigned char>((x + y) * 3));
    return image;
}

tovu::P<CGraphicText> Text(const wxString& lines, double x)
{
    auto text = CGraphicText::Create();
    text->SetTopLeft(x, 10);
    text->SetSize(40, 20);
    text->SetRichTextBuffer(MakeText(lines));
    return text;
}

tovu::P<CGraphicImage> Image(const wxImage& picture, double x)
{
    return CGraphicImage::Create(ttm::CRect(x, 40, 30, 20), wxBitmap(picture));
}

// Yields an empty string both for an element of another kind and for a text without a buffer, so a
// comparison fails instead of crashing.
wxString PlainText(const CGraphicElement& element)
{
    const auto* text = dynamic_cast<const CGraphicText*>(&element);
    return text && text->GetRichTextBuffer() ? text->GetRichTextBuffer()->GetText() : wxString();
}

// Matches whole names only; a target that merely contains the wanted name does not count.
bool Lists(const std::vector<std::string>& targets, const std::string& target)
{
    return std::find(targets.begin(), targets.end(), target) != targets.end();
}

class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterGraphicElements();
        // Without the handlers wxImage could read little more than BMP, and the PNG and JPEG cases
        // would fail for the wrong reason.
        wxInitAllImageHandlers();
    }

    /// Puts the document on the clipboard as the editor's copy does.
    void Put(CGraphicDocument& document)
    {
        // The caller opens the clipboard and PutGraphicDocument closes it again, which the check
        // after the call pins down.
        ASSERT_TRUE(wxTheClipboard->Open());
        CClipboard::Get()->PutGraphicDocument(document);
        EXPECT_FALSE(wxTheClipboard->IsOpened());
    }

    /// Leaves the clipboard without owner: takes the selection and drops it.
    void Empty()
    {
        ASSERT_TRUE(wxTheClipboard->Open());
        // The clipboard takes ownership of the data object, so it is not deleted here. Claiming
        // the selection first matters, because clearing can only give up what this program owns.
        wxTheClipboard->SetData(new wxCustomDataObject(wxDataFormat("x-placeholder")));
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }

    /// The targets the clipboard's owner offers, as another program sees them.
    std::vector<std::string> Targets()
    {
        const std::string out = scratch / "targets";
        // Only recorded as a failure, not fatal, because a function with a return value cannot use
        // the fatal assertions; the caller then gets whatever the file holds.
        EXPECT_EQ(testsupport::Shell("xclip -selection clipboard -t TARGETS -o > " + out), 0);
        return Lines(ReadBytes(out));
    }

    /// What another program pastes of `target`.
    std::string Paste(const std::string& target)
    {
        const std::string out = scratch / "pasted";
        EXPECT_EQ(testsupport::Shell("xclip -selection clipboard -t " + target + " -o > " + out),
                  0);
        return ReadBytes(out);
    }

    /// Another program puts `bytes` on the clipboard as `target`.
    void Offer(const std::string& target, const std::string& bytes)
    {
        const std::string in = scratch / "offered";
        WriteBytes(in, bytes);
        // The name is passed a second time so that Run knows which target to wait for.
        Run("xclip -selection clipboard -t " + target + " -i " + in, target);
    }

    /// Runs a command that puts `target` on the clipboard and waits until the clipboard
    /// offers it: xclip's parent may exit before its child's claim reaches the server.
    void Run(const std::string& command, const std::string& target)
    {
        ASSERT_EQ(testsupport::Shell(command), 0);
        // At most 100 rounds with 20 ms between them, so two seconds of sleeping plus the time
        // xclip takes. The usual case returns in the first rounds.
        for (int attempt = 0; attempt < 100; ++attempt) {
            // If the previous owner offered the same target, this is true at once and proves
            // nothing about the new claim. Tests that replace like with like have to check the
            // contents as well.
            if (Lists(Targets(), target))
                return;
            wxMilliSleep(20);
        }
        // Ends only this helper. The test itself goes on, so further failures after this message
        // are usually consequences of it.
        FAIL() << target << " never offered";
    }

    ScratchFolder scratch;
};

TEST_F(ClipboardTest, CopyIsAZipThatOtherToolsReadAndThatReadsBackAlike)
{
    // Without mask or alpha a picture would be stored as JPEG elsewhere: here it must
    // travel as PNG, without loss.
    const wxImage picture = GradientPicture(24, 16);
    auto document = CGraphicDocument::Create();
    // The picture stands between two texts so that the entry names, which carry the element's
    // index, show gaps in each kind: text0, image1, text2.
    document->AddElement(Text("first\nline two", 0));
    document->AddElement(Image(picture, 50));
    document->AddElement(Text("second", 100));
    Put(*document);

    const std::vector<std::string> targets = Targets();
    EXPECT_TRUE(Lists(targets, kFormat));
    // Several elements are offered only in the own format.
    EXPECT_FALSE(Lists(targets, "image/png"));
    EXPECT_FALSE(Lists(targets, "UTF8_STRING"));

    const std::string zip = scratch / "copy.zip";
    WriteBytes(zip, Paste(kFormat));
    EXPECT_EQ(testsupport::Shell("unzip -tq " + zip + " > /dev/null"), 0);
    const std::string list = scratch / "list";
    ASSERT_EQ(testsupport::Shell("unzip -Z1 " + zip + " > " + list), 0);
    // Compares the complete list in order, so an additional, missing or renamed entry fails, and
    // the document must come after the attachments it refers to.
    EXPECT_EQ(
        Lines(ReadBytes(list)),
        (std::vector<std::string>{"text0.xml", "image1.png", "text2.xml", "graphic-document.xml"}));
    const std::string xml = scratch / "graphic-document.xml";
    ASSERT_EQ(testsupport::Shell("unzip -p " + zip + " graphic-document.xml > " + xml), 0);
    EXPECT_EQ(testsupport::Shell("xmllint --noout " + xml), 0);
    EXPECT_NE(ReadBytes(xml).find("<project>"), std::string::npos);

    ASSERT_TRUE(CClipboard::Get()->HasGraphicDocument());
    // Read through the clipboard again and not from the document at hand, so writing, offering and
    // reading are all part of the round trip.
    const tovu::P<CGraphicDocument> copy = CClipboard::Get()->GetGraphicDocument();
    EXPECT_FALSE(wxTheClipboard->IsOpened());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetCount(), 3);
    EXPECT_EQ(copy->GetElement(0)->GetType(), GraphicType::Text);
    EXPECT_EQ(PlainText(*copy->GetElement(0)), "first\nline two");
    EXPECT_EQ(copy->GetElement(2)->GetType(), GraphicType::Text);
    EXPECT_EQ(PlainText(*copy->GetElement(2)), "second");
    const tovu::P<CGraphicElement> element = copy->GetElement(1);
    const auto* image = dynamic_cast<const CGraphicImage*>(element.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetTopLeft().x, 50);
    EXPECT_EQ(image->GetSize().x, 30);
    const wxImage back = image->GetBitmap().ConvertToImage();
    // Equal sizes are required before the bytes are compared, because the comparison below reads a
    // fixed 24 x 16 x 3 = 1152 bytes from both pictures.
    ASSERT_EQ(back.GetSize(), picture.GetSize());
    EXPECT_EQ(0, memcmp(back.GetData(), picture.GetData(), 24 * 16 * 3));
    // The copy is independent of the original.
    EXPECT_FALSE(copy->GetElement(0) == document->GetElement(0));
}

TEST_F(ClipboardTest, CopiedPhotographKeepsItsOwnBytes)
{
    // A JPEG travels as its bytes, not as a PNG made of its pixels.
    const std::string jpeg = EncodePicture(GradientPicture(32, 24), wxBITMAP_TYPE_JPEG);
    auto photo = CGraphicImage::Create();
    photo->SetSize(30, 20);
    // The picture is handed over together with its encoded bytes, unlike one built from a bitmap,
    // which has only pixels to offer.
    photo->SetPicture(KeptPicture::Decoded(jpeg, wxBITMAP_TYPE_JPEG, "'photo'"));
    auto document = CGraphicDocument::Create();
    document->AddElement(photo);
    document->AddElement(Text("caption", 50));
    Put(*document);

    const std::string zip = scratch / "copy.zip";
    WriteBytes(zip, Paste(kFormat));
    const std::string entry = scratch / "entry";
    // The extension follows the stored format: this entry is a jpg, whereas a picture made from
    // plain pixels is written as png.
    ASSERT_EQ(testsupport::Shell("unzip -p " + zip + " image0.jpg > " + entry), 0);
    EXPECT_EQ(ReadBytes(entry), jpeg);

    const tovu::P<CGraphicDocument> copy = CClipboard::Get()->GetGraphicDocument();
    ASSERT_TRUE(copy && copy->GetCount() == 2);
    const auto* pasted = dynamic_cast<const CGraphicImage*>(copy->GetElement(0).get());
    ASSERT_TRUE(pasted && pasted->GetPicture());
    // Encoding the JPEG again would alter its bytes, so equality after the way back shows that it
    // was never re-encoded.
    EXPECT_EQ(*pasted->GetPicture()->GetBytes(), jpeg);
}

// The plain form is added only when a single element can be fully expressed by it. The rows cover
// both forms, elements with nothing to show, a text of another shape, and more than one element.
TEST_F(ClipboardTest, SingleImageOrTextIsOfferedFirstInTheFormOtherProgramsRead)
{
    const wxImage picture = GradientPicture(12, 7);
    struct Case
    {
        const char* name;
        std::function<void(CGraphicDocument&)> fill;
        /// The target offered besides the own format, listed before it; empty for none.
        std::string plainTarget;
    };
    const std::vector<Case> cases = {
        {"image", [&](CGraphicDocument& d) { d.AddElement(Image(picture, 0)); }, "image/png"},
        {"text", [](CGraphicDocument& d) { d.AddElement(Text("Hello\nworld", 0)); }, "UTF8_STRING"},
        {"image without picture",
         [](CGraphicDocument& d) { d.AddElement(CGraphicImage::Create()); }, ""},
        {"empty text", [](CGraphicDocument& d) { d.AddElement(CGraphicText::Create()); }, ""},
        {"circular text",
         [](CGraphicDocument& d) {
             // It has a rich text buffer just like a normal text, so this row fails if the choice
             // is made by the buffer and not by the kind of element.
             auto circle = CGraphicTextCircle::Create();
             circle->SetRichTextBuffer(MakeText("round"));
             d.AddElement(circle);
         },
         ""},
        {"two texts",
         [](CGraphicDocument& d) {
             d.AddElement(Text("one", 0));
             d.AddElement(Text("two", 50));
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = CGraphicDocument::Create();
        c.fill(*document);
        Put(*document);
        const std::vector<std::string> targets = Targets();
        const auto own = std::find(targets.begin(), targets.end(), kFormat);
        ASSERT_NE(own, targets.end());
        // Both plain targets are checked in each row, so an image offered as text, or the other
        // way round, is noticed too.
        EXPECT_EQ(Lists(targets, "image/png"), c.plainTarget == "image/png");
        EXPECT_EQ(Lists(targets, "UTF8_STRING"), c.plainTarget == "UTF8_STRING");
        if (c.plainTarget.empty())
            continue;
        // Both iterators point into the same list, so the smaller one was offered earlier. The
        // order matters to programs that take the first target they understand.
        EXPECT_LT(std::find(targets.begin(), targets.end(), c.plainTarget), own);
        const std::string pasted = Paste(c.plainTarget);
        if (c.plainTarget == "UTF8_STRING") {
            EXPECT_EQ(pasted, "Hello\nworld");
        } else {
            // The stream reads straight from the string and does not own it, so the string has to
            // outlive the decoding.
            wxMemoryInputStream in(pasted.data(), pasted.size());
            const wxImage image(in, wxBITMAP_TYPE_PNG);
            EXPECT_EQ(image.GetSize(), picture.GetSize());
        }
        // The program itself still pastes the element.
        const tovu::P<CGraphicDocument> copy = CClipboard::Get()->GetGraphicDocument();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->GetCount(), 1);
    }
}

TEST_F(ClipboardTest, ReadsPicturesAndTextThatOtherProgramsPut)
{
    const wxImage picture = GradientPicture(40, 25);
    const std::string png = EncodePicture(picture, wxBITMAP_TYPE_PNG);
    Offer("image/png", png);
    EXPECT_TRUE(CClipboard::Get()->HasBitmap());
    EXPECT_FALSE(CClipboard::Get()->HasGraphicDocument());
    // With a foreign picture only, asking for a design gives null and no exception, so callers can
    // try one form after the other.
    EXPECT_FALSE(CClipboard::Get()->GetGraphicDocument());
    const std::shared_ptr<const KeptPicture> pasted = CClipboard::Get()->GetPicture();
    EXPECT_FALSE(wxTheClipboard->IsOpened());
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->GetSize(), picture.GetSize());
    // The picture keeps the bytes it came in.
    ASSERT_TRUE(pasted->GetBytes());
    // Compared with the PNG as it was offered: a picture decoded and encoded again might look the
    // same and still have other bytes.
    EXPECT_EQ(*pasted->GetBytes(), png);

    // Unicode text (xclip's default) and plain text alike.
    struct Case
    {
        const char* command;
        const char* target;
        const char* text;
    };
    // The rows cover both text targets and characters beyond ASCII. The octal escapes are resolved
    // by the shell's printf into the UTF-8 bytes of the two German letters.
    for (const Case& c :
         {Case{"printf Hello | xclip -selection clipboard", "UTF8_STRING", "Hello"},
          Case{"printf Hello | xclip -selection clipboard -t STRING", "STRING", "Hello"},
          Case{"printf 'Gr\\303\\274\\303\\237e' | xclip -selection clipboard", "UTF8_STRING",
               "Gr\u00fc\u00dfe"}}) {
        SCOPED_TRACE(c.command);
        Run(c.command, c.target);
        EXPECT_TRUE(CClipboard::Get()->HasText());
        // The picture offered at the start must no longer be reported once another program has
        // taken the clipboard with a text.
        EXPECT_FALSE(CClipboard::Get()->HasBitmap());
        const wxString text = CClipboard::Get()->GetText();
        EXPECT_FALSE(wxTheClipboard->IsOpened());
        EXPECT_EQ(text, wxString::FromUTF8(c.text));
    }
}

TEST_F(ClipboardTest, PicturesOfOtherFormsAreReadAndWhatCannotBeIsSaid)
{
    const wxImage picture = GradientPicture(40, 25);
    // Only a JPEG, as a photo program offers it: pasted with its own bytes.
    const std::string jpeg = EncodePicture(picture, wxBITMAP_TYPE_JPEG);
    // No PNG is offered beside it, so the picture can only be found if JPEG is looked for as well.
    Offer("image/jpeg", jpeg);
    EXPECT_TRUE(CClipboard::Get()->HasBitmap());
    std::shared_ptr<const KeptPicture> pasted = CClipboard::Get()->GetPicture();
    ASSERT_TRUE(pasted && pasted->GetBytes());
    EXPECT_EQ(*pasted->GetBytes(), jpeg);
    EXPECT_EQ(pasted->GetSize(), picture.GetSize());
    // A BMP, as Windows programs offer it: its pixels.
    Offer("image/bmp", EncodePicture(picture, wxBITMAP_TYPE_BMP));
    pasted = CClipboard::Get()->GetPicture();
    ASSERT_TRUE(pasted);
    // Only the size is compared for the BMP, since nothing is promised here about its bytes being
    // kept.
    EXPECT_EQ(pasted->GetSize(), picture.GetSize());

    // A JPEG cut short and one of too many scans are refused with their reason.
    const struct
    {
        // The first row loses the last three tenths of a sound JPEG, so its header is intact and
        // the fault appears only while decoding. The second is complete but has more scans than
        // are accepted.
        std::string bytes;
        const char* said;
    } refused[] = {
        {[] {
             const std::string photo = EncodePicture(GradientPicture(400, 250), wxBITMAP_TYPE_JPEG);
             return photo.substr(0, photo.size() * 7 / 10);
         }(),
         "damaged"},
        {EmptyScansJpeg(64, 48, 3, 101, true), "scans"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.said);
        Offer("image/jpeg", c.bytes);
        // A refusal has to arrive as an exception carrying the reason. A null result would look to
        // the caller like a clipboard without any picture, so returning at all is a failure here.
        try {
            CClipboard::Get()->GetPicture();
            ADD_FAILURE() << "pasted";
        } catch (const wxutil::CWXError& error) {
            EXPECT_NE(error.GetMessage().Find(c.said), wxNOT_FOUND) << error.GetMessage();
        }
    }
}

TEST_F(ClipboardTest, CopyThatCannotBeWrittenLeavesTheClipboardAsItWas)
{
    auto before = CGraphicDocument::Create();
    before->AddElement(Text("Hello", 0));
    // Something must already be on the clipboard, otherwise the last check could not tell an
    // untouched clipboard from an emptied one.
    Put(*before);
    auto document = CGraphicDocument::Create();
    // The sound text comes first, so writing fails after part of the copy has been made, not at
    // the very beginning.
    document->AddElement(Text("kept out", 0));
    // A canvas control is no element: the document's XML writer refuses it.
    document->AddElement(testing_support::PlainGraphic::create());
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_THROW(CClipboard::Get()->PutGraphicDocument(*document), tovu::CCastError);
    // The clipboard has to be closed on the way out of the exception as well; left open, it would
    // block the next Open in this program.
    EXPECT_FALSE(wxTheClipboard->IsOpened());
    // Still the earlier text: the new copy must be written completely before it may replace what
    // is on the clipboard.
    EXPECT_EQ(CClipboard::Get()->GetText(), "Hello");
}

TEST_F(ClipboardTest, EmptyClipboardOffersNothing)
{
    Empty();
    CClipboard& clipboard = *CClipboard::Get();
    EXPECT_FALSE(clipboard.HasGraphicDocument());
    EXPECT_FALSE(clipboard.HasText());
    EXPECT_FALSE(clipboard.HasBitmap());
    EXPECT_FALSE(clipboard.GetGraphicDocument());
    // Each getter answers an ownerless clipboard with its empty value, an empty text or a null
    // pointer, and none of them throws.
    EXPECT_TRUE(clipboard.GetText().empty());
    EXPECT_FALSE(clipboard.GetPicture());
    EXPECT_FALSE(wxTheClipboard->IsOpened());
}

/// A zip archive of the given entries.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    wxMemoryOutputStream memory;
    {
        // Built in an inner scope so that the zip stream is finished before the memory is read;
        // the central directory is written only on closing, and without it the bytes are no
        // complete archive.
        wxZipOutputStream zip(memory);
        for (const auto& [name, bytes] : entries) {
            zip.PutNextEntry(name);
            zip.Write(bytes.data(), bytes.size());
        }
        zip.Close();
    }
    std::string bytes(memory.GetLength(), '\0');
    memory.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

TEST_F(ClipboardTest, MalformedDataOfTheOwnFormatGiveNothingToPaste)
{
    const std::string document = "<?xml version=\"1.0\"?><project/>";
    // Opening tags alone are enough to reach the depth, about 90 kB of text, and they pack into a
    // tiny entry, so no size limit catches them first.
    std::string deep;
    for (int i = 0; i < 30000; ++i)
        deep += "<a>";
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // Each row fails at a later stage than a mere look at the target could notice: unpacking,
    // finding the document, parsing it, the size of an entry, and the nesting in the document or
    // in an attached text.
    const std::vector<Case> cases = {
        {"no zip", "this is not a zip archive at all"},
        {"zip without the document", Zip({{"text0.xml", "<richtext/>"}})},
        {"document that is no XML", Zip({{"graphic-document.xml", "<project><text>"}})},
        // 80 MiB of blanks pack into a small entry; reading them stops at the entry cap.
        {"oversized entry", Zip({{"graphic-document.xml", std::string(80 << 20, ' ')}})},
        // Elements nested 30000 deep: refused before any tree is built or walked.
        {"document nested too deeply", Zip({{"graphic-document.xml", "<project>" + deep}})},
        {"text nested too deeply",
         Zip({{"text0.xml", "<richtext>" + deep},
              {"graphic-document.xml",
               "<project><text><attachment-richtextbuffer "
               "name=\"text0.xml\"/></text></project>"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Offer(kFormat, c.bytes);
        // True even for data that are no archive at all: the query goes by the offered target and
        // does not look inside.
        EXPECT_TRUE(CClipboard::Get()->HasGraphicDocument());
        const tovu::P<CGraphicDocument> read = CClipboard::Get()->GetGraphicDocument();
        EXPECT_FALSE(wxTheClipboard->IsOpened());
        EXPECT_FALSE(read);
    }

    // Data above the size cap are not taken, so nothing is parsed.
    Offer(kFormat, Zip({{"graphic-document.xml", document}}));
    // One entry with a name of 20 characters already needs 138 bytes of zip headers, so 64 is too
    // small for this archive, while the normal cap takes it.
    for (size_t cap : {size_t(64), CDataObjectGraphicDocument::kMaxSize}) {
        SCOPED_TRACE(cap);
        CDataObjectGraphicDocument data;
        // Has to be set before the data are fetched, since the cap is applied when the clipboard
        // hands them over.
        data.maxSize = cap;
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
        auto read = CGraphicDocument::Create();
        // Data over the cap leave the object empty instead of cut off, so the reader below never
        // meets half an archive.
        EXPECT_EQ(data.GetSize() != 0, cap != 64);
        EXPECT_EQ(ReadGraphicDocumentZip(data, *read), cap != 64);
    }
}

TEST_F(ClipboardTest, CopiedElementsDeclaringFarMoreThanTheirDataHoldAreRefusedWithAMessage)
{
    // Thirty tables of 100 000 cells each, none stored: a kilobyte of data.
    std::string table = "<table><rows>";
    // 250 rows times 400 columns make the 100 000 cells of one table. Thirty tables come to three
    // million cells, declared by short repeated tags that the zip packs very well.
    for (int i = 0; i < 250; ++i)
        table += "<row height=\"4\"/>";
    table += "</rows><cols>";
    for (int i = 0; i < 400; ++i)
        table += "<col width=\"1\"/>";
    table += "</cols></table>";
    std::string tables;
    for (int i = 0; i < 30; ++i)
        tables += table;
    Offer(kFormat, Zip({{"graphic-document.xml", "<project>" + tables + "</project>"}}));
    try {
        // Unlike the malformed data above, which give null, a design over the budget throws, so
        // that the user can be told why nothing was pasted.
        CClipboard::Get()->GetGraphicDocument();
        ADD_FAILURE() << "no error";
    } catch (const CBudgetError& error) {
        const std::string message = error.GetMessage().utf8_string();
        EXPECT_NE(message.find("The copied elements are refused"), std::string::npos) << message;
        EXPECT_NE(message.find("table cells"), std::string::npos) << message;
    }
    EXPECT_FALSE(wxTheClipboard->IsOpened());
}

/// The entries of the zip in a data object: name and bytes, in order.
std::vector<std::pair<std::string, std::string>> Entries(CDataObjectGraphicDocument& data)
{
    std::vector<std::pair<std::string, std::string>> entries;
    wxMemoryInputStream memory(data.GetData(), data.GetSize());
    wxZipInputStream zip(memory);
    // The stream hands over each entry as an object the caller must delete, hence the unique_ptr;
    // a null pointer marks the end of the archive and ends the loop.
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        std::string bytes;
        char chunk[4096];
        // A read may deliver fewer bytes than asked for, so the number actually read decides both
        // how much is appended and when the entry is finished.
        while (zip.Read(chunk, sizeof chunk).LastRead() > 0)
            bytes.append(chunk, zip.LastRead());
        entries.emplace_back(entry->GetName().utf8_string(), bytes);
    }
    return entries;
}

TEST_F(ClipboardTest, ZipWrittenAgainFromWhatWasReadIsTheSame)
{
    auto document = CGraphicDocument::Create();
    document->AddElement(Text("one\ntwo", 0));
    document->AddElement(Image(GradientPicture(9, 5), 50));
    CDataObjectGraphicDocument first;
    WriteGraphicDocumentZip(first, *document);

    auto copy = CGraphicDocument::Create();
    ASSERT_TRUE(ReadGraphicDocumentZip(first, *copy));
    CDataObjectGraphicDocument second;
    WriteGraphicDocumentZip(second, *copy);
    // The unpacked entries are compared and not the raw archives, because zip headers also hold a
    // modification time that may differ between two writes.
    EXPECT_EQ(Entries(second), Entries(first));

    // Unreadable data and a zip of more entries than allowed leave the document as it was.
    CDataObjectGraphicDocument garbage;
    // Five bytes that are no zip. The document passed in already holds two elements, and the last
    // check of the test shows that it still does.
    garbage.SetData(5, "bytes");
    EXPECT_FALSE(ReadGraphicDocumentZip(garbage, *copy));
    const size_t entries = Entries(first).size();
    // The archive has three entries, the text, the picture and the document. A cap of two refuses
    // it and a cap of three accepts it, so the limit itself is still allowed.
    for (size_t cap : {entries - 1, entries}) {
        SCOPED_TRACE(cap);
        first.maxEntries = cap;
        auto read = CGraphicDocument::Create();
        EXPECT_EQ(ReadGraphicDocumentZip(first, *read), cap == entries);
    }
    EXPECT_EQ(copy->GetCount(), 2);
}

TEST_F(ClipboardTest, PasteStateIsRememberedAndFollowsTheClipboardsOwnerAndTheProgramTurningActive)
{
    CClipboard& clipboard = *CClipboard::Get();
    // Imitates the program coming to the front, which makes the clipboard ask anew in the
    // background what is on offer.
    auto activate = [] {
        wxActivateEvent event(wxEVT_ACTIVATE_APP, true);
        wxTheApp->ProcessEvent(event);
    };
    /// Waits for the background answer to bring CanPaste to `expected`.
    auto settles = [&](bool expected) {
        // Polls CanPaste, because the answer arrives through the event loop some time after the
        // query was sent.
        return testsupport::WaitFor(expected ? "the clipboard to offer a design"
                                             : "the clipboard to offer no design",
                                    [&] { return clipboard.CanPaste() == expected; });
    };

    // Another program's data that cannot be pasted (a clipboard without owner is answered
    // only after a timeout).
    Offer("application/x-unrelated", "data");
    // Brings the remembered state to a known false first. Without this start, a later true could
    // be left over from an earlier test.
    activate();
    ASSERT_TRUE(settles(false));
    // Another program puts a picture on the clipboard while this one stays active (no
    // activation comes): Paste follows the clipboard's new owner.
    Offer("image/png", EncodePicture(GradientPicture(3, 3), wxBITMAP_TYPE_PNG));
    // No activation is sent before this check, so the change can only come from noticing the new
    // owner.
    EXPECT_TRUE(settles(true));
    Offer("application/x-unrelated", "data");
    EXPECT_TRUE(settles(false));
    Run("printf Hello | xclip -selection clipboard", "UTF8_STRING");
    EXPECT_TRUE(settles(true));

    Offer("application/x-unrelated", "data");
    activate();
    EXPECT_TRUE(settles(false));

    auto document = CGraphicDocument::Create();
    document->AddElement(Text("mine", 0));
    // An answer about the clipboard before the copy may still be on its way.
    activate();
    // The copy is made while the answer to the activation just above may be outstanding, and that
    // answer would describe the unrelated data from before.
    Put(*document);
    EXPECT_TRUE(clipboard.CanPaste());
    // Gives a late answer 300 ms to arrive. The check after it fails if such an answer overwrites
    // the state set by the program's own copy.
    testsupport::RunEventLoop(300);
    EXPECT_TRUE(clipboard.CanPaste());

    // A direct query while an answer is on its way holds that answer back: the next
    // query asks directly instead.
    Offer("application/x-unrelated", "data");
    activate();
    ASSERT_TRUE(settles(false));
    activate();
    // Asks the clipboard directly while the answer to the activation is outstanding, which makes
    // that answer outdated.
    EXPECT_FALSE(clipboard.HasText());
    Run("printf Hello | xclip -selection clipboard", "UTF8_STRING");
    // Checked at once and without waiting: the held-back answer must not leave the old false
    // standing, so this call has to find the new text itself.
    EXPECT_TRUE(clipboard.CanPaste());

    for (const std::string& target : {std::string("image/png"), kFormat}) {
        SCOPED_TRACE(target);
        Offer("application/x-unrelated", "data");
        activate();
        ASSERT_TRUE(settles(false));
        // Arbitrary bytes do for the own format, because whether pasting is possible depends on
        // the target offered and not on readable contents.
        Offer(target,
              target == kFormat ? std::string("any bytes")
                                : EncodePicture(GradientPicture(3, 3), wxBITMAP_TYPE_PNG));
        activate();
        EXPECT_TRUE(settles(true));
    }
}

} // namespace
} // namespace slx
