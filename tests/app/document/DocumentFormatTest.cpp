/*
 * Checks paper formats: their defaults, display names, lookups and copying, and above all that
 * their XML form reads back without loss. SampleFormat supplies a format with most fields moved
 * off their defaults, and ParseFormat turns text into a format the way a loaded file would. Round
 * trips compare the saved text of two documents, so a field lost on either side shows up as a
 * difference. A format owns sheets and each sheet owns item formats, and the tests reach these by
 * index in the order they were added. The last test covers the paper outline that a sheet draws
 * into a graphic document.
 */
#include "app/document/CDocumentFormat.h"
#include "tests/app/core/XmlTreeSupport.h"

#include "app/document/CGraphicDocument.h"

#include "app/core/Enumerations.h"
#include "tests/app/document/ShapeText.h"
#include "tests/app/document/XmlAttributes.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace slx {
namespace {

/// The document's text as it is saved.
wxString SavedText(const CXmlDocument& document)
{
    return wxString::FromUTF8(testing_support::DocumentText(document));
}

tovu::P<CDocumentFormat> ParseFormat(const wxString& text)
{
    CXmlDocument document;
    // EXPECT is used because ASSERT needs a function returning void; a parse failure is reported
    // but does not end the helper.
    EXPECT_TRUE(testing_support::ParseXml(document, text));
    auto format = CDocumentFormat::Create();
    format->ReadXml(document.GetRoot());
    return format;
}

/// A two-sheet format with flags, vendor and printer, a folded booklet and a jewel case.
tovu::P<CDocumentFormat> SampleFormat()
{
    auto format = CDocumentFormat::Create();
    format->id = "user.1";
    format->name = "My %booklet";
    format->vendor = "Maker";
    format->printerName = "Disc Printer";
    format->isDefault = true;
    format->isStandard = true;
    format->mediaType = MediaType::Label;
    // The sheet count has to be raised before the second sheet is fetched, since a new format has
    // just one.
    format->SetSheetCount(2);
    // AddItem hands back the stored item, so the changes below reach the format itself.
    auto booklet = format->GetSheet(0)->AddItem(CSheetItemFormat::NewInstance(ItemType::Booklet));
    booklet->folded = true;
    booklet->widthFold = 55;
    booklet->topDistance = 10.25;
    const auto sheet = format->GetSheet(1);
    sheet->orientation = Orientation::Landscape;
    sheet->paperId = 1;
    sheet->width = 215.9;
    sheet->height = 279.4;
    sheet->AddItem(CSheetItemFormat::NewInstance(ItemType::JewelCaseBack))->backgroundOverlap = 3;
    sheet->AddItem(CSheetItemFormat::NewInstance(ItemType::Disc));
    return format;
}

TEST(DocumentFormatTest, NewFormatHasOneDefaultSheet)
{
    const auto format = CDocumentFormat::Create();
    EXPECT_TRUE(format->id.empty() && format->name.empty() && format->vendor.empty());
    EXPECT_FALSE(format->isDefault || format->isStandard || format->isTemporary
                 || format->isBuiltIn);
    EXPECT_EQ(format->mediaType, MediaType::Paper);
    ASSERT_EQ(format->GetSheetCount(), 1);
    const auto sheet = format->GetSheet(0);
    EXPECT_EQ(sheet->orientation, Orientation::Portrait);
    EXPECT_EQ(sheet->paperId, 3);
    EXPECT_EQ(sheet->width, 210);
    EXPECT_EQ(sheet->height, 297);
    EXPECT_EQ(sheet->GetItemCount(), 0);

    // The disc marks the first sheet. Growing to three must append empty sheets, and shrinking to
    // one must drop sheets from the end, so the marked sheet is the one that remains.
    format->GetSheet(0)->AddItem(CSheetItemFormat::NewInstance(ItemType::Disc));
    format->SetSheetCount(3);
    ASSERT_EQ(format->GetSheetCount(), 3);
    EXPECT_EQ(format->GetSheet(2)->GetItemCount(), 0);
    format->SetSheetCount(1);
    ASSERT_EQ(format->GetSheetCount(), 1);
    EXPECT_EQ(format->GetSheet(0)->GetItemCount(), 1);
}

TEST(DocumentFormatTest, DisplayNameJoinsVendorNameAndMarks)
{
    struct Case
    {
        const char* vendor;
        int media;
        bool temporary;
        const char* expected;
    };
    // A "%" is removed and the letter after it shown as a capital, so "%slim %case" reads "Slim
    // Case". The temporary mark carries its own trailing blank, hence the two blanks before the CD
    // note and the one left at the end of the last case. Paper and label media add no note, and an
    // empty vendor leaves no leading blank.
    const Case cases[] = {
        {"", MediaType::Paper, false, "Slim Case"},
        {"Avery", MediaType::cd, false, "Avery Slim Case (Print direct on CD)"},
        {"Avery", MediaType::cd, true, "Avery Slim Case (Temporary)  (Print direct on CD)"},
        {"", MediaType::Label, true, "Slim Case (Temporary) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const auto format = CDocumentFormat::Create();
        format->name = "%slim %case";
        format->vendor = c.vendor;
        format->mediaType = c.media;
        format->isTemporary = c.temporary;
        EXPECT_EQ(format->GetDisplayName(), c.expected);
    }
}

TEST(DocumentFormatTest, WrittenFormatReadsBackIdentically)
{
    CXmlDocument written;
    CXmlNode* root = written.SetRoot("format");
    SampleFormat()->WriteXml(root);
    // The name is stored with its "%" marks; these are resolved for display only.
    EXPECT_EQ(AttributesOf(*root),
              "id=user.1;name=My %booklet;media-type=label;default=true;"
              "standard=true;vendor=Maker;printer-name=Disc Printer;");
    const wxString text = SavedText(written);

    const auto copy = ParseFormat(text);
    EXPECT_TRUE(copy->isDefault && copy->isStandard);
    ASSERT_EQ(copy->GetSheetCount(), 2);
    // The disc was added second to the second sheet, so this checks that the order of sheets and
    // items is kept.
    EXPECT_EQ(copy->GetSheet(1)->GetItem(1)->GetType(), ItemType::Disc);
    CXmlDocument againXml;
    CXmlNode* again = againXml.SetRoot("format");
    copy->WriteXml(again);
    // Comparing complete texts also covers fields that are not checked one by one, such as the
    // fold width and the background overlap.
    EXPECT_EQ(SavedText(againXml), text);

    // An independent parser accepts the file.
    ScratchFolder folder;
    {
        // Binary mode keeps the text's line ends as they are, and the inner block closes the file
        // so that its content is on disk before xmllint opens it.
        std::ofstream file(folder / "format.xml", std::ios::binary);
        file << text.utf8_string();
    }
    // Needs xmllint on the path; a missing program gives a nonzero status and fails the test as
    // well.
    EXPECT_EQ(std::system(("xmllint --noout '" + folder / "format.xml" + "'").c_str()), 0);
}

TEST(DocumentFormatTest, PlainFormatWritesOnlyItsIdNameAndMedia)
{
    const auto format = CDocumentFormat::Create();
    format->id = "a";
    format->name = "b";
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("format");
    format->WriteXml(&node);
    // Flags that are false and an empty vendor or printer name are omitted, while the media type
    // is written even at its default.
    EXPECT_EQ(AttributesOf(node), "id=a;name=b;media-type=paper;");
    ASSERT_NE(node.GetChildren(), nullptr);
    EXPECT_EQ(AttributesOf(*node.GetChildren()),
              "orientation=Portrait;wx-format=3;width=210;height=297;");
}

TEST(DocumentFormatTest, ReadingTakesEveryChildWhateverItsName)
{
    const auto format =
        ParseFormat("<any media-type='nothing' default='yes'>"
                    " <page wx-format='1'><x type='disc'/><y type='no-such-kind'/><z/></page>"
                    " <sheet orientation='portrait' wx-format='500' width='100'/>"
                    " <sheet orientation='Landscape' wx-format='-1'/>"
                    " <sheet wx-format='"
                    + std::to_string(wxPAPER_A1)
                    + "'/>"
                      "</any>");
    // Unknown words do not stop the reading: the media type becomes 0, and "yes" does not count as
    // true for a flag.
    EXPECT_EQ(format->mediaType, 0);
    EXPECT_FALSE(format->isDefault);
    ASSERT_EQ(format->GetSheetCount(), 4);

    const auto first = format->GetSheet(0);
    // A sheet without orientation is landscape.
    EXPECT_EQ(first->orientation, Orientation::Landscape);
    EXPECT_EQ(first->paperId, 1);
    ASSERT_EQ(first->GetItemCount(), 3);
    EXPECT_EQ(first->GetItem(0)->GetType(), ItemType::Disc);
    // The XML gives nothing but the type, so this diameter comes from the defaults of a disc item.
    EXPECT_EQ(first->GetItem(0)->innerDiameter, 41);
    // An unknown type and a missing one both read as a DVD case, so the item is kept and not
    // skipped.
    EXPECT_EQ(first->GetItem(1)->GetType(), ItemType::DVDCase);
    EXPECT_EQ(first->GetItem(2)->GetType(), ItemType::DVDCase);

    // Paper ids outside the toolkit's paper sizes read as no paper.
    EXPECT_EQ(format->GetSheet(1)->orientation, Orientation::Portrait);
    EXPECT_EQ(format->GetSheet(1)->paperId, 0);
    EXPECT_EQ(format->GetSheet(1)->width, 100);
    // Only the width was given; the height keeps the default of a new sheet.
    EXPECT_EQ(format->GetSheet(1)->height, 297);
    EXPECT_EQ(format->GetSheet(2)->paperId, 0);
    // The largest the toolkit knows is kept.
    EXPECT_EQ(format->GetSheet(3)->paperId, wxPAPER_A1);
}

TEST(DocumentFormatTest, FindsItemsAndTargets)
{
    const auto format = SampleFormat();
    EXPECT_EQ(format->FindItemFormat(ItemType::Booklet)->topDistance, 10.25);
    // Without a fold argument the search accepts either state. With one it must match, and the
    // sample's booklet is folded.
    EXPECT_TRUE(format->FindItemFormat(ItemType::Booklet, true));
    EXPECT_FALSE(format->FindItemFormat(ItemType::Booklet, false));
    EXPECT_FALSE(format->FindItemFormat(ItemType::DVDCase));
    // The two lists are paired by position: an unfolded disc and a folded booklet. An empty
    // request is met by any format.
    EXPECT_TRUE(format->HasItems({ItemType::Disc, ItemType::Booklet}, {false, true}));
    EXPECT_FALSE(format->HasItems({ItemType::Disc, ItemType::Booklet}, {false, false}));
    EXPECT_TRUE(format->HasItems({}, {}));

    struct Case
    {
        int target;
        bool served;
    };
    // The sample holds a booklet, a jewel case back (only) and a disc.
    const Case cases[] = {
        {TargetType::DVDCase, false},
        {TargetType::Booklet, true},
        {TargetType::SlimCase, false},
        {TargetType::JewelCase, true},
        {TargetType::BluRay, false},
        {TargetType::Disc, true},
        {6, false},
        {-1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format->HasTargetType(c.target), c.served) << c.target;

    // Removing all sheets is allowed; lookups then find nothing and the size text is empty.
    format->SetSheetCount(0);
    EXPECT_FALSE(format->HasTargetType(TargetType::Disc));
    EXPECT_TRUE(format->GetSizeText().empty());
}

TEST(DocumentFormatTest, AssignCopiesEverythingButTheFlags)
{
    const auto source = SampleFormat();
    // Sets the third flag too, so that all three are true in the source and their absence in the
    // copy means something.
    source->isTemporary = true;
    const auto copy = CDocumentFormat::Create();
    copy->Assign(*source);
    EXPECT_FALSE(copy->isDefault || copy->isStandard || copy->isTemporary);
    EXPECT_EQ(copy->id, "user.1");
    EXPECT_EQ(copy->printerName, "Disc Printer");
    EXPECT_EQ(copy->mediaType, MediaType::Label);

    CXmlDocument writtenXml;
    CXmlNode* written = writtenXml.SetRoot("format");
    // The source has these two flags set and they are written, so the copy needs them for equal
    // texts. The temporary flag still differs between the two, and the texts match because it is
    // not saved.
    copy->isDefault = copy->isStandard = true;
    copy->WriteXml(written);
    CXmlDocument expectedXml;
    CXmlNode* expected = expectedXml.SetRoot("format");
    source->WriteXml(expected);
    EXPECT_EQ(SavedText(writtenXml), SavedText(expectedXml));

    // The items are copies: changing the copy leaves the source alone.
    copy->GetSheet(1)->GetItem(0)->width = 1;
    EXPECT_EQ(source->GetSheet(1)->GetItem(0)->width, 151);
}

TEST(DocumentFormatTest, PaperLiesAtTheOriginTurnedByTheOrientation)
{
    struct Case
    {
        int orientation;
        double width, height;
        std::vector<std::string> expected;
    };
    // Landscape swaps the sides, so 210 x 297 is drawn as 297 x 210 from the origin. A side of 0
    // or 0.1 mm gives no outline, yet CreatePaper still returns true, so an empty result does not
    // count as a failure.
    const Case cases[] = {
        {Orientation::Portrait, 210, 297, {"paper 0,0,210,297"}},
        {Orientation::Landscape, 210, 297, {"paper 0,0,297,210"}},
        {Orientation::Portrait, 0, 297, {}},
        {Orientation::Landscape, 210, 0.1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation << " " << c.width << " x " << c.height);
        const auto sheet = CSheetFormat::Create();
        sheet->orientation = c.orientation;
        sheet->width = c.width;
        sheet->height = c.height;
        const auto document = CGraphicDocument::Create();
        EXPECT_TRUE(sheet->CreatePaper(*document, false));
        EXPECT_EQ(testing_support::ShapesOf(*document), c.expected);
    }
}

} // namespace
} // namespace slx
