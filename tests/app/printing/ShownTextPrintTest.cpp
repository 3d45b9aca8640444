// A design's texts print where a print lays them out, on the lines it breaks, whether or not
// the design was shown first (laid out for a bitmap or a window at some zoom), and the screen
// shows those lines: poppler reads the words and their boxes off the printed pages. A circular
// text covers on the screen, at any zoom, the arc it covers on the page poppler renders.
#include "app/printing/CPrintoutGenerator.h"
#include "app/printing/CPrintoutPrinter.h"
#include "app/printing/PrintFileExport.h"

#include "app/document/CGraphicTextCircle.h"
#include "app/document/RichTextLayout.h"
#include "app/paint/CPaintInfo.h"
#include "app/paint/TEffectDC.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/PaintProbes.h"
#include "tests/app/document/ProjectFixtures.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/richtext/richtextbuffer.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::RunCommand;

/// The most two prints of one word may lie apart, in points.
constexpr double kSamePlace = 0.05;
constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kScreenPixelsPerMm = 96 / 25.4;

/// The paragraph wraps in a frame of this width (mm), 201 layout pixels, where a screen's
/// hinted measure at 200 % breaks it elsewhere than a print's.
constexpr double kWrappedWidth = 53.2;

/// A word poppler reads off a page, with its box in points.
struct PrintedWord
{
    std::string text;
    double left;
    double top;
    double right;
    double bottom;
};

/// The words of the first page of `pdf` in poppler's reading order.
std::vector<PrintedWord> PrintedWords(const std::string& pdf)
{
    const std::string page = RunCommand("pdftotext -f 1 -l 1 -bbox '" + pdf + "' -");
    static const std::regex word(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    std::vector<PrintedWord> words;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), word);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        words.push_back({m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return words;
}

/// The lines of the words whose middle lies in `box` (points), top to bottom, each of its
/// words left to right joined by blanks.
std::vector<std::string> LinesWithin(const std::vector<PrintedWord>& words,
                                     const wxRect2DDouble& box)
{
    std::vector<PrintedWord> inside;
    for (const PrintedWord& word : words) {
        if (box.Contains(
                wxPoint2DDouble((word.left + word.right) / 2, (word.top + word.bottom) / 2)))
            inside.push_back(word);
    }
    std::sort(inside.begin(), inside.end(), [](const PrintedWord& a, const PrintedWord& b) {
        return std::abs(a.top - b.top) > 1 ? a.top < b.top : a.left < b.left;
    });
    std::vector<std::string> lines;
    double lineTop = -1e9;
    for (const PrintedWord& word : inside) {
        if (std::abs(word.top - lineTop) > 1) {
            lines.emplace_back();
            lineTop = word.top;
        } else {
            lines.back() += ' ';
        }
        lines.back() += word.text;
    }
    return lines;
}

/// The lines of `buffer` as last laid out, each without the blanks at its ends.
std::vector<std::string> LaidOutLines(wxRichTextBuffer& buffer)
{
    std::vector<std::string> lines;
    for (wxRichTextObject* child : buffer.GetChildren()) {
        auto* paragraph = wxDynamicCast(child, wxRichTextParagraph);
        if (!paragraph)
            continue;
        for (const wxRichTextLine* line : paragraph->GetLines()) {
            wxString text = buffer.GetTextForRange(line->GetAbsoluteRange());
            lines.push_back(text.Trim().Trim(false).utf8_string());
        }
    }
    return lines;
}

/// Whether `shown` holds the words of `fresh` in their order, each within kSamePlace.
testing::AssertionResult SameWordsInPlace(const std::vector<PrintedWord>& fresh,
                                          const std::vector<PrintedWord>& shown)
{
    if (fresh.size() != shown.size())
        return testing::AssertionFailure()
            << shown.size() << " words printed where a fresh print has " << fresh.size();
    std::ostringstream apart;
    int count = 0;
    for (size_t i = 0; i < fresh.size(); ++i) {
        const PrintedWord& a = fresh[i];
        const PrintedWord& b = shown[i];
        const double distance =
            std::max({std::abs(a.left - b.left), std::abs(a.top - b.top),
                      std::abs(a.right - b.right), std::abs(a.bottom - b.bottom)});
        if (a.text == b.text && distance <= kSamePlace)
            continue;
        if (++count <= 5)
            apart << "\n  \"" << b.text << "\" at (" << b.left << ", " << b.top
                  << ") where a fresh print has \"" << a.text << "\" at (" << a.left << ", "
                  << a.top << ")";
    }
    if (count > 0)
        return testing::AssertionFailure() << count << " words apart:" << apart.str();
    return testing::AssertionSuccess();
}

/// A copy of `text` in a frame of `width` x `height` mm, top left at (`x`, `y`) mm.
tovu::P<CGraphicText> TextAt(double x, double y, double width, double height,
                             const wxRichTextBuffer& text)
{
    const auto element = CGraphicText::Create();
    element->SetSize(width, height);
    element->SetTopLeft(x, y);
    element->SetRichTextBuffer(text);
    return element;
}

/// A jewel case on the shipped A4 format whose front holds a text of each kind that is laid
/// out: a centred title with a bold word over a paragraph that wraps, a table whose rows grow
/// with their two-line texts, a text on a circle.
struct TextDesign
{
    tovu::P<CProject> project;
    tovu::P<CGraphicDocument> front;
    tovu::P<CGraphicText> wrapped;
};

/// A jewel case on the shipped A4 format with an empty front.
TextDesign MakeJewelCase()
{
    TextDesign design;
    design.project = CProject::Create();
    const auto document = design.project->GetDocument(TargetType::JewelCase);
    document->enabled = true;
    document->SetFormat(
        tovu::P<CDocumentFormat>(CFormatsManager::GetInstance()->FindFormat("a4.jewel-case")));
    design.front = document->GetItem(0)->GetDocument();
    return design;
}

TextDesign MakeTextDesign()
{
    TextDesign design = MakeJewelCase();

    wxRichTextBuffer text = testing_support::MakeText(
        "Harbour Hall Sessions\nTracks one to twelve were recorded live at the harbour hall "
        "in the spring of the year");
    wxRichTextAttr centred;
    centred.SetAlignment(wxTEXT_ALIGNMENT_CENTRE);
    text.SetStyle(wxRichTextRange(0, 20), centred);
    wxRichTextAttr bold;
    bold.SetFontWeight(wxFONTWEIGHT_BOLD);
    text.SetStyle(wxRichTextRange(8, 12), bold);
    design.wrapped = TextAt(5, 5, kWrappedWidth, 40, text);
    design.front->AddElement(design.wrapped);

    const auto table = CGraphicTable::Create();
    table->InitCells(2, 2);
    for (int row = 0; row < 2; ++row) {
        table->GetRow(row)->SetHeight(8);
        for (int column = 0; column < 2; ++column) {
            table->GetColumn(column)->SetWidth(27);
            table->GetCell(row, column)
                ->SetBuffer(std::make_unique<wxRichTextBuffer>(testing_support::MakeText(
                    wxString::Format("Side %c\nTrack %d", 'A' + column, row + 1))));
        }
    }
    table->SetSize(54, 40);
    table->SetTopLeft(62, 5);
    design.front->AddElement(table);

    const auto circle = CGraphicTextCircle::Create();
    circle->SetSize(40, 40);
    circle->SetCenter(30, 80);
    circle->SetRichTextBuffer(testing_support::MakeText("Live at the harbour hall", *wxBLACK, 14));
    design.front->AddElement(circle);
    return design;
}

/// How a design is shown before it prints.
struct Showing
{
    const char* name;
    bool window;
    /// Device pixels per millimetre.
    double scale;
    /// Of the bitmap: 2 makes a context of 192 pixels an inch, whose texts are laid out in
    /// boxes of other sizes than a print's.
    double bitmapScaleFactor = 1;
};

/// Paints `front` as the design page does, at `scale` device pixels per millimetre.
void PaintFront(CGraphicDocument& front, double scale, wxDC& dc, void* owner)
{
    CPaintInfo info;
    info.dc = &dc;
    info.matrix = ttm::CMatrix::scaling(scale, scale);
    info.paintMode = PaintModeEditor;
    info.owner = owner;
    front.Paint(info);
}

/// Paints the design's front as the design page does, into a bitmap or a window.
void Show(const TextDesign& design, const Showing& showing)
{
    const int side = static_cast<int>(std::ceil(120 * showing.scale)) + 10;
    // Held by the window's handler too, which may still be called after the wait.
    const tovu::P<CGraphicDocument> front = design.front;
    const double scale = showing.scale;
    const auto paint = [front, scale](wxDC& dc, void* owner) {
        PaintFront(*front, scale, dc, owner);
    };
    if (!showing.window) {
        wxBitmap screen;
        screen.CreateWithDIPSize(wxSize(side, side), showing.bitmapScaleFactor, 24);
        wxMemoryDC dc(screen);
        paint(dc, &screen);
        return;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Design", wxPoint(0, 0), wxSize(side, side));
    const auto painted = std::make_shared<bool>(false);
    frame->Bind(wxEVT_PAINT, [frame, paint, painted](wxPaintEvent&) {
        wxPaintDC dc(frame);
        paint(dc, frame);
        *painted = true;
    });
    frame->Show();
    EXPECT_TRUE(
        testsupport::WaitFor("the design painted in its window", [painted] { return *painted; }));
    frame->Destroy();
}

class ShownTextPrintTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { testing_support::LoadShippedFormats(); }

    std::string print(const TextDesign& design, const std::string& name)
    {
        const auto printout = CPrintoutGenerator::Create()->GenerateFromProject(*design.project);
        EXPECT_EQ(printout->GetSheetCount(), 1);
        const std::string pdf = m_folder / name;
        CPrintoutPrinter::Create()->PrintToFile(printout->GetSheet(0), false, 1,
                                                wxString::FromUTF8(pdf), PrintFileFormat::Pdf);
        return pdf;
    }

    /// Where the front lies on the printed sheet.
    static const CSheetItemFormat& frontOf(const TextDesign& design)
    {
        return *design.project->GetDocument(TargetType::JewelCase)->GetItem(0)->GetFormat();
    }

    /// The wrapped text's frame on the printed page, in points.
    static wxRect2DDouble wrappedOnPage(const TextDesign& design)
    {
        const CSheetItemFormat& front = frontOf(design);
        const ttm::CRect bounds = design.wrapped->GetBounds();
        return wxRect2DDouble((front.leftDistance + bounds.x) * kPointsPerMm,
                              (front.topDistance + bounds.y) * kPointsPerMm,
                              bounds.width * kPointsPerMm, bounds.height * kPointsPerMm);
    }

    ScratchFolder m_folder;
};

TEST_F(ShownTextPrintTest, TextsPrintAsAFreshPrintLaysThemOutWhateverShowedTheDesignFirst)
{
    const TextDesign fresh = MakeTextDesign();
    const std::vector<PrintedWord> freshWords = PrintedWords(print(fresh, "fresh.pdf"));
    const std::vector<std::string> freshLines = LinesWithin(freshWords, wrappedOnPage(fresh));
    ASSERT_GE(freshLines.size(), 4u) << "the title and a paragraph of several lines";

    // The screen's own hinted measure at 200 % breaks the paragraph elsewhere.
    {
        wxRichTextBuffer hinted(*fresh.wrapped->GetRichTextBuffer());
        wxBitmap bitmap(1, 1, 24);
        wxMemoryDC memory(bitmap);
        wxGCDC dc(memory);
        wxAffineMatrix2D zoom;
        zoom.Scale(2, 2);
        dc.SetTransformMatrix(zoom);
        LayoutRichText(hinted, dc, static_cast<int>(kWrappedWidth * kScreenPixelsPerMm), 1000);
        EXPECT_NE(LaidOutLines(hinted), freshLines) << "the frame no longer tells them apart";
    }

    const Showing showings[] = {
        {"a bitmap at 2 pixels a millimetre", false, 2},
        {"a bitmap at 100 %", false, kScreenPixelsPerMm},
        {"a bitmap at 200 %", false, 2 * kScreenPixelsPerMm},
        {"a window at 200 %", true, 2 * kScreenPixelsPerMm},
        {"a bitmap of 192 pixels an inch", false, 2 * kScreenPixelsPerMm, 2},
    };
    for (const Showing& showing : showings) {
        SCOPED_TRACE(showing.name);
        const TextDesign shown = MakeTextDesign();
        Show(shown, showing);
        // The screen showed the lines a print breaks.
        if (showing.bitmapScaleFactor == 1) {
            EXPECT_EQ(LaidOutLines(*shown.wrapped->GetRichTextBuffer()), freshLines);
        }
        const std::vector<PrintedWord> shownWords = PrintedWords(print(shown, "shown.pdf"));
        EXPECT_EQ(LinesWithin(shownWords, wrappedOnPage(shown)), freshLines);
        EXPECT_TRUE(SameWordsInPlace(freshWords, shownWords));
    }
}

/// A circular text shown at a zoom and printed.
struct CircleCase
{
    const char* name;
    /// Of the design page: 1 is the natural size.
    double zoom;
    double diameter = 40;
    const char* text = "Live at the harbour hall, spring sessions";
    double rotation = 0;
    bool mirrorX = false;
    bool mirrorY = false;
};

void PrintTo(const CircleCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShownCircleTest : public ShownTextPrintTest, public testing::WithParamInterface<CircleCase>
{
protected:
    /// The circle's centre, millimetres right of and below the front's corner: its ring a
    /// little inside the pictures taken.
    static double centre() { return GetParam().diameter / 2 + 2; }

    /// The front as the design page shows it at `scale` pixels a millimetre, from its top
    /// left corner to twice the circle's centre.
    static wxImage shown(const TextDesign& design, double scale)
    {
        const int side = static_cast<int>(std::ceil(2 * centre() * scale));
        wxBitmap bitmap(side, side, 24);
        {
            TEffectDC<wxMemoryDC, wxBitmap&> dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            PaintFront(*design.front, scale, dc, &bitmap);
        }
        return bitmap.ConvertToImage();
    }

    /// The printed page rendered at `scale` pixels a millimetre by poppler, from the front's
    /// top left corner (rounded to those pixels) to twice the circle's centre.
    wxImage printed(const TextDesign& design, double scale)
    {
        const CSheetItemFormat& front = frontOf(design);
        const int side = static_cast<int>(std::ceil(2 * centre() * scale));
        const std::string pdf = print(design, "circle.pdf");
        const std::string prefix = m_folder / "circle";
        std::ostringstream command;
        command << "pdftoppm -r " << scale * 25.4 << " -x "
                << std::lround(front.leftDistance * scale) << " -y "
                << std::lround(front.topDistance * scale) << " -W " << side << " -H " << side
                << " -singlefile -png '" << pdf << "' '" << prefix << "'";
        RunCommand(command.str());
        wxImage image;
        EXPECT_TRUE(image.LoadFile(wxString::FromUTF8(prefix + ".png"), wxBITMAP_TYPE_PNG));
        return image;
    }
};

TEST_P(ShownCircleTest, ACircularTextCoversOnTheScreenTheArcItCoversOnPaper)
{
    const CircleCase& c = GetParam();
    const TextDesign design = MakeJewelCase();
    const auto circle = CGraphicTextCircle::Create();
    circle->SetSize(c.diameter, c.diameter);
    circle->SetCenter(centre(), centre());
    circle->SetRotation(c.rotation);
    circle->SetFlag(CGraphicBase::kMirrorX, c.mirrorX);
    circle->SetFlag(CGraphicBase::kMirrorY, c.mirrorY);
    circle->SetRichTextBuffer(testing_support::MakeText(c.text));
    design.front->AddElement(circle);

    const double scale = c.zoom * kScreenPixelsPerMm;
    const wxImage screen = shown(design, scale);
    const wxImage paper = printed(design, scale);
    ASSERT_TRUE(paper.IsOk());
    const CSheetItemFormat& front = frontOf(design);
    const wxRealPoint paperCentre(
        (front.leftDistance + centre()) * scale - std::lround(front.leftDistance * scale),
        (front.topDistance + centre()) * scale - std::lround(front.topDistance * scale));
    const std::optional<testing_support::InkArc> onScreen =
        testing_support::LastTurnArc(screen, wxRealPoint(centre() * scale, centre() * scale));
    const std::optional<testing_support::InkArc> onPaper =
        testing_support::LastTurnArc(paper, paperCentre);
    ASSERT_TRUE(onScreen && onPaper) << "a text that leaves part of its ring free";
    SCOPED_TRACE(testing::Message()
                 << "the screen's ink from " << onScreen->from << " to " << onScreen->to
                 << " degrees, the paper's from " << onPaper->from << " to " << onPaper->to);
    EXPECT_NEAR(testing_support::DegreesApart(onScreen->from, onPaper->from), 0, 1);
    EXPECT_NEAR(testing_support::DegreesApart(onScreen->to, onPaper->to), 0, 1);
}

/// Round the ring and more than half again; capitals, whose feet keep clear of the next turn's
/// heads.
constexpr const char* kLongText = "LIVE AT THE HARBOUR HALL, SPRING SESSIONS, TRACKS ONE TO TWELVE";

const CircleCase kCircleCases[] = {
    {.name = "At100", .zoom = 1},
    {.name = "At200", .zoom = 2},
    {.name = "At400", .zoom = 4},
    {.name = "At150", .zoom = 1.5},
    // On a disc's rim, where a degree is still a pixel of the screen.
    {.name = "At33OnADisc", .zoom = 1 / 3.0, .diameter = 116},
    {.name = "CounterClockwiseAt200", .zoom = 2, .mirrorY = true},
    {.name = "TurnedUpsideDownAt200", .zoom = 2, .rotation = 90, .mirrorX = true, .mirrorY = true},
    {.name = "TwoTurnsAt200", .zoom = 2, .text = kLongText},
    {.name = "TwoTurnsAt400", .zoom = 4, .text = kLongText},
};

INSTANTIATE_TEST_SUITE_P(Zooms, ShownCircleTest, testing::ValuesIn(kCircleCases),
                         [](const testing::TestParamInfo<CircleCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace slx
