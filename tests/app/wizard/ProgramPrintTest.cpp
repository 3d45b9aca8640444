// A design printed in the real program through GTK's print dialog into each of its file
// formats, as a user prints it with the keys: a photograph kept as its JPEG bytes under a logo
// with alpha, the same photograph stretched, turned a quarter and turned 315 degrees over
// boxes of other shapes, a text with a shadow, and a text holding a picture half transparent
// over a photograph. Each file is rendered by an independent reader (poppler, Ghostscript,
// librsvg) and held to the rendering of the PDF; the PostScript file is the one the export
// writes for the same project. The dialog's "Print to File" printer is found by its name among
// whatever printers the system offers.
#include "tests/app/wizard/RealProgram.h"

#include "app/core/CSkinManager.h"
#include "app/core/ToolkitStart.h"
#include "app/document/CFormatsManager.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicText.h"
#include "app/document/CProject.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/paint/CPaintInfo.h"
#include "app/printing/CPrintoutGenerator.h"
#include "app/printing/CPrintoutPrinter.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/printing/PrintedFiles.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>

namespace {

using namespace programtest;
using slx::testing_support::EncodePicture;
using slx::testing_support::kPrintedFileKinds;
using slx::testing_support::PrintedFileKind;
using slx::testing_support::RunCommand;

/// The resolution every file is rendered at.
constexpr int kDpi = 50;

/// A photograph of soft colours, none of them dark: four fields of gentle gradients.
wxImage Photograph(int width, int height)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool lower = y >= height / 2;
            const int shade = (x % (width / 2)) * 60 / width + (y % (height / 2)) * 40 / height;
            const unsigned char fields[4][3] = {
                {210, 90, 60}, {60, 170, 110}, {80, 110, 210}, {220, 200, 70}};
            const unsigned char* field = fields[(lower ? 2 : 0) + (right ? 1 : 0)];
            image.SetRGB(x, y, static_cast<unsigned char>(std::min(255, field[0] + shade)),
                         static_cast<unsigned char>(std::min(255, field[1] + shade)),
                         static_cast<unsigned char>(std::min(255, field[2] + shade)));
        }
    }
    return image;
}

/// A logo: a magenta square, half transparent, on a fully transparent ground.
wxImage Logo(int side)
{
    wxImage image(side, side);
    image.SetRGB(wxRect(0, 0, side, side), 230, 30, 200);
    image.InitAlpha();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool inside =
                x >= side / 5 && x < side * 4 / 5 && y >= side / 5 && y < side * 4 / 5;
            image.SetAlpha(x, y, inside ? 150 : 0);
        }
    return image;
}

/// A picture opaque blue on its left half and half transparent on its right.
wxImage HalfTransparentPicture(int width, int height)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 30, 40, 220);
    image.InitAlpha();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetAlpha(x, y, x < width / 2 ? 255 : 128);
    return image;
}

/// Where the text holding the half transparent picture lies on the design, in millimetres, over
/// a photograph of the same box.
constexpr double kPictureTextLeft = 160, kPictureTextTop = 115, kPictureTextWidth = 80,
                 kPictureTextHeight = 50;

/// Adds a text in `colour` reading `words`, 90 x 18 millimetres with its top left at (`x`, `y`).
void AddColouredText(slx::CGraphicDocument& design, const wxString& words, const wxColour& colour,
                     double x, double y)
{
    const std::unique_ptr<wxRichTextBuffer> buffer(
        slx::CSkinManager::GetInstance()->CreateRichTextBuffer());
    buffer->Clear();
    buffer->AddParagraph(words);
    wxRichTextAttr style;
    style.SetFontFaceName("Liberation Sans");
    style.SetFontSize(30);
    style.SetTextColour(colour);
    buffer->SetStyle(wxRichTextRange(0, buffer->GetOwnRange().GetEnd()), style);
    const auto text = slx::CGraphicText::Create();
    text->SetRichTextBuffer(*buffer);
    text->SetSize(90, 18);
    text->SetTopLeft(x, y);
    design.AddElement(text);
}

/// Whether GTK's print dialog, pictured whole, has the file printer chosen and ready: its
/// notebook holds General and Page Setup alone (a system printer adds tabs of its own, Job,
/// Image Quality, Color, to the right of them, whose labels are dark) and its Print button, at
/// the bottom right, takes a click (its label is dark, not grey). The button waits for a
/// printer to be chosen: without a system printer the file printer is listed alone, and not
/// yet chosen, from the start.
bool ShowsFilePrinter(const wxImage& dialog)
{
    const auto darker = [&dialog](int x, int y, int level) {
        return dialog.GetRed(x, y) < level && dialog.GetGreen(x, y) < level
            && dialog.GetBlue(x, y) < level;
    };
    const int width = dialog.GetWidth(), height = dialog.GetHeight();
    if (width < 600 || height < 100)
        return false;
    for (int y = 4; y < 30; ++y)
        for (int x = 200; x < 580; ++x)
            if (darker(x, y, 128))
                return false;
    for (int y = height - 40; y < height - 15; ++y)
        for (int x = width - 100; x < width - 15; ++x)
            if (darker(x, y, 100))
                return true;
    return false;
}

class ProgramPrint : public RealProgram
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            slx::AddImageHandlers();
        const std::string photo = EncodePicture(Photograph(1200, 900), wxBITMAP_TYPE_JPEG);
        // The pictures stored as the program stores them: a project reopened from its file.
        WriteDvdCaseProject(file, [&photo](slx::CGraphicDocument& design) {
            // Millimetres: the centre and size of each, and how it is turned.
            const struct
            {
                double x, y, width, height, rotation;
            } photos[] = {{205, 57.5, 100, 75, 0},
                          {65, 32.5, 90, 25, 0},
                          {40, 100, 60, 20, 90},
                          {95, 100, 40, 25, 315}};
            for (const auto& place : photos) {
                const auto picture = slx::CGraphicImage::Create();
                picture->SetPicture(slx::KeptPicture::Stored(
                    std::make_shared<const std::string>(photo), "photo.jpg", ""));
                picture->SetSize(place.width, place.height);
                picture->SetRotation(place.rotation);
                picture->SetCenter(place.x, place.y);
                design.AddElement(picture);
            }
            const auto logo = slx::CGraphicImage::Create();
            logo->SetPicture(slx::KeptPicture::Stored(
                std::make_shared<const std::string>(EncodePicture(Logo(400), wxBITMAP_TYPE_PNG)),
                "logo.png", ""));
            logo->SetSize(40, 40);
            logo->SetTopLeft(205, 25);
            design.AddElement(logo);
            // A text's shadow, as a design makes one: the text again in a dark grey beneath it,
            // moved down and right.
            AddColouredText(design, "Harbour Lights", wxColour(40, 40, 40), 160.8, 70.8);
            AddColouredText(design, "Harbour Lights", *wxWHITE, 160, 70);
            // A picture pasted into a text that lies over a photograph.
            const auto under = slx::CGraphicImage::Create();
            under->SetPicture(slx::KeptPicture::Stored(std::make_shared<const std::string>(photo),
                                                       "photo.jpg", ""));
            under->SetSize(kPictureTextWidth, kPictureTextHeight);
            under->SetTopLeft(kPictureTextLeft, kPictureTextTop);
            design.AddElement(under);
            const std::unique_ptr<wxRichTextBuffer> buffer(
                slx::CSkinManager::GetInstance()->CreateRichTextBuffer());
            buffer->Clear();
            buffer->AddImage(HalfTransparentPicture(240, 120));
            const auto text = slx::CGraphicText::Create();
            text->SetRichTextBuffer(*buffer);
            text->SetSize(kPictureTextWidth, kPictureTextHeight);
            text->SetTopLeft(kPictureTextLeft, kPictureTextTop);
            design.AddElement(text);
        });
        ASSERT_NO_FATAL_FAILURE(Start({file}));
        const wxImage design = WalkToDesignPage("print");
        ASSERT_TRUE(design.IsOk());
        ASSERT_TRUE(ShotOfPage(window, "alt+n", "print-page", design).IsOk());
    }

    /// Prints the sheet as a user does with the keys: Print > Print DVD Case, the printer
    /// "Print to File" chosen in GTK's dialog by typing its name into the printer list (the
    /// list finds the first printer whose name begins with what is typed, wherever it lies
    /// among the system's printers), the output format of `kind` and the file `path` typed into
    /// the file chooser of its File button. Returns once the file is whole.
    void PrintToFile(const PrintedFileKind& kind, const std::string& path)
    {
        Output("xdotool windowactivate --sync " + window);
        Press("alt+p");
        Press("Return");
        const std::string dialog = WaitForWindow("^Print$");
        ASSERT_FALSE(dialog.empty()) << "no print dialog";
        ASSERT_TRUE(ShotAfterChange(dialog, "print-dialog", wxImage()).IsOk());
        // Down takes the focus from the dialog's tab into the printer list; Escape closes the
        // list's search, which the typing opened, and no more. On a loaded machine the search
        // may miss the name: it is typed again, as a user would, while the dialog does not show
        // the file printer's options.
        bool chosen = false;
        for (int typed = 0; typed < 3 && !chosen; ++typed) {
            Output("xdotool windowfocus --sync " + dialog
                   + " key Down type --delay 20 'Print to File'");
            Press("Escape");
            chosen = WaitUntil(
                10000,
                [&] {
                    const wxImage shot = Grab(dialog);
                    return shot.IsOk() && ShowsFilePrinter(shot);
                },
                200);
        }
        Keep(Grab(dialog), std::string("print-dialog-") + kind.extension);
        ASSERT_TRUE(chosen) << "the dialog did not show the file printer's options";
        // Past the File button to the format buttons, one of them, and back to the File button.
        Press("Tab Tab");
        for (int right = 0; right < static_cast<int>(kind.format); ++right)
            Press("Right");
        Press("shift+Tab space");
        const std::string files = WaitForWindow("Select a filename");
        ASSERT_FALSE(files.empty()) << "no file chooser";
        Output("xdotool windowfocus --sync " + files + " key --clearmodifiers ctrl+a");
        Output("xdotool type --delay 5 '" + path + "'");
        Press("Return");
        ASSERT_TRUE(WaitUntil(kPatience, [] { return !IsShown("Select a filename"); }));
        Output("xdotool windowfocus --sync " + dialog + " key --clearmodifiers alt+p");
        EXPECT_TRUE(WaitUntil(kPatience,
                              [&] {
                                  return !IsShown("^Print$")
                                      && slx::testing_support::IsWholePrintedFile(kind, path);
                              }))
            << "no whole " << kind.name << " file " << path;
    }

    /// Prints the project's sheet into the file `path` of `format` through the export, as the
    /// program had the project when it printed: on its shipped format, its design shown on the
    /// design page, which lays its texts out for the screen.
    void Export(const std::string& path, slx::PrintFileFormat format)
    {
        const auto project = slx::CProject::Create();
        project->Load(wxFileName(wxString::FromUTF8(file)));
        const tovu::P<slx::CDocument> dvd = project->GetDocument(slx::TargetType::DVDCase);
        dvd->SetFormat(ShippedDvdCaseFormat());
        {
            wxBitmap screen(600, 400, 24);
            wxMemoryDC dc(screen);
            slx::CPaintInfo info;
            info.dc = &dc;
            info.matrix = ttm::CMatrix::scaling(2, 2);
            info.owner = &screen;
            dvd->GetItem(0)->GetDocument()->Paint(info);
        }
        const auto printout = slx::CPrintoutGenerator::Create()->GenerateFromProject(*project);
        ASSERT_EQ(printout->GetSheetCount(), 1);
        slx::CPrintoutPrinter::Create()->PrintToFile(printout->GetSheet(0), project->printCutmarks,
                                                     1, wxString::FromUTF8(path), format);
    }

    /// The DVD case format the program reads from its stage, which the project names.
    tovu::P<slx::CDocumentFormat> ShippedDvdCaseFormat()
    {
        if (!shipped) {
            shipped = slx::CFormatsManager::Create();
            shipped->Load(wxFileName::DirName(STAGE_DIR "/data"),
                          wxFileName::DirName(wxString::FromUTF8(folder.path())));
        }
        return tovu::P<slx::CDocumentFormat>(shipped->FindFormat("a4.dvd-case"));
    }

    WindowManager windowManager;
    ScratchFolder folder;
    const std::string file = folder / "printed.slxprj";
    tovu::P<slx::CFormatsManager> shipped;
};

/// The text of a PostScript file but its date.
std::string WithoutDate(const std::string& path)
{
    return std::regex_replace(testsupport::ReadFile(path), std::regex("%%CreationDate: [^\n]*\n"),
                              "");
}

TEST_F(ProgramPrint, EveryFileFormatOfThePrintDialogShowsThePicturesAsThePdfDoes)
{
    wxImage pdf;
    for (const PrintedFileKind& kind : kPrintedFileKinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = folder / (std::string("printed.") + kind.extension);
        ASSERT_NO_FATAL_FAILURE(PrintToFile(kind, path));
        const wxImage rendered = slx::testing_support::RenderPrintedFile(kind, path, kDpi);
        ASSERT_TRUE(rendered.IsOk());
        Keep(rendered, std::string("printed-") + kind.extension);
        if (kind.format == slx::PrintFileFormat::Pdf) {
            // The PDF holds the photograph as its own bytes, once for its five places.
            const std::string images = RunCommand("pdfimages -list '" + path + "'");
            EXPECT_TRUE(
                std::regex_search(images, std::regex(R"(\s1200\s+900\s+rgb\s+3\s+8\s+jpeg\s)")))
                << images;
            EXPECT_EQ(RunCommand("pdfimages -list '" + path + "' | grep -c ' jpeg '"), "5\n");
            EXPECT_EQ(RunCommand("pdfimages -list '" + path
                                 + "' | awk '$9 == \"jpeg\" {print $11}' | sort -u | wc -l"),
                      "1\n")
                << images;
            pdf = rendered;
            continue;
        }
        // SVG carries the JPEG's bytes too. PostScript has no alpha: cairo paints what lies
        // under the logo as pixels.
        if (kind.format == slx::PrintFileFormat::Svg) {
            EXPECT_NE(testsupport::ReadFile(path).find("data:image/jpeg;base64,"),
                      std::string::npos);
        }
        // The export writes what the dialog wrote; an SVG file numbers its pictures over the
        // whole process, and the dialog's PDF clips its pages to whole points.
        if (kind.format == slx::PrintFileFormat::PostScript) {
            const std::string exported = folder / "exported.ps";
            ASSERT_NO_FATAL_FAILURE(Export(exported, kind.format));
            EXPECT_TRUE(WithoutDate(exported) == WithoutDate(path))
                << RunCommand("diff -a '" + path + "' '" + exported + "' | head -c 2000");
        }
        // The picture in the text shows the photograph through its transparent half.
        const tovu::P<slx::CDocumentFormat> format = ShippedDvdCaseFormat();
        ASSERT_TRUE(format);
        const slx::CSheetItemFormat& outline = *format->GetSheet(0)->GetItem(0);
        const double pixelsPerMm = kDpi / 25.4;
        const wxRect box(int((outline.leftDistance + kPictureTextLeft) * pixelsPerMm),
                         int((outline.topDistance + kPictureTextTop) * pixelsPerMm),
                         int(kPictureTextWidth * pixelsPerMm),
                         int(kPictureTextHeight * pixelsPerMm));
        const slx::testing_support::RenderingDifference inText =
            slx::testing_support::CompareRenderingsWithin(pdf, rendered, box);
        std::cout << kind.name << ", the text's picture: " << inText.wrongPixels << " of "
                  << inText.designPixels << " design pixels apart, RMS " << inText.rootMeanSquare
                  << "\n";
        EXPECT_GT(inText.designPixels, box.width * box.height / 2);
        EXPECT_LT(inText.wrongPixels, inText.designPixels / 50);
        EXPECT_LT(inText.rootMeanSquare, 10);
        // Rendered, the page shows what the PDF shows: the photograph in its colours, the logo
        // over it and the text. Inside them the readers differ by a level or two.
        const slx::testing_support::RenderingDifference difference =
            slx::testing_support::CompareRenderings(pdf, rendered);
        std::cout << kind.name << ": " << difference.wrongPixels << " of "
                  << difference.designPixels << " design pixels apart, mean " << difference.mean
                  << "\n";
        EXPECT_GT(difference.designPixels, 10000);
        EXPECT_LT(difference.wrongPixels, difference.designPixels / 100);
        EXPECT_LT(difference.mean, 6);
    }
    EXPECT_EQ(GtkWarnings(), "");
}

} // namespace
