// A jewel-case project printed into a PDF file through the printer context of a print job,
// checked with poppler's tools: page size, item positions in a raster, fonts, crop marks.
#include "app/printing/CPrintoutGenerator.h"
#include "app/printing/CPrintoutPrinter.h"
#include "app/printing/PrintFileExport.h"

#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicTextCircle.h"
#include "app/document/pictures/KeptPicture.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/PaintProbes.h"
#include "tests/app/document/ProjectFixtures.h"
#include "tests/app/printing/PrintedFiles.h"
#include "tests/support/FuseVolume.h"
#include "tests/support/ScratchFolder.h"

#include "app/paint/CPaintInfo.h"
#include "app/printing/CPrintout.h"
#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/printdlg.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::RunCommand;

constexpr double kPixelsPerMm = 10; // pdftoppm at 254 dpi
constexpr double kToleranceMm = 0.5;
/// About a pixel of the 254 dpi raster either side, and the page's rounding to device pixels.
constexpr double kPictureToleranceMm = 0.25;

struct Fill
{
    int type;
    unsigned char red, green, blue;
};
// Each item of the case is covered, overlap included, with a colour of its own.
const std::vector<Fill> kFills = {{ItemType::JewelCaseFront, 230, 20, 20},
                                  {ItemType::JewelCaseBack, 20, 40, 220}};

class PdfPrintTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { testing_support::LoadShippedFormats(); }

    /// The jewel case target on the shipped A4 format, each item filled and titled.
    void SetUp() override
    {
        m_project = CProject::Create();
        auto document = m_project->GetDocument(TargetType::JewelCase);
        document->enabled = true;
        tovu::P<CDocumentFormat> format(
            CFormatsManager::GetInstance()->FindFormat("a4.jewel-case"));
        ASSERT_TRUE(format);
        document->SetFormat(format);
        ASSERT_EQ(document->GetItemCount(), 2);
        for (int i = 0; i < document->GetItemCount(); ++i) {
            auto item = document->GetItem(i);
            const CSheetItemFormat& outline = *item->GetFormat();
            const Fill& fill = fillOf(outline.GetType());
            const double o = outline.backgroundOverlap;
            item->GetDocument()->AddElement(CGraphicRectangle::Create(
                *wxTRANSPARENT_PEN, wxBrush(wxColour(fill.red, fill.green, fill.blue)), -o, -o,
                outline.width + 2 * o, outline.height + 2 * o));
            auto text = CGraphicText::Create();
            text->SetSize(80, 20);
            text->SetCenter(outline.width / 2, outline.height / 2);
            text->SetRichTextBuffer(testing_support::MakeText("Vantrel label text", *wxWHITE, 20));
            item->GetDocument()->AddElement(text);
        }
        const auto printout = CPrintoutGenerator::Create()->GenerateFromProject(*m_project);
        ASSERT_EQ(printout->GetSheetCount(), 1);
        m_sheet = printout->GetSheet(0);
    }

    static const Fill& fillOf(int type)
    {
        for (const Fill& fill : kFills) {
            if (fill.type == type)
                return fill;
        }
        throw std::runtime_error("no fill for the item type");
    }

    std::string print(bool cutMarks, int copies, const std::string& name)
    {
        const std::string pdf = m_folder / name;
        CPrintoutPrinter::Create()->PrintToFile(m_sheet, cutMarks, copies, wxString::FromUTF8(pdf),
                                                PrintFileFormat::Pdf);
        return pdf;
    }

    /// A printed file of one format: its kind, its path and its rendering beside the PDF's.
    using PrintedFileCheck =
        std::function<void(const testing_support::PrintedFileKind& kind, const std::string& path,
                           const wxImage& rendered, const wxImage& pdf)>;

    /// Prints `sheet` with `copies` into the file `name` of each format of the print dialog,
    /// the PDF first, renders each by its reader at `dpi` and hands it to `check`.
    void checkPrintedFiles(const tovu::P<CPrintoutSheet>& sheet, int copies,
                           const std::string& name, int dpi, const PrintedFileCheck& check)
    {
        wxImage pdf;
        for (const testing_support::PrintedFileKind& kind : testing_support::kPrintedFileKinds) {
            SCOPED_TRACE(kind.name);
            const std::string path = m_folder / (name + "." + kind.extension);
            CPrintoutPrinter::Create()->PrintToFile(sheet, false, copies, wxString::FromUTF8(path),
                                                    kind.format);
            EXPECT_TRUE(testing_support::IsWholePrintedFile(kind, path));
            const wxImage rendered = testing_support::RenderPrintedFile(kind, path, dpi);
            if (!rendered.IsOk()) {
                ADD_FAILURE() << "no rendering of " << path;
                continue;
            }
            if (kind.format == PrintFileFormat::Pdf)
                pdf = rendered;
            check(kind, path, rendered, pdf);
        }
    }

    /// The sheet of the project saved and opened again: its pictures as stored, not decoded.
    tovu::P<CPrintoutSheet> readBack() { return readBack(*m_project); }
    tovu::P<CPrintoutSheet> readBack(CProject& project)
    {
        const wxFileName file(wxString::FromUTF8(m_folder / "case.slxprj"));
        project.Save(file);
        auto read = CProject::Create();
        read->Load(file);
        const auto printout = CPrintoutGenerator::Create()->GenerateFromProject(*read);
        return printout->GetSheetCount() == 1 ? printout->GetSheet(0) : nullptr;
    }

    /// A page of the PDF at 254 dpi, by poppler's own rasteriser or by cairo's, which draws
    /// turned pictures without moving their pixels by one.
    wxImage raster(const std::string& pdf, int number = 1, bool cairo = false)
    {
        const std::string prefix = m_folder / "page";
        const std::string page = std::to_string(number);
        RunCommand(std::string(cairo ? "pdftocairo" : "pdftoppm") + " -r 254 -f " + page + " -l "
                   + page + " -singlefile -png '" + pdf + "' '" + prefix + "'");
        wxImage image;
        EXPECT_TRUE(image.LoadFile(wxString::FromUTF8(prefix + ".png"), wxBITMAP_TYPE_PNG));
        return image;
    }

    /// The box, in millimetres, of the pixels within 40 of the colour in every channel.
    static wxRect2DDouble findColour(const wxImage& image, const Fill& fill)
    {
        int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                if (std::abs(image.GetRed(x, y) - fill.red) < 40
                    && std::abs(image.GetGreen(x, y) - fill.green) < 40
                    && std::abs(image.GetBlue(x, y) - fill.blue) < 40) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x + 1);
                    bottom = std::max(bottom, y + 1);
                }
            }
        }
        if (right < 0)
            return {};
        return {left / kPixelsPerMm, top / kPixelsPerMm, (right - left) / kPixelsPerMm,
                (bottom - top) / kPixelsPerMm};
    }

    /// The pixels of a page rendered at `dpi` that `bounds` (millimetres on the item of
    /// `outline`) covers.
    static wxRect pagePixels(const CSheetItemFormat& outline, const ttm::CRect& bounds, int dpi)
    {
        const double pixelsPerMm = dpi / 25.4;
        const double left = outline.leftDistance + bounds.x;
        const double top = outline.topDistance + bounds.y;
        return wxRect(wxPoint(int(left * pixelsPerMm), int(top * pixelsPerMm)),
                      wxPoint(int((left + bounds.width) * pixelsPerMm),
                              int((top + bounds.height) * pixelsPerMm)));
    }

    /// How far `rendered` lies from `pdf` within `box` (pixels of the PDF's rendering), which
    /// shows the design over at least a `share`th of it, under 2 % of those pixels apart.
    static testing_support::RenderingDifference expectAsInPdfWithin(const wxImage& pdf,
                                                                    const wxImage& rendered,
                                                                    const wxRect& box, int share)
    {
        const testing_support::RenderingDifference difference =
            testing_support::CompareRenderingsWithin(pdf, rendered, box);
        EXPECT_GT(difference.designPixels, box.width * box.height / share);
        EXPECT_LT(difference.wrongPixels, difference.designPixels / 50)
            << difference.wrongPixels << " of " << difference.designPixels;
        return difference;
    }

    /// Pixels of the crop marks' grey in the box (millimetres).
    static int countMarkPixels(const wxImage& image, const wxRect2DDouble& box)
    {
        int count = 0;
        for (int y = int(box.m_y * kPixelsPerMm); y < int(box.GetBottom() * kPixelsPerMm); ++y) {
            for (int x = int(box.m_x * kPixelsPerMm); x < int(box.GetRight() * kPixelsPerMm); ++x) {
                const int r = image.GetRed(x, y);
                if (r > 80 && r < 176 && std::abs(r - image.GetGreen(x, y)) < 16
                    && std::abs(r - image.GetBlue(x, y)) < 16)
                    ++count;
            }
        }
        return count;
    }

    ScratchFolder m_folder;
    tovu::P<CProject> m_project;
    tovu::P<CPrintoutSheet> m_sheet;
};

TEST_F(PdfPrintTest, PagesHaveThePaperSizeAndOneSheetPerCopyLayout)
{
    struct Case
    {
        int copies;
        int pages;
    };
    // The layout holds one front and one back: every copy needs a sheet of its own.
    for (const Case& c : std::vector<Case>{{1, 1}, {3, 3}}) {
        SCOPED_TRACE(c.copies);
        const std::string info =
            RunCommand("pdfinfo '" + print(false, c.copies, "copies.pdf") + "'");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))"))) << info;
        EXPECT_EQ(std::stoi(match[1]), c.pages);
        ASSERT_TRUE(
            std::regex_search(info, match, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)")))
            << info;
        EXPECT_NEAR(std::stod(match[1]), 210 / 25.4 * 72, 0.5);
        EXPECT_NEAR(std::stod(match[2]), 297 / 25.4 * 72, 0.5);
    }
}

TEST_F(PdfPrintTest, ALandscapeSheetLiesInEachFileFormatAsThePrintDialogsFilePrinterLaysIt)
{
    // A PDF page lies as the sheet does; a PostScript or SVG page is the paper upright with the
    // sheet turned on it, a PostScript page saying so. Each shows what the PDF shows.
    auto project = CProject::Create();
    const tovu::P<CDocument> dvd = project->GetDocument(TargetType::DVDCase);
    dvd->enabled = true;
    dvd->SetFormat(
        tovu::P<CDocumentFormat>(CFormatsManager::GetInstance()->FindFormat("a4.dvd-case")));
    ASSERT_EQ(dvd->GetFormat()->GetSheet(0)->orientation, Orientation::Landscape);
    auto photo = CGraphicImage::Create();
    photo->SetPicture(KeptPicture::Stored(
        std::make_shared<const std::string>(testing_support::EncodePicture(
            testing_support::GradientPicture(600, 400).ConvertToImage(), wxBITMAP_TYPE_JPEG)),
        "photo.jpg", ""));
    photo->SetSize(200, 60);
    photo->SetTopLeft(20, 100);
    dvd->GetItem(0)->GetDocument()->AddElement(photo);
    auto title = CGraphicText::Create();
    title->SetSize(120, 20);
    title->SetTopLeft(150, 20);
    title->SetRichTextBuffer(testing_support::MakeText("Harbour Lights", *wxBLUE, 30));
    dvd->GetItem(0)->GetDocument()->AddElement(title);
    const auto sheet = CPrintoutGenerator::Create()->GenerateFromProject(*project)->GetSheet(0);

    checkPrintedFiles(
        sheet, 1, "landscape", 50,
        [](const auto& kind, const std::string& path, const wxImage& rendered, const wxImage& pdf) {
            const bool across = rendered.GetWidth() > rendered.GetHeight();
            EXPECT_EQ(across, kind.format == PrintFileFormat::Pdf);
            if (kind.format == PrintFileFormat::PostScript) {
                EXPECT_EQ(testing_support::CountInFile(path, "%%PageOrientation: Landscape"), 1u);
                EXPECT_EQ(testing_support::CountInFile(path, "%%DocumentMedia: A4 595 842"), 1u);
            }
            const testing_support::RenderingDifference difference =
                testing_support::CompareRenderings(pdf, rendered);
            EXPECT_GT(difference.designPixels, 10000);
            EXPECT_LT(difference.wrongPixels, difference.designPixels / 100)
                << difference.wrongPixels << " of " << difference.designPixels;
        });
}

TEST_F(PdfPrintTest, AProjectAndItsPdfAreSavedOntoAFatVolume)
{
    // A USB stick's file system: no modes, no unnamed temporaries. Each file is written new,
    // then replaced.
    const FuseVolume stick(FuseVolume::Kind::kFat);
    if (!stick.whyNot().empty())
        GTEST_SKIP() << stick.whyNot();
    const wxFileName project(wxString::FromUTF8(stick / "case.slxprj"));
    const std::string pdf = stick / "case.pdf";
    for (const int copies : {1, 3}) {
        SCOPED_TRACE(copies);
        m_project->Save(project);
        auto read = CProject::Create();
        read->Load(project);
        EXPECT_EQ(CPrintoutGenerator::Create()->GenerateFromProject(*read)->GetSheetCount(), 1);

        CPrintoutPrinter::Create()->PrintToFile(m_sheet, false, copies, wxString::FromUTF8(pdf),
                                                PrintFileFormat::Pdf);
        const std::string info = RunCommand("pdfinfo '" + pdf + "'");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))"))) << info;
        EXPECT_EQ(std::stoi(match[1]), copies);
    }
    EXPECT_EQ(ScratchFolder::names(stick.path()),
              (std::vector<std::string>{"case.pdf", "case.slxprj"}));
}

TEST_F(PdfPrintTest, ItemsLieAtTheFormatsPositions)
{
    const wxImage page = raster(print(false, 1, "positions.pdf"));
    ASSERT_TRUE(page.IsOk());
    EXPECT_NEAR(page.GetWidth() / kPixelsPerMm, 210, 0.2);
    for (int i = 0; i < m_sheet->GetSlotCount(); ++i) {
        const CSheetItemFormat& outline = *m_sheet->GetSlot(i)->GetOutline();
        SCOPED_TRACE(outline.GetType());
        const double o = outline.backgroundOverlap;
        const wxRect2DDouble found = findColour(page, fillOf(outline.GetType()));
        EXPECT_NEAR(found.m_x, outline.leftDistance - o, kToleranceMm);
        EXPECT_NEAR(found.m_y, outline.topDistance - o, kToleranceMm);
        EXPECT_NEAR(found.GetRight(), outline.leftDistance + outline.width + o, kToleranceMm);
        EXPECT_NEAR(found.GetBottom(), outline.topDistance + outline.height + o, kToleranceMm);
    }
}

TEST_F(PdfPrintTest, PicturesLieAtTheirBoundsTurnedAndMirrored)
{
    // A picture whose left half is green and right half yellow, on the front.
    const Fill green{0, 20, 200, 40};
    const Fill yellow{0, 240, 220, 20};
    const auto picture = [&](int width, int height, bool alpha) {
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width / 2, height), green.red, green.green, green.blue);
        image.SetRGB(wxRect(width / 2, 0, width - width / 2, height), yellow.red, yellow.green,
                     yellow.blue);
        if (alpha) {
            image.InitAlpha();
            memset(image.GetAlpha(), 255, size_t(width) * height);
        }
        return wxBitmap(image);
    };
    struct Case
    {
        const char* name;
        wxSize pixels;
        double rotation;
        bool mirrored;
        /// Printed from a project read back from its file: the picture as stored.
        bool stored;
        bool alpha;
        /// The picture's pixels as the PDF keeps them; empty when it has more pixels than
        /// its place on the page, which keeps the page's resolution.
        wxSize kept;
        /// How the PDF keeps them: "image" (pixels) or "jpeg" (the stored bytes).
        const char* encoding;
    };
    const std::vector<Case> cases = {
        {"OwnPixels", {40, 30}, 0, false, false, false, {40, 30}, "image"},
        {"Mirrored", {40, 30}, 0, true, false, false, {40, 30}, "image"},
        {"TurnedAQuarter", {40, 30}, 90, false, false, false, {30, 40}, "image"},
        {"MorePixelsThanThePage", {2400, 1600}, 0, false, false, false, {}, "image"},
        // A stored JPEG keeps its bytes however it lies and however many pixels it has.
        {"StoredJpeg", {40, 30}, 0, false, true, false, {40, 30}, "jpeg"},
        {"StoredJpegTurnedAndMirrored", {40, 30}, 90, true, true, false, {40, 30}, "jpeg"},
        {"StoredJpegOfMorePixelsThanThePage",
         {2400, 1600},
         0,
         false,
         true,
         false,
         {2400, 1600},
         "jpeg"},
        // A stored PNG goes in as its pixels, reduced to its place as before.
        {"StoredPng", {40, 30}, 270, false, true, true, {40, 30}, "image"},
        {"StoredPngOfMorePixelsThanThePage", {2400, 1600}, 0, false, true, true, {}, "image"},
    };
    const CSheetItemFormat& front = *m_sheet->GetSlot(0)->GetOutline();
    const auto design = m_sheet->GetSlot(0)->GetItem()->GetDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = CGraphicImage::Create(ttm::CRect(10, 8, 30, 20),
                                             picture(c.pixels.x, c.pixels.y, c.alpha));
        element->SetRotation(c.rotation);
        // Mirror-y swaps left and right.
        element->SetFlag(CGraphicBase::kMirrorY, c.mirrored);
        design->AddElement(element);
        std::string pdf;
        std::string storedJpeg;
        if (c.stored) {
            const auto read = readBack();
            ASSERT_TRUE(read);
            pdf = m_folder / "stored.pdf";
            CPrintoutPrinter::Create()->PrintToFile(read, false, 1, wxString::FromUTF8(pdf),
                                                    PrintFileFormat::Pdf);
            if (std::string(c.encoding) == "jpeg")
                storedJpeg = RunCommand("unzip -p '" + m_folder / "case.slxprj" + "' '*.jpg'");
        } else {
            pdf = print(false, 1, "picture.pdf");
        }
        design->RemoveElement(element.get());

        const wxImage page = raster(pdf, 1, true);
        ASSERT_TRUE(page.IsOk());
        // The page up to the far corner of the front: the back holds no picture.
        const wxImage inside =
            page.Size(wxSize(int((front.leftDistance + front.width) * kPixelsPerMm),
                             int((front.topDistance + front.height) * kPixelsPerMm)),
                      wxPoint());
        const ttm::CRect bounds = element->GetBounds();
        const double x = front.leftDistance + bounds.x;
        const double y = front.topDistance + bounds.y;
        // The green half: the left one, the right one mirrored, the top one turned clockwise
        // and the bottom one turned three quarters, mirrored or not.
        wxRect2DDouble greenHalf(c.mirrored ? x + bounds.width / 2 : x, y, bounds.width / 2,
                                 bounds.height);
        if (c.rotation != 0)
            greenHalf = wxRect2DDouble(x, c.rotation == 90 ? y : y + bounds.height / 2,
                                       bounds.width, bounds.height / 2);
        const wxRect2DDouble found = findColour(inside, green);
        // A JPEG's colours run over into the next of its pixels, 0.75 mm here.
        const double halves = std::string(c.encoding) == "jpeg" ? 0.75 : kPictureToleranceMm;
        EXPECT_NEAR(found.m_x, greenHalf.m_x, halves);
        EXPECT_NEAR(found.m_y, greenHalf.m_y, halves);
        EXPECT_NEAR(found.GetRight(), greenHalf.GetRight(), halves);
        EXPECT_NEAR(found.GetBottom(), greenHalf.GetBottom(), halves);
        const wxRect2DDouble whole = found.CreateUnion(findColour(inside, yellow));
        EXPECT_NEAR(whole.m_x, x, kPictureToleranceMm);
        EXPECT_NEAR(whole.m_y, y, kPictureToleranceMm);
        EXPECT_NEAR(whole.m_width, bounds.width, kPictureToleranceMm);
        EXPECT_NEAR(whole.m_height, bounds.height, kPictureToleranceMm);

        // pdfimages lists each picture with its width and height in pixels and encoding.
        const std::string images = RunCommand("pdfimages -list '" + pdf + "'");
        const std::string kept = " " + std::to_string(c.kept.x) + " +" + std::to_string(c.kept.y)
            + " +rgb +3 +8 +" + c.encoding + " ";
        if (c.kept != wxSize())
            EXPECT_TRUE(std::regex_search(images, std::regex(kept))) << images;
        else
            EXPECT_FALSE(std::regex_search(images, std::regex(" 2400 +1600 "))) << images;
        // A JPEG is the very bytes the project stores.
        if (std::string(c.encoding) == "jpeg") {
            RunCommand("pdfimages -j '" + pdf + "' '" + m_folder / "extracted" + "'");
            EXPECT_EQ(testsupport::ReadFile(m_folder / "extracted-000.jpg"), storedJpeg);
        }
    }
}

TEST_F(PdfPrintTest, InsertedPhotographKeepsItsBytesInTheFileAndThePdf)
{
    const std::string file = m_folder / "photo.jpg";
    {
        wxImage photo(320, 240);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                photo.SetRGB(x, y, x * 3 / 4, y, (x + y) / 3);
        photo.SetOption(wxIMAGE_OPTION_QUALITY, 90);
        ASSERT_TRUE(photo.SaveFile(wxString::FromUTF8(file), wxBITMAP_TYPE_JPEG));
    }
    const auto sum = [](const std::string& command) {
        return RunCommand(command + " | sha256sum");
    };
    const std::string inserted = sum("cat '" + file + "'");
    const auto printedSum = [&](const tovu::P<CPrintoutSheet>& sheet) {
        const std::string pdf = m_folder / "photo.pdf";
        CPrintoutPrinter::Create()->PrintToFile(sheet, false, 1, wxString::FromUTF8(pdf),
                                                PrintFileFormat::Pdf);
        RunCommand("rm -f '" + m_folder / "photo-" + "'*; pdfimages -j '" + pdf + "' '"
                   + m_folder / "photo" + "'");
        return sum("cat '" + m_folder / "photo-000.jpg" + "'");
    };
    const std::string stored = "unzip -p '" + m_folder / "case.slxprj" + "' '*.jpg'";

    auto element = CGraphicImage::Create();
    element->SetSize(32, 24);
    element->SetTopLeft(10, 8);
    element->SetPicture(KeptPicture::DecodedFile(wxString::FromUTF8(file)));
    m_sheet->GetSlot(0)->GetItem()->GetDocument()->AddElement(element);
    // Printed before any save, saved, and read back: the bytes of the file every time.
    EXPECT_EQ(printedSum(m_sheet), inserted);
    const tovu::P<CPrintoutSheet> read = readBack();
    ASSERT_TRUE(read);
    EXPECT_EQ(sum(stored), inserted);
    EXPECT_EQ(printedSum(read), inserted);
}

TEST_F(PdfPrintTest, APictureReadAndNeverShownIsEmbeddedOnlyOnceFoundToDecode)
{
    const std::string photo = testing_support::EncodePicture(
        testing_support::GradientPicture(120, 90).ConvertToImage(), wxBITMAP_TYPE_JPEG);
    const std::string cut = photo.substr(0, photo.size() * 7 / 10);
    // Both as a project holds them before anything is drawn: neither was decoded.
    const wxLogNull quiet;
    const tovu::P<CGraphicDocument> design = m_sheet->GetSlot(0)->GetItem()->GetDocument();
    for (const auto& [entry, bytes] : {std::pair{"photo.jpg", photo}, std::pair{"cut.jpg", cut}}) {
        auto element = CGraphicImage::Create();
        element->SetSize(30, 20);
        element->SetTopLeft(10, entry == std::string("cut.jpg") ? 40 : 10);
        element->SetPicture(
            KeptPicture::Stored(std::make_shared<const std::string>(bytes), entry, entry));
        design->AddElement(element);
    }
    const std::string pdf = print(false, 1, "stored.pdf");
    // The good photograph as its own bytes, the cut one not at all.
    const std::string list = RunCommand("pdfimages -list '" + pdf + "'");
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 3) << list;
    RunCommand("pdfimages -j '" + pdf + "' '" + m_folder / "stored" + "'");
    EXPECT_EQ(RunCommand("cat '" + m_folder / "stored-000.jpg" + "'"), photo);
}

TEST_F(PdfPrintTest, APictureOnSeveralItemsIsEmbeddedOnce)
{
    // A photograph and a drawing, each inserted on both items from its own file.
    const std::string photo = m_folder / "photo.jpg";
    const std::string drawing = m_folder / "drawing.png";
    ASSERT_TRUE(testing_support::GradientPicture(300, 200).ConvertToImage().SaveFile(
        wxString::FromUTF8(photo), wxBITMAP_TYPE_JPEG));
    ASSERT_TRUE(testing_support::GradientPicture(120, 90, 80)
                    .ConvertToImage()
                    .SaveFile(wxString::FromUTF8(drawing), wxBITMAP_TYPE_PNG));
    for (int slot = 0; slot < m_sheet->GetSlotCount(); ++slot) {
        for (const std::string& file : {photo, drawing}) {
            auto element = CGraphicImage::Create();
            element->SetSize(30, 20);
            element->SetTopLeft(10, file == photo ? 5 : 30);
            element->SetPicture(KeptPicture::DecodedFile(wxString::FromUTF8(file)));
            m_sheet->GetSlot(slot)->GetItem()->GetDocument()->AddElement(element);
        }
    }
    // Read back, the pictures are printed from their stored form: the JPEG as its bytes, the
    // PNG as its pixels; the same once the designs were shown, smaller than they print.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown first" : "not shown");
        const tovu::P<CPrintoutSheet> read = readBack();
        ASSERT_TRUE(read);
        for (int slot = 0; shown && slot < read->GetSlotCount(); ++slot) {
            wxBitmap screen(200, 200, 24);
            wxMemoryDC dc(screen);
            CPaintInfo info;
            info.dc = &dc;
            info.matrix = ttm::CMatrix::scaling(1.5, 1.5);
            info.owner = &screen;
            read->GetSlot(slot)->GetItem()->GetDocument()->Paint(info);
        }
        const std::string pdf = m_folder / "twice.pdf";
        CPrintoutPrinter::Create()->PrintToFile(read, false, 2, wxString::FromUTF8(pdf),
                                                PrintFileFormat::Pdf);
        // pdfimages lists every picture drawn, with the object that holds it.
        const std::string list = RunCommand("pdfimages -list '" + pdf + "'");
        const std::regex row(
            R"(^\s*(\d+)\s+\d+\s+image\s+(\d+)\s+(\d+)\s+\S+\s+\d+\s+\d+\s+(\w+)\s+\S+\s+(\d+)\s+\d+)");
        std::map<std::string, std::set<std::string>> objects;
        int drawn = 0;
        std::istringstream lines(list);
        for (std::string line; std::getline(lines, line);) {
            std::smatch match;
            if (!std::regex_search(line, match, row))
                continue;
            ++drawn;
            objects[match[2].str() + "x" + match[3].str() + " " + match[4].str()].insert(match[5]);
        }
        // Two items on each of two copies, each showing both pictures.
        EXPECT_EQ(drawn, 8) << list;
        const std::map<std::string, std::set<std::string>> once = {
            {"300x200 jpeg",
             {objects["300x200 jpeg"].empty() ? "" : *objects["300x200 jpeg"].begin()}},
            {"120x90 image",
             {objects["120x90 image"].empty() ? "" : *objects["120x90 image"].begin()}}};
        EXPECT_EQ(objects, once) << list;
        // The photograph's own bytes.
        RunCommand("rm -f '" + m_folder / "twice-" + "'*; pdfimages -j '" + pdf + "' '"
                   + m_folder / "twice" + "'");
        EXPECT_EQ(RunCommand("sha256sum < '" + m_folder / "twice-000.jpg" + "'"),
                  RunCommand("sha256sum < '" + photo + "'"));
    }
}

TEST_F(PdfPrintTest, JpegPicturesShowInTheirColoursInEveryFileFormatOfThePrintDialog)
{
    // JPEG pictures stored as their bytes: on the back a colour one twice, the first time
    // smaller than its pixels, where the page takes fewer of them; on the front a grey one
    // under a half transparent logo, both of which the page carries as their bytes, and a
    // CMYK one, which it takes as pixels.
    const struct
    {
        const char* name;
        /// convert's arguments before the file.
        std::string make;
        int slot;
        ttm::CRect bounds;
    } pictures[] = {
        {"colour", "-size 600x400 gradient:gold-teal", 1, ttm::CRect(10, 8, 21, 14)},
        {"colour", "", 1, ttm::CRect(10, 50, 81, 54)},
        {"grey", "-size 300x200 gradient:white-gray30 -colorspace Gray", 0,
         ttm::CRect(10, 8, 45, 30)},
        {"cmyk", "-size 300x200 gradient:orange-purple -colorspace CMYK", 0,
         ttm::CRect(10, 70, 45, 30)},
    };
    for (const auto& picture : pictures) {
        const std::string file = m_folder / (std::string(picture.name) + ".jpg");
        if (!picture.make.empty())
            RunCommand("convert " + picture.make + " '" + file + "'");
        auto element = CGraphicImage::Create();
        element->SetPicture(KeptPicture::DecodedFile(wxString::FromUTF8(file)));
        ASSERT_TRUE(element->GetPicture()) << picture.name;
        element->SetSize(picture.bounds.width, picture.bounds.height);
        element->SetTopLeft(picture.bounds.x, picture.bounds.y);
        m_sheet->GetSlot(picture.slot)->GetItem()->GetDocument()->AddElement(element);
    }
    wxImage logo(60, 60);
    logo.SetRGB(wxRect(0, 0, 60, 60), 230, 30, 200);
    logo.InitAlpha();
    std::memset(logo.GetAlpha(), 150, 60 * 60);
    m_sheet->GetSlot(0)->GetItem()->GetDocument()->AddElement(
        CGraphicImage::Create(ttm::CRect(30, 15, 15, 15), wxBitmap(logo)));
    const tovu::P<CPrintoutSheet> read = readBack();
    ASSERT_TRUE(read);

    checkPrintedFiles(
        read, 1, "pictures", 50,
        [](const auto& kind, const std::string& path, const wxImage& rendered, const wxImage& pdf) {
            const auto count = [&path](const std::string& what) {
                return testing_support::CountInFile(path, what);
            };
            switch (kind.format) {
            case PrintFileFormat::Pdf: {
                // Each JPEG's bytes once, however often it is drawn; the CMYK one as pixels.
                const std::string list = RunCommand("pdfimages -list '" + path + "'");
                EXPECT_EQ(RunCommand("pdfimages -list '" + path
                                     + "' | awk '$9 == \"jpeg\" {print $11}' | sort -u | wc -l"),
                          "2\n")
                    << list;
                EXPECT_EQ(RunCommand("pdfimages -list '" + path + "' | grep -c ' jpeg '"), "3\n")
                    << list;
                return;
            }
            case PrintFileFormat::PostScript:
                // Each colour or grey picture's bytes, the grey one's under the transparent logo
                // too: PostScript paints only what the logo covers as pixels.
                EXPECT_EQ(count("/DCTDecode"), 3u);
                break;
            case PrintFileFormat::Svg:
                // The colour picture at each of its two sizes, and the grey one.
                EXPECT_EQ(count("data:image/jpeg;base64,"), 3u);
                break;
            }
            const testing_support::RenderingDifference difference =
                testing_support::CompareRenderings(pdf, rendered);
            EXPECT_GT(difference.designPixels, 20000);
            EXPECT_LT(difference.wrongPixels, difference.designPixels / 100)
                << difference.wrongPixels << " of " << difference.designPixels;
            EXPECT_LT(difference.mean, 6);
        });
}

TEST_F(PdfPrintTest, JpegPicturesPrintInEveryFileFormatAsInThePdfWhateverTheirShapeAndTurn)
{
    // A JPEG of more pixels than its places at the pages' fallback resolution, stored as its
    // bytes, over boxes of its own shape and of others, turned and mirrored: each lies in
    // the PostScript and the SVG as in the PDF, its box filled.
    wxImage photo(2400, 1600);
    for (int y = 0; y < 1600; ++y) {
        for (int x = 0; x < 2400; ++x) {
            const int field = (y >= 800 ? 2 : 0) + (x >= 1200 ? 1 : 0);
            const unsigned char colours[4][3] = {
                {210, 90, 60}, {60, 170, 110}, {80, 110, 210}, {220, 200, 70}};
            const int shade = (x % 1200) / 40;
            photo.SetRGB(x, y, static_cast<unsigned char>(colours[field][0] - shade),
                         static_cast<unsigned char>(colours[field][1] - shade / 2),
                         static_cast<unsigned char>(colours[field][2] - shade));
        }
    }
    const auto bytes = std::make_shared<const std::string>(
        testing_support::EncodePicture(photo, wxBITMAP_TYPE_JPEG));
    const struct
    {
        const char* name;
        int slot;
        ttm::CPoint centre;
        ttm::CPoint size;
        double rotation;
        bool mirrored;
    } cases[] = {
        {"OwnShape", 0, {20, 15}, {30, 20}, 0, false},
        {"Square", 0, {60, 20}, {30, 30}, 0, false},
        {"Tall", 0, {100, 25}, {15, 40}, 0, false},
        {"Wide", 0, {35, 95}, {60, 20}, 0, false},
        {"At315Degrees", 0, {95, 95}, {30, 20}, 315, false},
        {"TurnedAQuarter", 1, {25, 25}, {30, 30}, 90, false},
        {"TurnedThreeQuarters", 1, {75, 30}, {40, 15}, 270, false},
        {"Mirrored", 1, {120, 25}, {30, 30}, 0, true},
        {"TurnedAQuarterAndWide", 1, {50, 85}, {60, 20}, 90, false},
    };
    for (const auto& c : cases) {
        auto element = CGraphicImage::Create();
        element->SetPicture(KeptPicture::Stored(bytes, "photo.jpg", ""));
        element->SetSize(c.size.x, c.size.y);
        element->SetRotation(c.rotation);
        element->SetFlag(CGraphicBase::kMirrorY, c.mirrored);
        element->SetCenter(c.centre.x, c.centre.y);
        m_sheet->GetSlot(c.slot)->GetItem()->GetDocument()->AddElement(element);
    }

    constexpr int kDpi = 100;
    checkPrintedFiles(
        m_sheet, 1, "shapes", kDpi,
        [&](const auto& kind, const std::string& path, const wxImage& rendered,
            const wxImage& pdf) {
            if (kind.format == PrintFileFormat::Pdf)
                return;
            // The pictures carry the JPEG's own bytes.
            EXPECT_GE(testing_support::CountInFile(path,
                                                   kind.format == PrintFileFormat::Svg
                                                       ? "data:image/jpeg;base64,"
                                                       : "/DCTDecode"),
                      1u);
            for (const auto& c : cases) {
                SCOPED_TRACE(c.name);
                const CSheetItemFormat& outline = *m_sheet->GetSlot(c.slot)->GetOutline();
                auto element = CGraphicImage::Create();
                element->SetSize(c.size.x, c.size.y);
                element->SetRotation(c.rotation);
                element->SetCenter(c.centre.x, c.centre.y);
                const ttm::CRect bounds = element->GetBounds();
                constexpr double kPixelsPerMmHere = kDpi / 25.4;
                const wxRect box(
                    wxPoint(int((outline.leftDistance + bounds.x) * kPixelsPerMmHere),
                            int((outline.topDistance + bounds.y) * kPixelsPerMmHere)),
                    wxPoint(
                        int((outline.leftDistance + bounds.x + bounds.width) * kPixelsPerMmHere),
                        int((outline.topDistance + bounds.y + bounds.height) * kPixelsPerMmHere)));
                EXPECT_LT(expectAsInPdfWithin(pdf, rendered, box, 2).mean, 8);
            }
        });
}

TEST_F(PdfPrintTest, AGreyPictureShrunkForItsPlacePrintsTheMeanOfItsPixels)
{
    // Columns a pixel wide, black and white by turns, printed grey into a place of fewer
    // pixels: each printed pixel is the mean of the columns it covers, as Insert > Image
    // scales, not one column picked (black or white).
    wxImage stripes(2000, 400);
    for (int y = 0; y < stripes.GetHeight(); ++y)
        for (int x = 0; x < stripes.GetWidth(); ++x) {
            const unsigned char value = x % 2 ? 255 : 0;
            stripes.SetRGB(x, y, value, value, value);
        }
    auto element = CGraphicImage::Create();
    element->SetPicture(
        KeptPicture::Stored(std::make_shared<const std::string>(
                                testing_support::EncodePicture(stripes, wxBITMAP_TYPE_PNG)),
                            "stripes.png", ""));
    element->SetSize(30, 6);
    element->SetCenter(30, 30);
    element->SetColoured(false);
    m_sheet->GetSlot(0)->GetItem()->GetDocument()->AddElement(element);

    const std::string pdf = print(false, 1, "grey.pdf");
    RunCommand("pdfimages -png '" + pdf + "' '" + std::string(m_folder / "image") + "'");
    wxImage printed;
    for (int i = 0; i < 100 && !printed.IsOk(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "image-%03d.png", i);
        const std::string path = m_folder / name;
        if (!std::filesystem::exists(path))
            break;
        wxImage image;
        // The picture's pixels: fewer columns than its own, in its shape.
        if (image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)
            && image.GetWidth() < stripes.GetWidth() && image.GetWidth() >= 4 * image.GetHeight())
            printed = image;
    }
    ASSERT_TRUE(printed.IsOk()) << "no shrunk picture in " << pdf;
    int extremes = 0;
    for (int y = 0; y < printed.GetHeight(); ++y)
        for (int x = 0; x < printed.GetWidth(); ++x)
            extremes += printed.GetRed(x, y) < 40 || printed.GetRed(x, y) > 215;
    EXPECT_LT(extremes, printed.GetWidth() * printed.GetHeight() / 100)
        << extremes << " of " << printed.GetWidth() << " x " << printed.GetHeight()
        << " pixels black or white";
}

TEST_F(PdfPrintTest, TextsPrintAtTheirPointSize)
{
    const wxImage page = raster(print(false, 1, "text.pdf"));
    ASSERT_TRUE(page.IsOk());
    // The white 20 pt line of the front: capitals and descenders span about 6 mm of the
    // 7.06 mm em.
    const CSheetItemFormat& front = *m_sheet->GetSlot(0)->GetOutline();
    wxImage inside = page.GetSubImage(
        wxRect(int(front.leftDistance * kPixelsPerMm), int(front.topDistance * kPixelsPerMm),
               int(front.width * kPixelsPerMm), int(front.height * kPixelsPerMm)));
    const wxRect2DDouble text = findColour(inside, Fill{0, 255, 255, 255});
    EXPECT_GT(text.m_height, 4.5);
    EXPECT_LT(text.m_height, 7.5);
    EXPECT_GT(text.m_width, 40);
}

TEST_F(PdfPrintTest, TextsAreEmbeddedFonts)
{
    const std::string fonts = RunCommand("pdffonts '" + print(false, 1, "fonts.pdf") + "'");
    // Header, rule, then one line per font whose "emb" column reads "yes".
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = fonts.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(fonts.substr(start, end - start));
    ASSERT_GT(lines.size(), 2u) << fonts;
    for (size_t i = 2; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_TRUE(std::regex_search(lines[i], std::regex(R"(\s(yes)\s+(yes|no)\s+(yes|no)\s)")));
    }
}

// A title set in capitals prints in capitals of every letter, ß as SS, whatever the
// process locale: poppler reads the text back from the PDF.
TEST_F(PdfPrintTest, CapitalsPrintWithUmlautsAccentsAndSharpS)
{
    auto front = m_project->GetDocument(TargetType::JewelCase)->GetItem(0);
    auto title = CGraphicText::Create();
    title->SetSize(100, 40);
    title->SetCenter(front->GetFormat()->width / 2, 20);
    wxRichTextBuffer buffer = testing_support::MakeText(
        wxString::FromUTF8("Die lange Straße nach Süden\nÉté à Noël\nΏρα της νύχτας"), *wxBLACK,
        14);
    wxRichTextAttr capitals;
    capitals.SetTextEffects(wxTEXT_ATTR_EFFECT_CAPITALS);
    capitals.SetTextEffectFlags(wxTEXT_ATTR_EFFECT_CAPITALS);
    buffer.SetStyle(buffer.GetOwnRange(), capitals);
    title->SetRichTextBuffer(buffer);
    front->GetDocument()->AddElement(title);
    const auto sheet = CPrintoutGenerator::Create()->GenerateFromProject(*m_project)->GetSheet(0);
    const std::string pdf = m_folder / "capitals.pdf";
    CPrintoutPrinter::Create()->PrintToFile(sheet, false, 1, wxString::FromUTF8(pdf),
                                            PrintFileFormat::Pdf);
    const wxString text = wxString::FromUTF8(RunCommand("pdftotext -enc UTF-8 '" + pdf + "' -"));
    for (const char* line : {"DIE LANGE STRASSE NACH SÜDEN", "ÉTÉ À NOËL", "ΏΡΑ ΤΗΣ ΝΎΧΤΑΣ"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(wxNOT_FOUND, text.Find(wxString::FromUTF8(line))) << text;
    }
    EXPECT_EQ(wxNOT_FOUND, text.Find(wxString::FromUTF8("ß")));
}

TEST_F(PdfPrintTest, CropMarksOnlyWhenChosen)
{
    const wxImage with = raster(print(true, 1, "with.pdf"));
    const wxImage without = raster(print(false, 1, "without.pdf"));
    // For a person to look at.
    with.SaveFile(wxString(TEST_OUTPUT_DIR) + "/jewel-case-sheet.png", wxBITMAP_TYPE_PNG);
    for (int i = 0; i < m_sheet->GetSlotCount(); ++i) {
        const CSheetItemFormat& outline = *m_sheet->GetSlot(i)->GetOutline();
        SCOPED_TRACE(outline.GetType());
        // The mark of the top-left corner runs 5 mm along the top edge.
        const wxRect2DDouble topEdge(outline.leftDistance + 1, outline.topDistance - 0.3, 3, 0.6);
        EXPECT_GT(countMarkPixels(with, topEdge), 30);
        EXPECT_EQ(countMarkPixels(without, topEdge), 0);
    }
}

TEST_F(PdfPrintTest, ContextWithoutVectorClipGetsItemBitmaps)
{
    // An SVG context has no cairo surface: every item goes through its own bitmap.
    const std::string file = m_folder / "page.svg";
    {
        wxSVGFileDC svg(wxString::FromUTF8(file), 2100, 2970, 254);
        CPrintout printout("page");
        CPrintoutPrinter::FillPrintout(printout, m_sheet, false, 1);
        printout.SetDC(&svg);
        printout.SetPPIPrinter(254, 254);
        printout.SetPaperRectPixels(wxRect(0, 0, 2100, 2970));
        ASSERT_TRUE(printout.OnPrintPage(1));
        printout.SetDC(nullptr);
    }
    // The context writes each bitmap as a picture file beside the page.
    const std::string svg = testsupport::ReadFile(file);
    const std::regex imageTag(
        R"re(<image x="(\d+)" y="(\d+)" width="(\d+)px" height="(\d+)px" xlink:href="([^"]+)")re");
    auto tag = std::sregex_iterator(svg.begin(), svg.end(), imageTag);
    for (int i = 0; i < m_sheet->GetSlotCount(); ++i, ++tag) {
        const CSheetItemFormat& outline = *m_sheet->GetSlot(i)->GetOutline();
        SCOPED_TRACE(outline.GetType());
        ASSERT_NE(tag, std::sregex_iterator()) << svg;
        const std::smatch& m = *tag;
        const double o = outline.backgroundOverlap;
        EXPECT_NEAR(std::stoi(m[1]) / kPixelsPerMm, outline.leftDistance - o, 0.1);
        EXPECT_NEAR(std::stoi(m[2]) / kPixelsPerMm, outline.topDistance - o, 0.1);
        EXPECT_NEAR(std::stoi(m[3]) / kPixelsPerMm, outline.width + 2 * o, 0.1);
        EXPECT_NEAR(std::stoi(m[4]) / kPixelsPerMm, outline.height + 2 * o, 0.1);
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(wxString::FromUTF8(m_folder / m[5].str()), wxBITMAP_TYPE_PNG));
        const Fill& fill = fillOf(outline.GetType());
        const wxRect2DDouble found = findColour(picture, fill);
        EXPECT_NEAR(found.m_width * kPixelsPerMm, picture.GetWidth(), 2);
        EXPECT_NEAR(found.m_height * kPixelsPerMm, picture.GetHeight(), 2);
    }
}

/// The disc target on the shipped A4 format (two discs a sheet), its design filled.
tovu::P<CPrintoutSheet> filledDiscSheet(CProject& project, const Fill& fill)
{
    auto document = project.GetDocument(TargetType::Disc);
    document->enabled = true;
    document->SetFormat(
        tovu::P<CDocumentFormat>(CFormatsManager::GetInstance()->FindFormat("a4.disc")));
    EXPECT_EQ(document->GetItemCount(), 1);
    document->GetItem(0)->GetDocument()->AddElement(CGraphicRectangle::Create(
        *wxTRANSPARENT_PEN, wxBrush(wxColour(fill.red, fill.green, fill.blue)), -5, -5, 130, 130));
    const auto printout = CPrintoutGenerator::Create()->GenerateFromProject(project);
    EXPECT_EQ(printout->GetSheetCount(), 1);
    return printout->GetSheet(0);
}

/// Checks that the 120 mm disc whose top lies `top` mm down the page at 45 mm from the left
/// (a 41 mm hub) shows `fill` as a ring, or is empty.
void expectDisc(const wxImage& page, double top, const Fill& fill, bool printed)
{
    const auto colourAt = [&](double x, double y) {
        const int px = int((45 + 60 + x) * kPixelsPerMm);
        const int py = int((top + 60 + y) * kPixelsPerMm);
        return wxColour(page.GetRed(px, py), page.GetGreen(px, py), page.GetBlue(px, py));
    };
    const wxColour colour(fill.red, fill.green, fill.blue);
    struct Probe
    {
        const char* name;
        double x, y;
        bool filled;
    };
    const std::vector<Probe> probes = {{"Hole", 0, 0, false},
                                       {"InsideTheHub", 15, 0, false},
                                       {"Ring", 0, 40, true},
                                       {"RingOtherSide", -40, 0, true},
                                       {"CornerOutsideTheDisc", -58, -58, false}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(colourAt(p.x, p.y).GetAsString(),
                  (p.filled && printed ? colour : *wxWHITE).GetAsString());
    }
}

TEST_F(PdfPrintTest, DiscPrintsAsARing)
{
    auto project = CProject::Create();
    const auto sheet = filledDiscSheet(*project, kFills[0]);
    const std::string pdf = m_folder / "disc.pdf";
    CPrintoutPrinter::Create()->PrintToFile(sheet, false, 1, wxString::FromUTF8(pdf),
                                            PrintFileFormat::Pdf);
    const wxImage page = raster(pdf);
    ASSERT_TRUE(page.IsOk());
    expectDisc(page, 20, kFills[0], true);
    expectDisc(page, 157, kFills[0], false);
}

TEST_F(PdfPrintTest, DiscsPrintAsRingsInEveryFileFormatWithATableAcrossTheirHub)
{
    // A table of dark text over the hub and onto the ring, whose painting clears its clip:
    // the ring's shape must hold all the same, on each copy.
    auto project = CProject::Create();
    const auto sheet = filledDiscSheet(*project, kFills[0]);
    const auto table = CGraphicTable::Create();
    table->InitCells(3, 6);
    for (int row = 0; row < 6; ++row) {
        table->GetRow(row)->SetHeight(12);
        for (int column = 0; column < 3; ++column) {
            table->GetColumn(column)->SetWidth(30);
            table->GetCell(row, column)
                ->SetBuffer(std::make_unique<wxRichTextBuffer>(
                    testing_support::MakeText("MMMM", *wxBLACK, 28)));
        }
    }
    table->SetSize(90, 72);
    table->SetCenter(60, 60);
    sheet->GetSlot(0)->GetItem()->GetDocument()->AddElement(table);

    constexpr int kDpi = 50;
    constexpr double kPixelsPerMmHere = kDpi / 25.4;
    checkPrintedFiles(
        sheet, 2, "discs", kDpi,
        [](const auto&, const std::string&, const wxImage& page, const wxImage&) {
            // Each disc 120 mm across at 45 mm from the left, its hole about 39 mm across.
            for (const double top : {20.0, 157.0}) {
                SCOPED_TRACE(top);
                int inHub = 0;
                int onRing = 0;
                for (int y = 0; y < page.GetHeight(); ++y) {
                    for (int x = 0; x < page.GetWidth(); ++x) {
                        const double fromCentre = std::hypot(x / kPixelsPerMmHere - 105,
                                                             y / kPixelsPerMmHere - (top + 60));
                        const bool dark =
                            std::max({page.GetRed(x, y), page.GetGreen(x, y), page.GetBlue(x, y)})
                            < 100;
                        inHub += dark && fromCentre < 17;
                        onRing += dark && fromCentre > 22 && fromCentre < 58;
                    }
                }
                EXPECT_EQ(inHub, 0);
                EXPECT_GT(onRing, 200);
            }
        });
}

/// A logo of 150 x 75 pixels, opaque blue on its left half and half transparent on its right.
wxImage HalfTransparentLogo()
{
    wxImage logo(150, 75);
    logo.SetRGB(wxRect(0, 0, 150, 75), 30, 40, 220);
    logo.InitAlpha();
    for (int y = 0; y < 75; ++y)
        for (int x = 0; x < 150; ++x)
            logo.SetAlpha(x, y, x < 75 ? 255 : 128);
    return logo;
}

/// A table of `columns` x `rows` cells of 20 x 12 mm with its top left at (`x`, `y`), each
/// cell holding `text` in white and, when `picture` is valid, that picture.
tovu::P<CGraphicTable> FilledTable(int columns, int rows, double x, double y, const wxString& text,
                                   const wxImage& picture = wxImage())
{
    const auto table = CGraphicTable::Create();
    table->InitCells(columns, rows);
    for (int row = 0; row < rows; ++row) {
        table->GetRow(row)->SetHeight(12);
        for (int column = 0; column < columns; ++column) {
            table->GetColumn(column)->SetWidth(20);
            auto buffer =
                std::make_unique<wxRichTextBuffer>(testing_support::MakeText(text, *wxWHITE, 28));
            if (picture.IsOk())
                buffer->AddImage(picture);
            table->GetCell(row, column)->SetBuffer(std::move(buffer));
        }
    }
    table->SetSize(20 * columns, 12 * rows);
    table->SetTopLeft(x, y);
    return table;
}

TEST_F(PdfPrintTest, TransparentPicturesInTextsPrintOverWhatLiesUnderThemInEveryFileFormat)
{
    // A picture with a half transparent half, read back as a project keeps it, inside a text,
    // a table's cell and a circular text over a photograph, a grey picture and a table, each
    // inside its item's shape (a disc's ring too): every format shows what lies under it as
    // the PDF does, none of them white.
    const std::string photoBytes = testing_support::EncodePicture(
        testing_support::GradientPicture(600, 400).ConvertToImage(), wxBITMAP_TYPE_JPEG);
    const auto photo = [&](double x, double y, double width, double height, bool coloured) {
        auto element = CGraphicImage::Create();
        element->SetPicture(
            KeptPicture::Stored(std::make_shared<const std::string>(photoBytes), "photo.jpg", ""));
        element->SetSize(width, height);
        element->SetTopLeft(x, y);
        element->SetColoured(coloured);
        return element;
    };
    const wxImage logo = HalfTransparentLogo();
    const auto withLogo = [&](tovu::P<CGraphicText> text, double x, double y, double side) {
        wxRichTextBuffer buffer = testing_support::MakeText("", *wxBLACK, 12);
        buffer.AddImage(logo);
        text->SetRichTextBuffer(buffer);
        text->SetSize(side, side);
        text->SetTopLeft(x, y);
        return text;
    };
    struct Case
    {
        const char* name;
        bool disc;
        int slot;
        /// Millimetres on the item.
        ttm::CRect box;
        std::function<void(CGraphicDocument&, const ttm::CRect&)> add;
    };
    const Case cases[] = {
        {"TextOverAPhoto", false, 0, ttm::CRect(10, 10, 60, 40),
         [&](CGraphicDocument& design, const ttm::CRect& box) {
             design.AddElement(photo(box.x, box.y, box.width, box.height, true));
             design.AddElement(withLogo(CGraphicText::Create(), box.x, box.y, box.width));
         }},
        {"TableCellOverAGreyPicture", false, 0, ttm::CRect(10, 60, 60, 40),
         [&](CGraphicDocument& design, const ttm::CRect& box) {
             design.AddElement(photo(box.x, box.y, box.width, box.height, false));
             design.AddElement(FilledTable(1, 1, box.x, box.y, "", logo));
         }},
        {"CircularTextOverATable", false, 1, ttm::CRect(20, 10, 60, 48),
         [&](CGraphicDocument& design, const ttm::CRect& box) {
             design.AddElement(FilledTable(3, 4, box.x, box.y, "MMMM"));
             design.AddElement(withLogo(CGraphicTextCircle::Create(), box.x, box.y, box.width));
         }},
        {"TextOverAPhotoAcrossADiscsEdge", true, 0, ttm::CRect(-5, 30, 60, 40),
         [&](CGraphicDocument& design, const ttm::CRect& box) {
             design.AddElement(photo(box.x, box.y, box.width, box.height, true));
             design.AddElement(withLogo(CGraphicText::Create(), box.x, box.y, box.width));
         }},
    };
    auto discProject = CProject::Create();
    filledDiscSheet(*discProject, kFills[0]);
    for (const Case& c : cases) {
        CProject& project = c.disc ? *discProject : *m_project;
        const int target = c.disc ? TargetType::Disc : TargetType::JewelCase;
        c.add(*project.GetDocument(target)->GetItem(c.slot)->GetDocument(), c.box);
    }
    constexpr int kDpi = 50;
    for (const bool disc : {false, true}) {
        const tovu::P<CPrintoutSheet> sheet = disc ? readBack(*discProject) : readBack();
        ASSERT_TRUE(sheet);
        checkPrintedFiles(
            sheet, 1, disc ? "transparent-disc" : "transparent-case", kDpi,
            [&](const auto& kind, const std::string&, const wxImage& rendered, const wxImage& pdf) {
                if (kind.format == PrintFileFormat::Pdf)
                    return;
                for (const Case& c : cases) {
                    if (c.disc != disc)
                        continue;
                    SCOPED_TRACE(c.name);
                    const wxRect box =
                        pagePixels(*sheet->GetSlot(c.slot)->GetOutline(), c.box, kDpi);
                    EXPECT_LT(expectAsInPdfWithin(pdf, rendered, box, 4).rootMeanSquare, 10);
                }
            });
    }
}

TEST_F(PdfPrintTest, CopiesReferToTheDesignPrintedFirst)
{
    auto project = CProject::Create();
    const auto sheet = filledDiscSheet(*project, kFills[0]);
    const auto forms = [&](int copies) {
        const std::string pdf = m_folder / ("discs" + std::to_string(copies) + ".pdf");
        CPrintoutPrinter::Create()->PrintToFile(sheet, false, copies, wxString::FromUTF8(pdf),
                                                PrintFileFormat::Pdf);
        const std::string bytes = testsupport::ReadFile(pdf);
        int count = 0;
        for (size_t at = bytes.find("/Subtype /Form"); at != std::string::npos;
             at = bytes.find("/Subtype /Form", at + 1))
            ++count;
        return count;
    };
    const int single = forms(1);
    EXPECT_GT(single, 0);
    // Three copies fill the sheet's two discs and the first of a second sheet, each a ring
    // at its own place, from one stored design.
    EXPECT_EQ(forms(3), single);
    const std::string pdf = m_folder / "discs3.pdf";
    const wxImage first = raster(pdf, 1);
    const wxImage second = raster(pdf, 2);
    ASSERT_TRUE(first.IsOk() && second.IsOk());
    for (const double top : {20.0, 157.0}) {
        SCOPED_TRACE(top);
        expectDisc(first, top, kFills[0], true);
        expectDisc(second, top, kFills[0], top < 100);
    }
}

/// Answers every modal dialog and keeps the data each print dialog was opened with.
class PrintDialogRecorder : public testsupport::DialogRecorder
{
public:
    using DialogRecorder::DialogRecorder;

    std::vector<wxPrintDialogData> printDialogs;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* print = dynamic_cast<wxPrintDialogBase*>(dialog))
            printDialogs.push_back(print->GetPrintDialogData());
        return DialogRecorder::Enter(dialog);
    }
};

TEST_F(PdfPrintTest, PrintDialogOpensWithEveryPageOfTheJob)
{
    struct Case
    {
        const char* name;
        /// wxID_NO is how the toolkit's GTK print dialog reports a failed job.
        int answer;
        int copies;
        bool errorShown;
    };
    const std::vector<Case> cases = {
        {"Cancelled", wxID_CANCEL, 1, false},
        {"FailedWithCopies", wxID_NO, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintDialogRecorder dialogs(c.answer);
        CPrintoutPrinter::Create()->Print(m_sheet, true, c.copies);

        ASSERT_EQ(dialogs.printDialogs.size(), 1u);
        wxPrintDialogData& data = dialogs.printDialogs[0];
        EXPECT_TRUE(data.GetAllPages());
        EXPECT_EQ(data.GetMinPage(), 1);
        EXPECT_EQ(data.GetFromPage(), 1);
        // One jewel-case sheet per copy.
        EXPECT_EQ(data.GetMaxPage(), c.copies);
        EXPECT_EQ(data.GetToPage(), c.copies);
        // The dialog's copies field starts at the page's count (the one it ends at is laid
        // out on the sheets; the job itself keeps one copy).
        const wxPrintData& print = data.GetPrintData();
        EXPECT_EQ(print.GetNoCopies(), c.copies);
        EXPECT_EQ(print.GetQuality(), CPrintoutPrinter::kPrintDpi);
        EXPECT_EQ(print.GetPaperId(), wxPAPER_A4);
        EXPECT_EQ(print.GetOrientation(), wxPORTRAIT);
        EXPECT_TRUE(print.GetColour());
        EXPECT_EQ(dialogs.GetShown().size(), c.errorShown ? 2u : 1u);
    }
}

TEST(PdfPage, HasThePapersExactSizeAndTheInkReachesItsEdges)
{
    testing_support::LoadShippedFormats();
    const ScratchFolder folder;
    // An item that covers a landscape A4 sheet and bleeds past its edges, filled.
    auto outline = CSheetItemFormat::NewInstance(ItemType::DVDCase);
    outline->width = 297;
    outline->height = 210;
    outline->backgroundOverlap = 2;
    auto format = CDocumentFormat::Create();
    const tovu::P<CSheetFormat> layout = format->GetSheet(0);
    layout->orientation = Orientation::Landscape;
    layout->paperId = wxPAPER_A4;
    layout->AddItem(outline);
    auto item = CItem::Create();
    item->SetItemFormat(outline);
    item->GetDocument()->AddElement(
        CGraphicRectangle::Create(*wxTRANSPARENT_PEN, *wxBLACK_BRUSH, -2, -2, 301, 214));
    auto sheet = CPrintoutSheet::Create();
    sheet->SetDocumentFormat(format);
    sheet->SetSheetFormat(layout);
    sheet->GetSlot(0)->SetItem(item);
    const std::string pdf = folder / "a4.pdf";
    CPrintoutPrinter::Create()->PrintToFile(sheet, false, 1, wxString::FromUTF8(pdf),
                                            PrintFileFormat::Pdf);

    // The paper of the print system (A4 of 595.276 x 841.89 points), not whole points.
    const std::string info = RunCommand("pdfinfo '" + pdf + "'");
    std::smatch size;
    ASSERT_TRUE(
        std::regex_search(info, size, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)")))
        << info;
    EXPECT_NEAR(std::stod(size[1]), 841.89, 0.005);
    EXPECT_NEAR(std::stod(size[2]), 595.276, 0.005);
    // Ink up to the paper's edges in a 1200 dpi raster, the last dot (in part on the paper)
    // too: 297.0 x 210.0 mm.
    constexpr int kCorner = 100;
    const int right = static_cast<int>(std::ceil(841.89 / 72 * 1200));
    const int bottom = static_cast<int>(std::ceil(595.276 / 72 * 1200));
    RunCommand("pdftoppm -r 1200 -gray -singlefile -x " + std::to_string(right - kCorner) + " -y "
               + std::to_string(bottom - kCorner) + " -W " + std::to_string(kCorner) + " -H "
               + std::to_string(kCorner) + " '" + pdf + "' '" + folder / "corner" + "'");
    wxImage corner;
    ASSERT_TRUE(corner.LoadFile(wxString::FromUTF8(folder / "corner.pgm")));
    ASSERT_EQ(corner.GetSize(), wxSize(kCorner, kCorner));
    int blank = 0;
    for (int y = 0; y < kCorner; ++y)
        for (int x = 0; x < kCorner; ++x)
            blank += corner.GetRed(x, y) == 255;
    EXPECT_EQ(blank, 0);
}

TEST(PrintFileExport, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays)
{
    testing_support::LoadShippedFormats();
    const ScratchFolder folder;
    const std::string pdf = folder / "kept.pdf";
    ScratchFolder::write(pdf, "old");
    tovu::P<CDocumentFormat> format(CFormatsManager::GetInstance()->FindFormat("a4.jewel-case"));
    ASSERT_TRUE(format);
    // A page the printout cannot print: nothing replaces the file.
    class Failing : public wxPrintout
    {
    public:
        bool OnPrintPage(int) override { return false; }
        bool HasPage(int page) override { return page == 1; }
        void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override
        {
            *minPage = *maxPage = *from = *to = 1;
        }
    } failing;
    EXPECT_THROW(ExportPrintFile(failing, CPrintoutPrinter::MakePrintData(*format->GetSheet(0)),
                                 wxString::FromUTF8(pdf), PrintFileFormat::Pdf),
                 wxutil::CWXError);
    EXPECT_EQ(ScratchFolder::read(pdf), "old");
    EXPECT_EQ(ScratchFolder::names(folder.path()), std::vector<std::string>{"kept.pdf"});
    // A folder that is not there: the file's error.
    EXPECT_THROW(ExportPrintFile(failing, CPrintoutPrinter::MakePrintData(*format->GetSheet(0)),
                                 wxString::FromUTF8(folder / "missing/new.pdf"),
                                 PrintFileFormat::Pdf),
                 tovu::CException);
}

TEST(PrintData, FollowsTheSheetLayout)
{
    struct Case
    {
        const char* name;
        int orientation;
        int paperId;
        double width;
        double height;
        wxSize customSize;
    };
    const std::vector<Case> cases = {
        {"A4Landscape", Orientation::Landscape, wxPAPER_A4, 210, 297, wxSize()},
        {"LetterPortrait", Orientation::Portrait, wxPAPER_LETTER, 215.9, 279.4, wxSize()},
        {"DiscTrayGetsItsSizeInMillimetres", Orientation::Portrait, wxPAPER_NONE, 120, 120.4,
         wxSize(120, 120)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layout = CSheetFormat::Create();
        layout->orientation = c.orientation;
        layout->paperId = c.paperId;
        layout->width = c.width;
        layout->height = c.height;
        const wxPrintData data = CPrintoutPrinter::MakePrintData(*layout);
        EXPECT_EQ(data.GetPaperId(), c.paperId);
        EXPECT_EQ(data.GetOrientation(),
                  c.orientation == Orientation::Landscape ? wxLANDSCAPE : wxPORTRAIT);
        if (c.paperId == wxPAPER_NONE) {
            EXPECT_EQ(data.GetPaperSize(), c.customSize);
        }
        EXPECT_EQ(data.GetQuality(), CPrintoutPrinter::kPrintDpi);
        EXPECT_EQ(data.GetNoCopies(), 1);
    }
}

} // namespace
} // namespace slx
