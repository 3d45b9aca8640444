// The real program's design page, zoomed in with its key, shows a circular text running round
// the arc its print covers: the angle where the text's ink ends in the window is the angle
// where it ends on the printed page that poppler renders.
#include "tests/app/wizard/RealProgram.h"

#include "app/core/CSkinManager.h"
#include "app/document/CFormatsManager.h"
#include "app/document/CGraphicTextCircle.h"
#include "app/printing/CPrintoutGenerator.h"
#include "app/printing/CPrintoutPrinter.h"
#include "app/printing/PrintFileExport.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/PaintProbes.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>

#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

using namespace programtest;

/// The magenta picture that tells where the design lies in a picture of it, and the circular
/// text, on the DVD case's front and within the half of the design that one zoom step shows,
/// in millimetres.
const ttm::CRect kMarker(150, 50, 30, 12);
constexpr double kCircleX = 170;
constexpr double kCircleY = 92;
constexpr double kDiameter = 40;

/// Window or page pixels per millimetre and the place of the design's origin, from the
/// magenta picture in `image`; empty when it is not whole there.
std::optional<std::pair<double, wxRealPoint>> DesignPlace(const wxImage& image)
{
    const wxRect shown = PixelBounds(image, IsMagenta);
    if (shown.width < 20)
        return std::nullopt;
    const double scale = shown.width / kMarker.width;
    if (std::abs(shown.height - kMarker.height * scale) > 3)
        return std::nullopt;
    return std::make_pair(scale,
                          wxRealPoint(shown.x - kMarker.x * scale, shown.y - kMarker.y * scale));
}

/// The arc of the circular text's ink in `image`, whose design lies as DesignPlace finds it.
std::optional<slx::testing_support::InkArc> CircleArc(const wxImage& image)
{
    const auto place = DesignPlace(image);
    if (!place)
        return std::nullopt;
    const auto [scale, origin] = *place;
    // The ring of the text and a millimetre around it: nothing else of the page.
    return slx::testing_support::LastTurnArc(
        image, wxRealPoint(origin.x + kCircleX * scale, origin.y + kCircleY * scale),
        (kDiameter / 2 + 1) * scale);
}

class ProgramCircularText : public RealProgram
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
        WriteDvdCaseProject(file, [](slx::CGraphicDocument& design) {
            wxImage magenta(30, 12);
            magenta.SetRGB(wxRect(0, 0, 30, 12), 255, 0, 255);
            design.AddElement(slx::CGraphicImage::Create(kMarker, wxBitmap(magenta)));

            const std::unique_ptr<wxRichTextBuffer> buffer(
                slx::CSkinManager::GetInstance()->CreateRichTextBuffer());
            buffer->Clear();
            buffer->AddParagraph("Live at the harbour hall, spring sessions");
            wxRichTextAttr style;
            style.SetFontFaceName("Liberation Sans");
            style.SetFontSize(12);
            style.SetTextColour(*wxBLACK);
            buffer->SetStyle(wxRichTextRange(0, buffer->GetOwnRange().GetEnd()), style);
            const auto circle = slx::CGraphicTextCircle::Create();
            circle->SetRichTextBuffer(*buffer);
            circle->SetSize(kDiameter, kDiameter);
            circle->SetCenter(kCircleX, kCircleY);
            design.AddElement(circle);
        });
    }

    /// Prints the project on its shipped format into a PDF file and renders its page at
    /// `scale` pixels a millimetre.
    wxImage printed(double scale)
    {
        const auto project = slx::CProject::Create();
        project->Load(wxFileName(wxString::FromUTF8(file)));
        const auto formats = slx::CFormatsManager::Create();
        formats->Load(wxFileName::DirName(STAGE_DIR "/data"),
                      wxFileName::DirName(wxString::FromUTF8(folder.path())));
        project->GetDocument(slx::TargetType::DVDCase)
            ->SetFormat(tovu::P<slx::CDocumentFormat>(formats->FindFormat("a4.dvd-case")));
        const auto printout = slx::CPrintoutGenerator::Create()->GenerateFromProject(*project);
        EXPECT_EQ(printout->GetSheetCount(), 1);
        const std::string pdf = folder / "circle.pdf";
        slx::CPrintoutPrinter::Create()->PrintToFile(
            printout->GetSheet(0), false, 1, wxString::FromUTF8(pdf), slx::PrintFileFormat::Pdf);
        const std::string prefix = folder / "page";
        std::ostringstream command;
        command << "pdftoppm -r " << scale * 25.4 << " -singlefile -png '" << pdf << "' '" << prefix
                << "'";
        slx::testing_support::RunCommand(command.str());
        wxImage page;
        EXPECT_TRUE(page.LoadFile(wxString::FromUTF8(prefix + ".png"), wxBITMAP_TYPE_PNG));
        return page;
    }

    WindowManager windowManager;
    ScratchFolder folder;
    const std::string file = folder / "circle.slxprj";
};

TEST_F(ProgramCircularText, ZoomedInTheTextEndsWhereItsPrintEnds)
{
    ASSERT_NO_FATAL_FAILURE(Start({file}));
    ASSERT_TRUE(WalkToDesignPage("circle").IsOk());
    const wxImage fitted = ShotWhen(
        window, "circle-fitted", [](const wxImage& shot) { return DesignPlace(shot).has_value(); });
    ASSERT_TRUE(fitted.IsOk()) << "the design is not drawn";
    const double fittedScale = DesignPlace(fitted)->first;

    // Zoom In (Ctrl+U) with the mouse away from the design, so that nothing shows as hovered.
    Output("xdotool mousemove --window " + window + " 5 5");
    Press("ctrl+u");
    const wxImage zoomed = ShotWhen(window, "circle-zoomed", [fittedScale](const wxImage& shot) {
        const auto place = DesignPlace(shot);
        return place && place->first > 1.9 * fittedScale && CircleArc(shot).has_value();
    });
    ASSERT_TRUE(zoomed.IsOk()) << "the design is not shown zoomed in";
    const double scale = DesignPlace(zoomed)->first;
    const std::optional<slx::testing_support::InkArc> onScreen = CircleArc(zoomed);

    const wxImage page = printed(scale);
    Keep(page, "circle-printed");
    ASSERT_TRUE(page.IsOk());
    const std::optional<slx::testing_support::InkArc> onPaper = CircleArc(page);
    ASSERT_TRUE(onScreen && onPaper) << "the text's ring is not found";
    SCOPED_TRACE(testing::Message()
                 << "at " << scale << " pixels a millimetre the window's ink runs from "
                 << onScreen->from << " to " << onScreen->to << " degrees, the page's from "
                 << onPaper->from << " to " << onPaper->to);
    EXPECT_NEAR(slx::testing_support::DegreesApart(onScreen->from, onPaper->from), 0, 1);
    EXPECT_NEAR(slx::testing_support::DegreesApart(onScreen->to, onPaper->to), 0, 1);
}

} // namespace
