// The editor's clipboard commands on a design without any window: what a copy offers other
// programs, pasting the program's own copies and other programs' pictures and texts, cut and
// duplicate; each insertion one named undo step that selects what it inserted.
#include "tests/app/editor/CommandTestSupport.h"

#include "app/core/CNotifyEvent.h"
#include "app/document/GraphicType.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/editor/clipboard/CClipboard.h"
#include "app/editor/commands/CClipboardCommands.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/utils.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace slx {
namespace {

using namespace testing_support;

/// Waits until another program's claim of the clipboard has reached the server and the
/// clipboard offers what `offered` looks for.
testing::AssertionResult WaitFor(const std::function<bool()>& offered)
{
    // The wait is needed because a claim made by another process is not ordered against this
    // program's next query, so a paste straight after the shell command could still see the
    // previous contents.
    return testsupport::WaitFor("the clipboard to offer what another program put there", offered);
}

/// Offers the program's own format as another copy of the program offers it: an archive of
/// `entries` and "graphic-document.xml" holding `elements` in a design of 100 x 100 mm.
void OfferCopiedDesign(const std::vector<std::pair<std::string, std::string>>& entries,
                       const std::string& elements)
{
    // The scratch folder lives only for this call, so the wait at the end also keeps the file in
    // place until the claim is seen.
    const ScratchFolder scratch;
    const std::string copied = scratch / "copied.zip";
    ScratchFolder::write(copied, WriteArchive([&](CZipWriter& zip) {
                             for (const auto& [name, bytes] : entries)
                                 zip.AddEntry(name, bytes);
                             // The document's entry goes in after the attachments, the same order
                             // a real copy has, so an element's XML can name an entry that already
                             // stands before it.
                             zip.AddEntry("graphic-document.xml",
                                          "<project><bounding-box x=\"0\" y=\"0\" width=\"100\" "
                                          "height=\"100\"/>"
                                              + elements + "</project>");
                         }));
    // These assertions return from this helper only. A failed offer is reported, but the calling
    // test runs on with whatever the clipboard held before.
    ASSERT_EQ(0,
              testsupport::Shell("xclip -selection clipboard -t tormelin.slx.graphic-document -i "
                                 + copied));
    ASSERT_TRUE(WaitFor([] { return CClipboard::Get()->HasGraphicDocument(); }));
}

class ClipboardCommandsTest : public testing::Test, public DesignFixture
{
protected:
    CClipboardCommands clipboard{*model, user};
};

// Follows one copy outwards through xclip, unzip and xmllint, then inwards into other designs, so
// that a mistake shared by the program's own writer and reader would still show.
TEST_F(ClipboardCommandsTest, CopiesReachOtherProgramsAndPasteIntoASecondDesign)
{
    const ScratchFolder scratch;
    const tovu::P<CGraphicElement> first = Add(TextElement("first", 10, 10));
    const tovu::P<CGraphicElement> picture = Add(Picture(60, 10, 30, 20, 24, 16));
    const tovu::P<CGraphicElement> last = Add(TextElement("last", 10, 40));
    SelectOnly({first, picture, last});
    clipboard.Copy();
    // Copying changes nothing in the design, so it must leave no undo step behind.
    EXPECT_EQ(nullptr, model->GetUndoOperation());

    const std::string targets = scratch / "targets";
    const std::string zip = scratch / "copy.zip";
    const std::string entries = scratch / "entries";
    // TARGETS is the X selection's request for the list of formats the owner offers. The owner
    // here is this process, which has to answer while the shell command runs.
    ASSERT_EQ(0, testsupport::Shell("xclip -selection clipboard -t TARGETS -o > " + targets));
    std::ifstream targetList(targets);
    const std::string listed((std::istreambuf_iterator<char>(targetList)), {});
    EXPECT_NE(std::string::npos, listed.find("tormelin.slx.graphic-document"));
    ASSERT_EQ(0,
              testsupport::Shell("xclip -selection clipboard -t tormelin.slx.graphic-document -o > "
                                 + zip));
    EXPECT_EQ(0, testsupport::Shell("unzip -tq " + zip + " > /dev/null"));
    ASSERT_EQ(0, testsupport::Shell("unzip -Z1 " + zip + " > " + entries));
    std::ifstream entryList(entries);
    std::string entry, lastEntry;
    while (std::getline(entryList, entry))
        lastEntry = entry;
    // The loop above keeps the last name listed, so this checks the order of entries as well as
    // the presence of the document.
    EXPECT_EQ("graphic-document.xml", lastEntry);
    EXPECT_EQ(0,
              testsupport::Shell("unzip -p " + zip + " graphic-document.xml | xmllint --noout -"));

    // A second design pastes the three on the same places.
    const tovu::P<CEditorModel> second = CEditorModel::Create();
    // The target already holds a box of 120 x 80, large enough to cover the copied elements, so
    // the paste has no reason to move them.
    const tovu::P<CGraphicDocument> target = CGraphicDocument::Create();
    target->AddElement(Box(0, 0, 120, 80));
    second->SetDocument(target.get());
    CClipboardCommands(*second, user).Paste();
    // One box was there before and three elements came in, which is why the copies are compared
    // with indices 1 to 3 below.
    ASSERT_EQ(4, target->GetCount());
    EXPECT_EQ("Paste from clipboard", second->GetUndoOperation()->GetName());
    EXPECT_EQ(3, second->GetSelectionCount());
    // Listed in the order of the original design. The comparison by index therefore also proves
    // that pasting keeps the stacking order.
    const tovu::P<CGraphicElement> copies[] = {first, picture, last};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const tovu::P<CGraphicElement> pasted = target->GetElement(i + 1);
        EXPECT_EQ(copies[i]->GetType(), pasted->GetType());
        ExpectCentre(*pasted, copies[i]->GetCenter().x, copies[i]->GetCenter().y);
        EXPECT_EQ(copies[i]->GetName(), pasted->GetName());
    }

    // Into a design whose bounds miss the copy's centre: the copy's centre goes to (35, 35),
    // or on along the diagonal.
    const tovu::P<CGraphicDocument> far = CGraphicDocument::Create();
    // This box spans 25 to 45 both ways, so its centre already occupies (35, 35). The paste has to
    // take the next place, 10 further along both axes, which gives the 45 expected below.
    far->AddElement(Box(25, 25, 20, 20));
    far->AddElement(Box(200, 200, 20, 20));
    // Without this box of 40 x 40 the element at 200 could stretch the design's bounds far enough
    // to take in the copy's centre, and the paste would stay in place.
    far->SetContentBox(ttm::CRect(0, 0, 40, 40));
    second->SetDocument(far.get());
    CClipboardCommands(*second, user).Paste();
    ASSERT_EQ(5, far->GetCount());
    // The group is judged by the bounds of the selection, which works because a paste selects
    // exactly what it inserted.
    const ttm::CRect box = second->GetSelectionBounds();
    EXPECT_NEAR(45, box.x + box.width / 2, 1e-6);
    EXPECT_NEAR(45, box.y + box.height / 2, 1e-6);

    // Without a design nothing is pasted.
    second->SetDocument(nullptr);
    CClipboardCommands(*second, user).Paste();
    CClipboardCommands(*second, user).PasteAndResize();
    // The step of the paste into the previous design must be gone too, so a null here shows that
    // neither call recorded anything and that the history went with its design.
    EXPECT_EQ(nullptr, second->GetUndoOperation());
}

TEST_F(ClipboardCommandsTest, PicturesAndTextsFromOtherProgramsPasteAsElements)
{
    const ScratchFolder scratch;
    const std::string png = scratch / "wide.png";
    // Twice as wide as high, so the size check below can tell a kept aspect ratio from a forced
    // square: 40 x 20 pixels become 50 x 25, the longer side being brought to 50.
    ASSERT_TRUE(wxImage(40, 20).SaveFile(png, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(0, testsupport::Shell("xclip -selection clipboard -t image/png -i " + png));
    ASSERT_TRUE(WaitFor([] { return CClipboard::Get()->HasBitmap(); }));
    clipboard.Paste();
    ASSERT_EQ(1, document->GetCount());
    const tovu::P<CGraphicElement> image = document->GetElement(0);
    EXPECT_EQ(GraphicType::Image, image->GetType());
    ExpectSize(*image, 50, 25);
    // The design was empty, so the first place on the diagonal, (35, 35), is free.
    ExpectCentre(*image, 35, 35);
    // Paste and resize wants the program's own format.
    clipboard.PasteAndResize();
    // The clipboard still holds the PNG here. The count must stay at one, although a plain paste
    // of the same data has just succeeded.
    EXPECT_EQ(1, document->GetCount());

    ASSERT_EQ(0, testsupport::Shell("printf Hello | xclip -selection clipboard"));
    ASSERT_TRUE(WaitFor([] { return CClipboard::Get()->HasText(); }));
    clipboard.Paste();
    ASSERT_EQ(2, document->GetCount());
    auto* text = dynamic_cast<CGraphicText*>(document->GetElement(1).get());
    ASSERT_NE(nullptr, text);
    ExpectSize(*text, 50, 50);
    // The picture is centred on (35, 35), so the text moves on by 10 in both directions.
    ExpectCentre(*text, 45, 45);
    // Trim drops white space at the end, so the check does not depend on whether the buffer closes
    // its paragraph with a line break.
    EXPECT_EQ("Hello", text->GetRichTextBuffer()->GetText().Trim());

    // A picture cut short, or one whose header is damaged, pastes nothing, and the user is
    // told why: of the picture on the clipboard, which is no file to be named.
    const std::string whole = ScratchFolder::read(png);
    // The first row keeps the PNG's signature and header and loses the last three tenths of the
    // data, so only decoding fails. The second keeps just the eight signature bytes, so it is
    // still taken for a PNG but fails at the header. The messages differ accordingly.
    const struct
    {
        const char* name;
        std::string bytes;
        const char* told;
    } damaged[] = {
        {"cut short", whole.substr(0, whole.size() * 7 / 10),
         "The picture on the clipboard cannot be read: it is damaged."},
        {"no header", whole.substr(0, 8) + std::string(40, 'x'),
         "The header of the picture on the clipboard cannot be read."},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.name);
        // Text between the pictures, so that the next one's arrival shows.
        ASSERT_EQ(0, testsupport::Shell("printf between | xclip -selection clipboard"));
        ASSERT_TRUE(WaitFor([] { return !CClipboard::Get()->HasBitmap(); }));
        const std::string file = scratch / "damaged.png";
        ScratchFolder::write(file, c.bytes);
        ASSERT_EQ(0, testsupport::Shell("xclip -selection clipboard -t image/png -i " + file));
        ASSERT_TRUE(WaitFor([] { return CClipboard::Get()->HasBitmap(); }));
        // Cleared for each row, so that the single error counted below belongs to this paste and
        // not to the row before.
        user.errors.clear();
        clipboard.Paste();
        // Still the picture and the text pasted earlier: a failed paste may not leave a half-made
        // element.
        EXPECT_EQ(2, document->GetCount());
        ASSERT_EQ(1u, user.errors.size());
        EXPECT_EQ(user.errors[0], c.told);
    }
}

// Each source is pasted twice, once with the decode cancelled and once without. The second paste
// proves that the first one failed because of the cancel and not because of the data.
TEST_F(ClipboardCommandsTest, CancelWhileAPastedPictureDecodesPastesNothing)
{
    const ScratchFolder scratch;
    const std::string png = scratch / "slow.png";
    ScratchFolder::write(png, SlowPng());
    // The program's own format holding a stored BMP, as another copy of the program offers it.
    OfferCopiedDesign({{"image1.bmp", SlowPictureFiles()[0].second}},
                      "<image x=\"50\" y=\"50\" width=\"40\" height=\"30\"><attachment-bitmap "
                      "name=\"image1.bmp\"/></image>");
    {
        SCOPED_TRACE("own format with a BMP");
        {
            // Held in a scope of its own so that cancelling ends with it; the paste after the
            // closing brace has to run through.
            DecodeCancel decodes;
            clipboard.Paste();
            // Confirms that the cancel really struck during a decode. Without it, a paste that
            // never decoded anything would pass the checks below as well.
            EXPECT_EQ(1, decodes.pressed);
            // The decode ran under the user's watch, as the editor's other commands do.
            EXPECT_EQ(1, user.decodeRuns);
            EXPECT_EQ(0, document->GetCount());
            EXPECT_EQ(nullptr, model->GetUndoOperation());
        }
        clipboard.Paste();
        ASSERT_EQ(1, document->GetCount());
        const auto* image = dynamic_cast<CGraphicImage*>(document->GetElement(0).get());
        ASSERT_NE(nullptr, image);
        EXPECT_TRUE(image->GetBitmap().IsOk());
        // Takes the inserted picture out again, so the design is empty when the next source is
        // tried.
        model->Undo();
    }
    // Another program's picture, then the program's own copy of an element showing it.
    ASSERT_EQ(0, testsupport::Shell("xclip -selection clipboard -t image/png -i " + png));
    ASSERT_TRUE(WaitFor([] { return CClipboard::Get()->HasBitmap(); }));
    // The first pass pastes the PNG offered by xclip. Its last step copies the inserted element,
    // which puts the program's own format on the clipboard for the second pass.
    for (const char* source : {"other program", "own copy"}) {
        SCOPED_TRACE(source);
        const int count = document->GetCount();
        // The second pass starts with an undo step already recorded, so a cancelled paste is
        // checked against the step that was last and not against null.
        const tovu::P<COperation> last = model->GetUndoOperation();
        {
            DecodeCancel decodes;
            clipboard.Paste();
            EXPECT_EQ(1, decodes.pressed);
            EXPECT_EQ(count, document->GetCount());
            EXPECT_EQ(last, model->GetUndoOperation());
        }
        // Not cancelled, the same paste inserts the picture.
        clipboard.Paste();
        ASSERT_EQ(count + 1, document->GetCount());
        // New elements are appended, so the one just pasted has the old count as its index.
        SelectOnly({document->GetElement(count)});
        clipboard.Copy();
        ASSERT_TRUE(WaitFor([] { return CClipboard::Get()->HasGraphicDocument(); }));
    }
}

TEST_F(ClipboardCommandsTest, PastedTitleWhosePictureRunsOutsideItPastesWithoutIt)
{
    // The program's own format as another copy of the program might offer it: a title text
    // holding a run-length BMP whose moves run past its last row.
    std::string hex;
    // Rich text XML stores picture data as hexadecimal digits, two for each byte. The padding
    // matters: a byte of 10 must become 0A, since a lone A would shift all digits after it.
    for (const unsigned char c : StrayMovesBmp(false))
        hex += wxString::Format("%02X", c).utf8_string();
    const std::string title =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<richtext version=\"1.0.0.0\">"
        "<paragraphlayout><paragraph><text>Title</text><image imagetype=\"1\"><data>"
        + hex + "</data></image></paragraph></paragraphlayout></richtext>\n";
    OfferCopiedDesign(
        {{"text1.xml", title}},
        "<text x=\"50\" y=\"50\" width=\"40\" height=\"30\"><attachment-richtextbuffer "
        "name=\"text1.xml\"/></text>");
    // Silences wxWidgets' log until the test ends, as the unreadable picture is expected here.
    const wxLogNull quiet;
    clipboard.Paste();
    ASSERT_EQ(1, document->GetCount());
    auto* text = dynamic_cast<CGraphicText*>(document->GetElement(0).get());
    ASSERT_NE(nullptr, text);
    // The readable words survive on their own. The element also remembers that something was lost,
    // and why, which the next checks look at.
    EXPECT_EQ("Title", text->GetRichTextBuffer()->GetText());
    EXPECT_TRUE(text->HasUnreadableText());
    EXPECT_NE(wxNOT_FOUND, text->GetUnreadableTextReason().Find("damaged"));
}

TEST_F(ClipboardCommandsTest, PastedPictureBeyondALimitIsKeptAndNamed)
{
    // Another copy of the program's elements: a photograph of 101 scans beside a box.
    const std::string photo = EmptyScansJpeg(64, 48, 3, 101, true);
    // The box beside the photograph shows that one unreadable picture does not stop the other
    // elements of the same copy from being pasted.
    OfferCopiedDesign({{"image1.jpg", photo}},
                      "<image x=\"50\" y=\"50\" width=\"40\" height=\"30\"><attachment-bitmap "
                      "name=\"image1.jpg\"/></image><rectangle x=\"10\" y=\"10\" width=\"5\" "
                      "height=\"5\"/>");
    const wxLogNull quiet;
    clipboard.Paste();
    ASSERT_EQ(2, document->GetCount());
    const auto* image = dynamic_cast<CGraphicImage*>(document->GetElement(0).get());
    ASSERT_NE(nullptr, image);
    EXPECT_TRUE(image->HasUnreadablePicture());
    EXPECT_NE(wxNOT_FOUND, image->GetUnreadablePictureReason().Find("scans"))
        << image->GetUnreadablePictureReason();
    ASSERT_TRUE(image->GetPicture());
    // The bytes stay exactly as they came although they were not decoded, so the picture is not
    // lost for a later copy or save.
    EXPECT_EQ(*image->GetPicture()->GetBytes(), photo);
}

TEST_F(ClipboardCommandsTest, PastedLinesFromOtherProgramsBecomeParagraphs)
{
    struct Case
    {
        const char* name;
        // Holds the escapes for the shell's printf, which turns them into real line breaks; the
        // next field is the text that then arrives on the clipboard.
        const char* printf;
        const char* offered;
        std::vector<wxString> paragraphs;
    };
    // An empty line in the middle gives an empty paragraph, so the first row yields four. A line
    // break at the very end closes the last line and adds none, so the second row yields two.
    const Case cases[] = {
        {"line feeds", "one\\ntwo\\n\\nfour", "one\ntwo\n\nfour", {"one", "two", "", "four"}},
        {"CR LF", "one\\r\\ntwo\\r\\n", "one\r\ntwo\r\n", {"one", "two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->RemoveAll();
        ASSERT_EQ(0,
                  testsupport::Shell(std::string("printf '") + c.printf
                                     + "' | xclip -selection clipboard"));
        // Compares the whole text, because merely asking for text would already be satisfied by
        // the previous row's offer.
        ASSERT_TRUE(WaitFor([&c] { return CClipboard::Get()->GetText() == c.offered; }));
        clipboard.Paste();
        ASSERT_EQ(1, document->GetCount());
        auto* text = dynamic_cast<CGraphicText*>(document->GetElement(0).get());
        ASSERT_NE(nullptr, text);
        const wxRichTextBuffer& buffer = *text->GetRichTextBuffer();
        std::vector<wxString> paragraphs;
        // The direct children of a rich text buffer are its paragraphs, so an extra or missing one
        // changes the length of the list and not just a string.
        for (size_t i = 0; i < buffer.GetChildCount(); ++i)
            paragraphs.push_back(buffer.GetParagraphText(static_cast<long>(i)));
        EXPECT_EQ(c.paragraphs, paragraphs);
    }
}

TEST_F(ClipboardCommandsTest, CutDeletesWhatReachedTheClipboard)
{
    int selectionChanges = 0, listChanges = 0;
    // One event sink for both hubs; each instance increases the counter its pointer was set to, so
    // the pointers must be set before anything is notified.
    struct Counter : wxEvtHandler
    {
        int* count = nullptr;
        void On(CNotifyEvent&) { ++*count; }
    } selectionCounter, listCounter;
    selectionCounter.count = &selectionChanges;
    listCounter.count = &listChanges;
    model->GetSelectionChangedHub()->AddHandler(&Counter::On, &selectionCounter);
    model->GetElementListChangedHub()->AddHandler(&Counter::On, &listCounter);

    // The handlers are already attached, so the totals below cover adding, selecting and cutting
    // together: no selection notice and one list notice.
    Add(Box(0, 0, 100, 50));
    const tovu::P<CGraphicElement> box = Add(Box(10, 10, 20, 10));
    SelectOnly({box});
    clipboard.Cut();
    EXPECT_EQ(1, document->GetCount());
    EXPECT_EQ("Cut Element", UndoName());
    EXPECT_EQ(0, model->GetSelectionCount());
    EXPECT_EQ(0, selectionChanges);
    EXPECT_EQ(1, listChanges);
    EXPECT_TRUE(CClipboard::Get()->HasGraphicDocument());

    // Pasted back on its place; Paste and resize fits it to the document's box.
    clipboard.Paste();
    ASSERT_EQ(2, document->GetCount());
    // The box began at (10, 10) with a size of 20 x 10, so its old centre is (20, 15).
    ExpectCentre(*document->GetElement(1), 20, 15);
    EXPECT_EQ(1, selectionChanges);
    document->SetContentBox(ttm::CRect(0, 0, 60, 40));
    clipboard.PasteAndResize();
    ASSERT_EQ(3, document->GetCount());
    // The box of 20 x 10 becomes 60 x 40, three times as wide and four times as high: the fit
    // fills the document's box and does not keep the proportions.
    ExpectSize(*document->GetElement(2), 60, 40);
    EXPECT_EQ("Paste from clipboard and resize", UndoName());
    // Both pastes ran under the user's watch, although a plain box has no picture to decode.
    EXPECT_EQ(2, user.decodeRuns);
}

TEST_F(ClipboardCommandsTest, DuplicatesStepAlongTheDiagonal)
{
    const tovu::P<CGraphicElement> original = Add(TextElement("copy me", 80, 45));
    ExpectCentre(*original, 100, 50);
    // The original is selected anew in each round. The first copy goes 10 beyond it, to (110, 60);
    // in the second round that place is taken, so the copy lands on (120, 70).
    for (const double expected : {110.0, 120.0}) {
        SelectOnly({original});
        clipboard.Duplicate();
        EXPECT_EQ("Duplicate", UndoName());
        ASSERT_EQ(1, model->GetSelectionCount());
        const tovu::P<CGraphicElement> copy = model->GetSelectedElement(0);
        EXPECT_NE(original, copy);
        ExpectCentre(*copy, expected, expected - 50);
        auto* text = dynamic_cast<CGraphicText*>(copy.get());
        ASSERT_NE(nullptr, text);
        // The copy needs a text buffer of its own, or typing in the duplicate would change the
        // original as well.
        EXPECT_NE(static_cast<CGraphicText*>(original.get())->GetRichTextBuffer(),
                  text->GetRichTextBuffer());
    }
    EXPECT_EQ(3, document->GetCount());
}

} // namespace
} // namespace slx
