// What a printed sheet leaves off is listed before it is printed: table rows the frame cuts,
// texts cut off by their frames, texts whose stored form does not read, items left out (of
// their paper format, or set aside by a change of format). The print itself stays as it is:
// poppler's text of the printed page ends where the list says.
#include "app/printing/CPrintOmissions.h"
#include "app/printing/CPrintoutGenerator.h"
#include "app/printing/CPrintoutPrinter.h"
#include "app/printing/CSheetScene.h"

#include "app/core/NumberFormatting.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicTableContent.h"
#include "app/document/RichTextLayout.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/ProjectFixtures.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::PlainText;
using testing_support::RunCommand;

constexpr int kTracks = 12;
/// Rows of the table of contents that fit its frame: the header and nine tracks.
constexpr int kRowsShown = 10;
/// A row may pass the frame by less than this and still fit: the tenth row does, so that
/// the eleventh begins below the frame.
constexpr double kPastTheFrame = 0.02;
/// Where the three texts of one name on the back begin (mm from its left edge).
constexpr double kSameNameAt[] = {1, 70, 144};

tovu::P<CGraphicText> TextAt(double x, double y, double width, double height, const wxString& words)
{
    auto text = CGraphicText::Create();
    text->SetRichTextBuffer(*PlainText(words));
    text->SetSize(width, height);
    text->SetCenter(x + width / 2, y + height / 2);
    return text;
}

/// The archive with the entry whose bytes hold `marker` replaced by `replacement`.
void RewriteEntry(const std::string& path, const std::string& marker,
                  const std::string& replacement)
{
    std::vector<std::pair<wxString, std::string>> entries;
    {
        wxFFileInputStream file(wxString::FromUTF8(path));
        wxZipInputStream zip(file, wxConvUTF8);
        while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
            wxMemoryOutputStream data;
            zip.Read(data);
            std::string content(data.GetLength(), '\0');
            data.CopyTo(content.data(), content.size());
            if (entry->GetName() != "project.xml" && content.find(marker) != std::string::npos)
                content = replacement;
            entries.emplace_back(entry->GetName(), content);
        }
    }
    wxFFileOutputStream file(wxString::FromUTF8(path));
    wxZipOutputStream zip(file, -1, wxConvUTF8);
    for (const auto& [name, content] : entries) {
        ASSERT_TRUE(zip.PutNextEntry(name));
        zip.Write(content.data(), content.size());
    }
    ASSERT_TRUE(zip.Close());
}

class PrintOmissionsTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { testing_support::LoadShippedFormats(); }

    /// A jewel case of the shipped A4 format: on the front a title that fits, a text too long
    /// for its frame, one whose stored form will not read and a picture that will not; on the
    /// back a table of contents of twelve tracks whose frame holds ten rows, and three texts of
    /// one name too long for their frames. Saved, broken and read back as a user opens it.
    void SetUp() override
    {
        auto project = CProject::Create();
        for (int i = 0; i < kTracks; ++i) {
            auto track = CContentItem::Create();
            track->title = wxString::Format("Song number %d", i + 1);
            track->hasTitle = true;
            project->GetContent()->AddItem(track);
        }
        auto document = project->GetDocument(TargetType::JewelCase);
        document->enabled = true;
        document->SetFormat(
            tovu::P<CDocumentFormat>(CFormatsManager::GetInstance()->FindFormat("a4.jewel-case")));
        ASSERT_EQ(document->GetItemCount(), 2);
        auto front = document->GetItem(0)->GetDocument();
        front->AddElement(TextAt(10, 10, 100, 12, "Fits"));
        front->AddElement(
            TextAt(10, 40, 30, 6, "A title much too long for the small frame it was given"));
        front->AddElement(TextAt(10, 80, 100, 12, "Lost words"));
        auto photo = CGraphicImage::Create(ttm::CRect(10, 95, 30, 20),
                                           testing_support::GradientPicture(30, 20));
        photo->SetName("Photo");
        front->AddElement(photo);

        auto table = CGraphicTableContent::Create();
        table->SetCenter(75, 60);
        auto back = document->GetItem(1)->GetDocument();
        back->AddElement(table);
        // A title and two spine texts of one name, none of which fits its frame.
        for (const double x : kSameNameAt)
            back->AddElement(TextAt(x, 100, 5, 5, "Greatest Hits of the Year"));
        ASSERT_TRUE(project->ApplyContent());
        ASSERT_EQ(table->GetRowCount(), kTracks + 1);
        // The frame ends a hair above the tenth row's lower edge.
        table->SetSize(table->GetSize().x, 1000);
        wxBitmap bitmap(1, 1);
        wxMemoryDC measure(bitmap);
        ASSERT_EQ(table->FirstRowCut(measure), kTracks + 1);
        const double height = table->GetRow(kRowsShown - 1)->GetPosition().y - kPastTheFrame;
        table->SetSize(table->GetSize().x, height);
        table->SetTopLeft(0, 2);

        const std::string path = m_folder / "case.slxprj";
        project->Save(wxFileName(wxString::FromUTF8(path)));
        // Well-formed, but no rich text.
        RewriteEntry(path, "Lost words", "<notes>Lost words</notes>");
        // A JPEG cut off after its first marker.
        RewriteEntry(path, "JFIF", std::string("\xff\xd8\xff\xe0", 4));
        m_project = CProject::Create();
        m_project->Load(wxFileName(wxString::FromUTF8(path)));
        m_printout = CPrintoutGenerator::Create()->GenerateFromProject(*m_project);
        ASSERT_EQ(m_printout->GetSheetCount(), 1);
    }

    ScratchFolder m_folder;
    tovu::P<CProject> m_project;
    tovu::P<CPrintoutDocument> m_printout;
};

TEST_F(PrintOmissionsTest, ListsEveryElementThatWillNotPrintAsDesigned)
{
    const auto omissions = CPrintOmissions::Find(*m_printout->GetSheet(0), m_printout.get());
    const std::vector<wxString> expected = {
        wxString::FromUTF8("Text \"A title much too long for the small fra\xE2\x80\xA6\" on "
                           "Jewel Case (Front): the end of the text does not fit its frame"),
        "Text \"Lost words\" on Jewel Case (Front): its stored text could not be read in full, "
        "only what was read prints",
        "Image \"Photo\" on Jewel Case (Front): its stored picture could not be read, it does "
        "not print",
        "Table of Contents on Jewel Case (Back): entries 10-12 of 12 do not fit",
    };
    std::vector<wxString> lines = omissions->GetLines();
    ASSERT_EQ(lines.size(), expected.size() + std::size(kSameNameAt));
    for (size_t i = 0; i < std::size(kSameNameAt); ++i) {
        SCOPED_TRACE(kSameNameAt[i]);
        EXPECT_EQ(lines[expected.size() + i],
                  "Text \"Greatest Hits of the Year\" at x " + FormatLength(kSameNameAt[i], 2, true)
                      + ", y " + FormatLength(100, 2, true)
                      + " on Jewel Case (Back): the end of the text does not fit its frame");
    }
    lines.resize(expected.size());
    EXPECT_EQ(lines, expected);
    const wxString message = omissions->GetMessage();
    for (const wxString& line : omissions->GetLines())
        EXPECT_NE(message.Find(line), wxNOT_FOUND) << message;
}

TEST_F(PrintOmissionsTest, PrintedPageEndsWhereTheListSays)
{
    // As the print page does: the list first, and the print keeps the layout it measured.
    ASSERT_FALSE(CPrintOmissions::Find(*m_printout->GetSheet(0), m_printout.get())->IsEmpty());
    const std::string pdf = m_folder / "case.pdf";
    CPrintoutPrinter::Create()->PrintToFile(m_printout->GetSheet(0), false, 1,
                                            wxString::FromUTF8(pdf), PrintFileFormat::Pdf);
    const std::string text = RunCommand("pdftotext '" + pdf + "' -");
    // The header and the tracks of the rows that fit print, the tracks below do not.
    for (int track = 1; track <= kTracks; ++track) {
        SCOPED_TRACE(track);
        const bool shown = track + 1 <= kRowsShown;
        const std::regex title("Song number " + std::to_string(track) + "(?![0-9])");
        EXPECT_EQ(std::regex_search(text, title), shown) << text;
    }
    EXPECT_NE(text.find("Fits"), std::string::npos);
    EXPECT_EQ(text.find("Lost words"), std::string::npos);
}

/// The lowest ink of the item's design within `area` (millimetres of the design) on the sheet
/// printed into a PDF, as a 1200 dpi raster of it shows it (millimetres of the design).
double InkBottom(const tovu::P<CPrintoutSheet>& sheet, const CGraphicContainer& design,
                 const ttm::CRect& area, const ScratchFolder& folder)
{
    const std::string pdf = folder / "ink.pdf";
    CPrintoutPrinter::Create()->PrintToFile(sheet, false, 1, wxString::FromUTF8(pdf),
                                            PrintFileFormat::Pdf);
    ttm::CMatrix place;
    // The scene outlives the loop: a temporary in the range expression would not.
    const tovu::P<CSheetScene> scene = CSheetScene::Create(*sheet, false);
    for (const CSheetScene::Placement& placed : scene->GetPlacements())
        if (placed.design.get() == &design)
            place = placed.place;
    const ttm::CRect onSheet = place.transformRect(area);
    constexpr double kDotsPerMm = 1200 / 25.4;
    const int left = static_cast<int>(onSheet.x * kDotsPerMm);
    const int top = static_cast<int>(onSheet.y * kDotsPerMm);
    RunCommand("pdftoppm -r 1200 -gray -singlefile -x " + std::to_string(left) + " -y "
               + std::to_string(top) + " -W " + std::to_string(int(onSheet.width * kDotsPerMm))
               + " -H " + std::to_string(int(onSheet.height * kDotsPerMm)) + " '" + pdf + "' '"
               + folder / "ink" + "'");
    wxImage raster;
    EXPECT_TRUE(raster.LoadFile(wxString::FromUTF8(folder / "ink.pgm")));
    int lowest = -1;
    for (int y = 0; y < raster.GetHeight(); ++y)
        for (int x = 0; x < raster.GetWidth(); ++x)
            if (raster.GetRed(x, y) < 128)
                lowest = y;
    return (top + lowest + 1) / kDotsPerMm - place.transformRect(ttm::CRect(0, 0, 0, 0)).y;
}

TEST(PrintOmissions, ARowOrTextIsListedWhenItsInkPassesTheFrameNotItsBox)
{
    testing_support::LoadShippedFormats();
    const ScratchFolder folder;
    const auto project = CProject::Create();
    for (int i = 0; i < kTracks; ++i) {
        auto track = CContentItem::Create();
        track->title = wxString::Format("Song number %d", i + 1);
        track->hasTitle = true;
        project->GetContent()->AddItem(track);
    }
    const auto document = project->GetDocument(TargetType::JewelCase);
    document->enabled = true;
    document->SetFormat(
        tovu::P<CDocumentFormat>(CFormatsManager::GetInstance()->FindFormat("a4.jewel-case")));
    const auto table = CGraphicTableContent::Create();
    const auto back = document->GetItem(1)->GetDocument();
    back->AddElement(table);
    // A text of two lines and an empty third, whose frame holds the two.
    const auto text = TextAt(10, 100, 60, 10, "Greatest hits,");
    wxRichTextBuffer lines(*text->GetRichTextBuffer());
    lines.AddParagraph("live and loud");
    lines.AddParagraph("");
    text->SetRichTextBuffer(lines);
    back->AddElement(text);
    ASSERT_TRUE(project->ApplyContent());
    table->SetSize(table->GetSize().x, 1000);
    table->SetTopLeft(0, 2);
    wxBitmap bitmap(1, 1);
    wxMemoryDC measure(bitmap);
    table->FirstRowCut(measure);
    // Entry 9 (row 9 below the header): where its box ends, and where its ink ends when the
    // frame cuts nothing of it.
    const double boxBottom = table->GetRow(9)->GetPosition().y;
    // The printout lives as long as its sheet is used.
    tovu::P<CPrintoutDocument> printout;
    const auto sheet = [&] {
        printout = CPrintoutGenerator::Create()->GenerateFromProject(*project);
        return printout->GetSheet(0);
    };
    table->SetSize(table->GetSize().x, boxBottom);
    table->SetTopLeft(0, 2);
    const ttm::CRect rowArea(0, 2 + table->GetRow(8)->GetPosition().y, table->GetSize().x, 6);
    const double inkBottom = InkBottom(sheet(), *back, rowArea, folder) - 2;
    ASSERT_LT(inkBottom, boxBottom - 0.1) << "the row's box reaches no lower than its ink";

    const struct
    {
        const char* name;
        double frame;
        bool cut;
    } cases[] = {
        {"frame past the ink, within the box", inkBottom + 0.03, false},
        {"frame a little above the ink", inkBottom - 0.2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table->SetSize(table->GetSize().x, c.frame);
        table->SetTopLeft(0, 2);
        const auto printed = sheet();
        const std::vector<wxString> lines = CPrintOmissions::Find(*printed, nullptr)->GetLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().utf8_string(),
                  std::string("Table of Contents on Jewel Case (Back): entries ")
                      + (c.cut ? "9" : "10") + "-12 of 12 do not fit");
        // The print: the row's ink whole, or cut at the frame.
        const double printedInk = InkBottom(printed, *back, rowArea, folder) - 2;
        if (c.cut)
            EXPECT_LT(printedInk, inkBottom - 0.1);
        else
            EXPECT_NEAR(printedInk, inkBottom, 0.001);
    }

    // The text's empty line passes the frame, its words do not; a frame that cuts the
    // second line's tails lists it. As on the print page, the list comes first, and the
    // print keeps the layout it measured.
    const auto textLine = [&] {
        const auto omissions = CPrintOmissions::Find(*sheet(), nullptr);
        for (const wxString& line : omissions->GetLines())
            if (line.StartsWith("Text"))
                return line.utf8_string();
        return std::string();
    };
    const ttm::CRect textArea(10, 100, 60, 20);
    // The lowest ink of the text printed in a frame of `height`, as the print page prints it.
    const auto printedText = [&](double height, std::string* line) {
        text->SetSize(60, height);
        text->SetTopLeft(10, 100);
        *line = textLine();
        return InkBottom(printout->GetSheet(0), *back, textArea, folder) - 100;
    };
    std::string line;
    const double textInk = printedText(1000, &line);
    ASSERT_EQ(line, "");
    // A text lies in its frame a fraction of a layout pixel lower as the frame's height
    // has a fraction of one: a frame taller by whole pixels places it alike.
    const double pixel = 1 / PixelsPerMillimetre(measure).y;
    for (const auto& [frame, cut] :
         {std::pair{textInk + 0.3, false}, std::pair{textInk - 0.3, true}}) {
        SCOPED_TRACE(frame);
        std::string unused;
        const double whole = printedText(frame + 100 * pixel, &unused);
        const double printed = printedText(frame, &line);
        EXPECT_EQ(line,
                  cut ? "Text \"Greatest hits, live and loud\" on Jewel Case (Back): the "
                        "end of the text does not fit its frame"
                      : "");
        // The box of its empty last line passes the frame either way.
        EXPECT_TRUE(text->HasTextOverflow());
        if (cut)
            EXPECT_LT(printed, whole - 0.1);
        else
            EXPECT_NEAR(printed, whole, 0.03);
    }
}

TEST(PrintOmissions, CutRowsAreNamedAsTheUserCountsThem)
{
    // Five rows of 10 mm with a word each, in a frame that holds three: the last two are cut.
    const struct
    {
        const char* name;
        std::vector<const char*> rowIds;
        const char* missing;
    } cases[] = {
        {"a table of its own counts its rows", {"", "", "", "", ""}, "rows 4-5 of 5 do not fit"},
        {"a list counts its entries below the header",
         {"", "$items", "$items", "$items", "$items"},
         "entries 3-4 of 4 do not fit"},
        {"the last entry, and the total below it",
         {"", "$items", "$items", "$items", ""},
         "entry 3 of 3 does not fit"},
        {"all entries fit",
         {"", "$items", "$items", "", ""},
         "the text below the entries does not fit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = CGraphicTable::Create();
        table->InitCells(1, 5);
        table->GetColumn(0)->SetWidth(40);
        for (int row = 0; row < 5; ++row) {
            table->GetRow(row)->SetHeight(10);
            table->GetRow(row)->SetContentId(c.rowIds[static_cast<size_t>(row)]);
            table->GetCell(row, 0)->SetBuffer(PlainText("Word"));
        }
        table->SetSize(40, 30);
        table->SetTopLeft(5, 5);
        auto outline = CSheetItemFormat::NewInstance(ItemType::Disc);
        auto format = CDocumentFormat::Create();
        format->GetSheet(0)->AddItem(outline);
        auto item = CItem::Create();
        item->SetItemFormat(outline);
        item->GetDocument()->AddElement(table);
        auto sheet = CPrintoutSheet::Create();
        sheet->SetDocumentFormat(format);
        sheet->SetSheetFormat(format->GetSheet(0));
        sheet->GetSlot(0)->SetItem(item);
        EXPECT_EQ(CPrintOmissions::Find(*sheet, nullptr)->GetLines(),
                  std::vector<wxString>{wxString("Table on Disc: ") + c.missing});
    }
}

TEST(PrintOmissions, ADesignSetAsideByAChangeOfFormatIsListedAsLeftOut)
{
    testing_support::LoadShippedFormats();
    const auto project = CProject::Create();
    const auto jewel = project->GetDocument(TargetType::JewelCase);
    jewel->enabled = true;
    jewel->SetFormat(
        tovu::P<CDocumentFormat>(CFormatsManager::GetInstance()->FindFormat("a4.jewel-case")));
    for (int i = 0; i < jewel->GetItemCount(); ++i)
        jewel->GetItem(i)->GetDocument()->AddElement(TextAt(10, 10, 50, 10, "Side"));
    // Two fronts to a sheet, and no back.
    jewel->SetFormat(
        tovu::P<CDocumentFormat>(CFormatsManager::GetInstance()->FindFormat("hama.50430")));
    const auto printout = CPrintoutGenerator::Create()->GenerateFromProject(*project);
    ASSERT_EQ(printout->GetSheetCount(), 1);
    EXPECT_EQ(
        CPrintOmissions::Find(*printout->GetSheet(0), printout.get())->GetLines(),
        std::vector<wxString>{"Jewel Case (Back): left out, its paper format has no place for it"});
}

TEST(PrintOmissions, ItemsWithoutPlaceOrSizeAreListedForTheirPaper)
{
    testing_support::LoadShippedFormats();
    tovu::P<CDocumentFormat> jewelCase(CFormatsManager::GetInstance()->FindFormat("a4.jewel-case"));
    tovu::P<CDocumentFormat> discs(CFormatsManager::GetInstance()->FindFormat("a4.disc"));
    ASSERT_TRUE(jewelCase && discs);
    const auto designed = [](const tovu::P<CSheetItemFormat>& outline) {
        auto item = CItem::Create();
        item->SetItemFormat(outline);
        item->GetDocument()->AddElement(TextAt(0, 0, 10, 10, "x"));
        return item;
    };
    const auto generator = CPrintoutGenerator::Create();
    const auto printout = CPrintoutDocument::Create();
    // A disc has no place on the jewel-case sheet; the case's front has.
    EXPECT_FALSE(
        generator->PlaceItem(*printout, jewelCase, designed(discs->GetSheet(0)->GetItem(0))));
    EXPECT_TRUE(
        generator->PlaceItem(*printout, jewelCase, designed(jewelCase->GetSheet(0)->GetItem(0))));
    ASSERT_EQ(printout->GetSheetCount(), 1);
    ASSERT_EQ(printout->GetLeftOut().size(), 1u);
    EXPECT_EQ(CPrintOmissions::Find(*printout->GetSheet(0), printout.get())->GetLines(),
              std::vector<wxString>{"Disc: left out, its paper format has no place for it"});

    // A place of no size on a sheet of another paper: only the place is listed there, as
    // the disc's paper shows on a sheet.
    auto outline = CSheetItemFormat::NewInstance(ItemType::Disc);
    outline->width = 0;
    outline->height = 0;
    auto format = CDocumentFormat::Create();
    format->SetSheetCount(1);
    format->GetSheet(0)->AddItem(outline);
    auto sheet = CPrintoutSheet::Create();
    sheet->SetDocumentFormat(format);
    sheet->SetSheetFormat(format->GetSheet(0));
    sheet->GetSlot(0)->SetItem(designed(outline));
    printout->AddSheet(sheet);
    EXPECT_EQ(CPrintOmissions::Find(*sheet, printout.get())->GetLines(),
              std::vector<wxString>{"Disc: left out, its place on the sheet has no size to print"});
}

} // namespace
} // namespace slx
