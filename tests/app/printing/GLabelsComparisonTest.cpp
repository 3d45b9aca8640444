// Every format that has a gLabels template printed by the program and its templates printed
// by glabels-3-batch, each label filled black, both rasterised at 300 dpi by poppler: discs
// must lie in the same places with the same sizes, and the edges of inserts and covers where
// the labels have them, on landscape sheets too, whose labels gLabels gives upright.
#include "app/printing/CPrintoutPrinter.h"
#include "app/printing/CPrintoutSheet.h"

#include "app/document/CGraphicRectangle.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/GLabelsTemplates.h"
#include "tests/app/document/ProjectFixtures.h"
#include "tests/app/printing/GreyPages.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::GLabelsLabel;
using testing_support::GLabelsMillimetres;
using testing_support::GLabelsTemplates;
using testing_support::GreyPage;
using testing_support::PrintedEdges;
using testing_support::RunCommand;

constexpr int kDpi = 300;
constexpr double kPixelsPerMm = kDpi / 25.4;
constexpr double kToleranceMm = 0.3;
/// An edge of a label lies on an item's edge when they are this close.
constexpr double kSameEdgeMm = 0.01;
/// Formats rasterised per poppler run: keeps the pictures on disk few.
constexpr size_t kBatch = 12;

bool OnPath(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

struct Circle
{
    double x = 0, y = 0, r = 0;
    bool found = false;
};

/// The least-squares circle through the points, refitted without those more than 0.5 mm
/// off the first fit (rays that ran into a touching neighbour).
Circle FitCircle(std::vector<std::pair<double, double>> points)
{
    Circle circle;
    for (int pass = 0; pass < 2; ++pass) {
        if (points.size() < 8)
            return {};
        // Kåsa's fit: x² + y² + Dx + Ey + F = 0 through the normal equations.
        double s[3][4] = {};
        for (const auto& [x, y] : points) {
            const double row[3] = {x, y, 1}, rhs = -(x * x + y * y);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j)
                    s[i][j] += row[i] * row[j];
                s[i][3] += row[i] * rhs;
            }
        }
        for (int i = 0; i < 3; ++i) {
            for (int k = i + 1; k < 3; ++k) {
                const double f = s[k][i] / s[i][i];
                for (int j = i; j < 4; ++j)
                    s[k][j] -= f * s[i][j];
            }
        }
        double v[3];
        for (int i = 2; i >= 0; --i) {
            v[i] = s[i][3];
            for (int j = i + 1; j < 3; ++j)
                v[i] -= s[i][j] * v[j];
            v[i] /= s[i][i];
        }
        circle.x = -v[0] / 2;
        circle.y = -v[1] / 2;
        circle.r = std::sqrt(circle.x * circle.x + circle.y * circle.y - v[2]);
        circle.found = std::isfinite(circle.r);
        std::vector<std::pair<double, double>> kept;
        for (const auto& p : points)
            if (std::abs(std::hypot(p.first - circle.x, p.second - circle.y) - circle.r) < 0.5)
                kept.push_back(p);
        points.swap(kept);
    }
    return circle;
}

struct MeasuredDisc
{
    Circle outer;
    /// Not found when the disc is filled to its centre.
    Circle hole;
};

/// Walks out and in from the middle of the expected ring along 120 rays to where the grey
/// crosses the middle, and fits circles through the rim and the hole's edge.
MeasuredDisc Measure(const GreyPage& page, double cx, double cy, double rim, double hole)
{
    constexpr int kRays = 120;
    constexpr double kCoarse = 0.5, kFine = 0.02;
    const double middle = (std::max(hole, 0.0) + rim) / 2;
    std::vector<std::pair<double, double>> rimPoints, holePoints;
    for (int ray = 0; ray < kRays; ++ray) {
        const double a = 2 * M_PI * (ray + 0.5) / kRays;
        const double dx = std::cos(a), dy = std::sin(a);
        const auto dark = [&](double r) { return page.At(cx + r * dx, cy + r * dy) < 128; };
        if (!dark(middle))
            continue;
        // From `from` in the direction of `step` to the first light point before `limit`, in
        // coarse and then fine steps; the crossing between the last dark and that point.
        const auto edge = [&](double from, double step, double limit) -> double {
            double r = from;
            for (const double s : {step * kCoarse, step * kFine}) {
                while (dark(r + s)) {
                    r += s;
                    if (step > 0 ? r > limit : r < limit)
                        return -1;
                }
            }
            const double g0 = page.At(cx + r * dx, cy + r * dy);
            const double g1 = page.At(cx + (r + step * kFine) * dx, cy + (r + step * kFine) * dy);
            return r + step * kFine * (128 - g0) / (g1 - g0);
        };
        if (const double r = edge(middle, 1, rim + 10); r > 0)
            rimPoints.emplace_back(cx + r * dx, cy + r * dy);
        if (const double r = edge(middle, -1, 0); r > 0)
            holePoints.emplace_back(cx + r * dx, cy + r * dy);
    }
    return {FitCircle(rimPoints), FitCircle(holePoints)};
}

/// A format and the gLabels templates of the same stock, one for each kind of label on it.
struct Case
{
    tovu::P<CDocumentFormat> format;
    std::vector<const wxXmlNode*> templates;
};

/// A rectangle in millimetres.
struct Box
{
    double x, y, width, height;
};

/// A rectangle of the upright sheet as it lies on the sheet of `layout`: a landscape sheet is
/// the upright one turned, its bottom edge becoming the left edge.
Box Lying(const CSheetFormat& layout, const Box& upright)
{
    if (layout.orientation == Orientation::Portrait)
        return upright;
    return {layout.height - (upright.y + upright.height), upright.x, upright.height, upright.width};
}

/// The edges measured on an upright page, as they lie on the sheet of `layout`.
PrintedEdges Lying(const CSheetFormat& layout, const PrintedEdges& upright)
{
    if (layout.orientation == Orientation::Portrait)
        return upright;
    const auto flip = [&](const std::optional<double>& e) -> std::optional<double> {
        if (!e)
            return std::nullopt;
        return layout.height - *e;
    };
    return {flip(upright.bottom), upright.left, flip(upright.top), upright.right};
}

/// The inverse of Lying for boxes: where a box of the sheet lies on the upright sheet.
Box Upright(const CSheetFormat& layout, const Box& lying)
{
    if (layout.orientation == Orientation::Portrait)
        return lying;
    return {lying.y, layout.height - (lying.x + lying.width), lying.height, lying.width};
}

class GLabelsComparisonTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { testing_support::LoadShippedFormats(); }

    void SetUp() override
    {
        for (const char* program : {"glabels-3-batch", "pdftoppm", "pdfunite"})
            if (!OnPath(program))
                GTEST_SKIP() << program << " is not installed";
        if (!GLabelsTemplates::Installed())
            GTEST_SKIP() << "gLabels' template data is not installed";
    }

    /// Every format that names gLabels templates.
    std::vector<Case> Cases() const
    {
        std::vector<Case> cases;
        const CFormatsManager* formats = CFormatsManager::GetInstance();
        for (const auto& [id, references] :
             testing_support::ReadGLabelsReferences(FORMATS_TABLE_FILE)) {
            tovu::P<CDocumentFormat> format(formats->FindFormat(id));
            EXPECT_TRUE(format) << id;
            if (!format)
                continue;
            EXPECT_EQ(format->GetSheetCount(), 1) << id;
            Case c{format, {}};
            for (const auto& reference : references) {
                const wxXmlNode* node = m_templates.Find(reference.brand, reference.part);
                EXPECT_NE(node, nullptr) << id;
                if (node)
                    c.templates.push_back(node);
            }
            if (!c.templates.empty())
                cases.push_back(c);
        }
        return cases;
    }

    /// The sheet with every item filled black and printed by the program: a disc over its
    /// bleed, other items exactly over their outline (gLabels' labels have no bleed of the
    /// same width on every side).
    void PrintOurs(const tovu::P<CDocumentFormat>& format, const std::string& pdf)
    {
        auto sheet = CPrintoutSheet::Create();
        sheet->SetDocumentFormat(format);
        sheet->SetSheetFormat(format->GetSheet(0));
        for (int i = 0; i < sheet->GetSlotCount(); ++i) {
            const tovu::P<CSheetItemFormat> outline = sheet->GetSlot(i)->GetOutline();
            auto item = CItem::Create();
            item->SetItemFormat(outline);
            const double o = outline->GetType() == ItemType::Disc ? outline->backgroundOverlap : 0;
            item->GetDocument()->AddElement(
                CGraphicRectangle::Create(*wxTRANSPARENT_PEN, *wxBLACK_BRUSH, -o, -o,
                                          outline->width + 2 * o, outline->height + 2 * o));
            sheet->GetSlot(i)->SetItem(item);
        }
        CPrintoutPrinter::Create()->PrintToFile(sheet, false, 1, wxString::FromUTF8(pdf),
                                                PrintFileFormat::Pdf);
    }

    /// A gLabels document of the template whose one object is a black box: for discs far
    /// larger than the label, which gLabels clips to each label and its bleed; for other
    /// labels exactly the label.
    void WriteGLabelsDocument(const wxXmlNode& templateNode, const std::string& file)
    {
        wxXmlDocument document;
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Glabels-document");
        root->AddAttribute("xmlns", "http://glabels.org/xmlns/3.0/");
        document.SetRoot(root);
        root->AddChild(new wxXmlNode(templateNode));
        auto* objects = new wxXmlNode(root, wxXML_ELEMENT_NODE, "Objects");
        objects->AddAttribute("id", "0");
        objects->AddAttribute("rotate", "False");
        auto* box = new wxXmlNode(objects, wxXML_ELEMENT_NODE, "Object-box");
        const GLabelsLabel label = GLabelsTemplates::Label(&templateNode);
        double x = 0, y = 0, width = 0, height = 0;
        if (label.IsDisc()) {
            x = y = -50;
            width = height = 2 * label.Length("radius") + 100;
        } else {
            width = label.Length("width");
            height = label.Length("height");
        }
        // Without its matrix gLabels draws nothing at all.
        for (const auto& [name, value] : std::vector<std::pair<const char*, wxString>>{
                 {"x", wxString::FromCDouble(x) + "mm"},
                 {"y", wxString::FromCDouble(y) + "mm"},
                 {"w", wxString::FromCDouble(width) + "mm"},
                 {"h", wxString::FromCDouble(height) + "mm"},
                 {"a0", "1"},
                 {"a1", "0"},
                 {"a2", "0"},
                 {"a3", "1"},
                 {"a4", "0"},
                 {"a5", "0"},
                 {"line_width", "0pt"},
                 {"line_color", "0x00000000"},
                 {"fill_color", "0x000000ff"}})
            box->AddAttribute(name, value);
        ASSERT_TRUE(document.Save(wxString::FromUTF8(file)));
    }

    /// Prints every document in one glabels-3-batch run: its PDF files, one after the other
    /// on a pipe, are split at their ends.
    void PrintWithGLabels(const std::vector<std::string>& documents,
                          const std::vector<std::string>& pdfs)
    {
        std::string command = "glabels-3-batch -o /dev/stdout";
        for (const std::string& document : documents)
            command += " '" + document + "'";
        const std::string output = RunCommand(command + " 2>/dev/null");
        const std::string end = "%%EOF\n";
        size_t start = 0;
        for (const std::string& pdf : pdfs) {
            const size_t stop = output.find(end, start);
            ASSERT_NE(stop, std::string::npos) << "glabels-3-batch wrote fewer files";
            std::ofstream(pdf, std::ios::binary) << output.substr(start, stop + end.size() - start);
            start = stop + end.size();
        }
        EXPECT_EQ(start, output.size());
    }

    /// Both lists of files rasterised by pdftoppm, two runs side by side: the pages of each
    /// list in order.
    std::pair<std::vector<std::filesystem::path>, std::vector<std::filesystem::path>> Rasterise(
        const std::vector<std::string>& first, const std::vector<std::string>& second)
    {
        const auto command = [&](const std::vector<std::string>& pdfs, const std::string& name) {
            const std::string joined = m_folder / (name + ".pdf");
            std::string line = "{ pdfunite";
            for (const std::string& pdf : pdfs)
                line += " '" + pdf + "'";
            return line + " '" + joined + "' && pdftoppm -r " + std::to_string(kDpi) + " -gray '"
                + joined + "' '" + m_folder / name + "'; }";
        };
        RunCommand(command(first, "a") + " & " + command(second, "b") + " & wait");
        const auto pages = [&](const std::string& name) {
            std::vector<std::filesystem::path> found;
            for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
                if (entry.path().extension() == ".pgm"
                    && entry.path().filename().string().rfind(name + "-", 0) == 0)
                    found.push_back(entry.path());
            std::sort(found.begin(), found.end());
            return found;
        };
        return {pages("a"), pages("b")};
    }

    /// The discs of a disc template lie where gLabels prints them, with its sizes.
    void CompareDiscs(const CSheetFormat& sheet, const GreyPage& mine, const GreyPage& gLabels)
    {
        for (int d = 0; d < sheet.GetItemCount(); ++d) {
            const CSheetItemFormat& disc = *sheet.GetItem(d);
            if (disc.GetType() != ItemType::Disc)
                continue;
            const double cx = disc.leftDistance + disc.width / 2;
            const double cy = disc.topDistance + disc.width / 2;
            const double rim = (disc.width + disc.backgroundOverlap) / 2;
            const double hole = (disc.innerDiameter - disc.backgroundOverlap) / 2;
            const MeasuredDisc a = Measure(mine, cx, cy, rim, hole);
            const MeasuredDisc b = Measure(gLabels, cx, cy, rim, hole);
            std::ostringstream where;
            where << "disc " << d + 1 << " at " << cx << ", " << cy << " mm";
            ASSERT_TRUE(b.outer.found) << where.str() << ": gLabels printed no disc there";
            ASSERT_TRUE(a.outer.found) << where.str() << ": we printed no disc there";
            EXPECT_LE(std::hypot(a.outer.x - b.outer.x, a.outer.y - b.outer.y), kToleranceMm)
                << where.str() << ": the centre is off by " << a.outer.x - b.outer.x << ", "
                << a.outer.y - b.outer.y << " mm";
            EXPECT_NEAR(a.outer.r, b.outer.r, kToleranceMm)
                << where.str() << ": the radius is off by " << a.outer.r - b.outer.r << " mm";
            EXPECT_EQ(a.hole.found, b.hole.found) << where.str() << ": a hole in one only";
            if (a.hole.found && b.hole.found) {
                EXPECT_NEAR(a.hole.r, b.hole.r, kToleranceMm)
                    << where.str() << ": the hole's radius is off by " << a.hole.r - b.hole.r
                    << " mm";
            }
        }
    }

    /// Each item within a label of the template has the label's edges where its outline
    /// does; gLabels prints its labels upright, the program as the sheet lies. Returns the
    /// items compared.
    int CompareRectangles(const CSheetFormat& sheet, const wxXmlNode& templateNode,
                          const GreyPage& mine, const GreyPage& gLabels)
    {
        constexpr double kReach = 3;
        const GLabelsLabel label = GLabelsTemplates::Label(&templateNode);
        int compared = 0;
        for (const auto& [x0, y0] : label.origins) {
            const Box labelBox =
                Lying(sheet, Box{x0, y0, label.Length("width"), label.Length("height")});
            for (int i = 0; i < sheet.GetItemCount(); ++i) {
                const CSheetItemFormat& item = *sheet.GetItem(i);
                const Box box{item.leftDistance, item.topDistance, item.width, item.height};
                const double cx = box.x + box.width / 2, cy = box.y + box.height / 2;
                if (item.GetType() == ItemType::Disc || cx < labelBox.x
                    || cx > labelBox.x + labelBox.width || cy < labelBox.y
                    || cy > labelBox.y + labelBox.height)
                    continue;
                ++compared;
                std::ostringstream where;
                where << item.GetDisplayName() << " at " << box.x << ", " << box.y << " mm";
                // A walk that starts in the ink of a touching label measures nothing, in
                // either print.
                const PrintedEdges ours = testing_support::MeasureEdges(
                    mine, cx, cy, box.x, box.y, box.width, box.height, kReach);
                const Box up = Upright(sheet, box);
                const PrintedEdges theirs =
                    Lying(sheet,
                          testing_support::MeasureEdges(gLabels, up.x + up.width / 2,
                                                        up.y + up.height / 2, up.x, up.y, up.width,
                                                        up.height, kReach));
                struct Edge
                {
                    const char* name;
                    const std::optional<double>& ours;
                    const std::optional<double>& theirs;
                    double itemEdge, labelEdge;
                };
                const Edge edges[] = {
                    {"left", ours.left, theirs.left, box.x, labelBox.x},
                    {"right", ours.right, theirs.right, box.x + box.width,
                     labelBox.x + labelBox.width},
                    {"top", ours.top, theirs.top, box.y, labelBox.y},
                    {"bottom", ours.bottom, theirs.bottom, box.y + box.height,
                     labelBox.y + labelBox.height},
                };
                for (const Edge& edge : edges) {
                    if (std::abs(edge.itemEdge - edge.labelEdge) > kSameEdgeMm)
                        continue;
                    EXPECT_EQ(edge.ours.has_value(), edge.theirs.has_value())
                        << where.str() << ": the " << edge.name << " edge shows in one only";
                    if (edge.ours && edge.theirs) {
                        EXPECT_NEAR(*edge.ours, *edge.theirs, kToleranceMm)
                            << where.str() << ": the " << edge.name << " edge";
                        EXPECT_NEAR(*edge.ours, edge.itemEdge, kToleranceMm)
                            << where.str() << ": the " << edge.name << " edge";
                    }
                }
            }
        }
        return compared;
    }

    GLabelsTemplates m_templates;
    ScratchFolder m_folder;
};

TEST_F(GLabelsComparisonTest, ItemsLieWhereGLabelsPrintsItsLabels)
{
    const std::vector<Case> cases = Cases();
    ASSERT_GT(cases.size(), 80u);
    // Each case's print and the gLabels prints of its templates, in order.
    std::vector<std::string> documents, ours, theirs;
    std::vector<size_t> firstTemplate;
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string n = std::to_string(i);
        ours.push_back(m_folder / ("ours" + n + ".pdf"));
        PrintOurs(cases[i].format, ours.back());
        firstTemplate.push_back(documents.size());
        for (size_t t = 0; t < cases[i].templates.size(); ++t) {
            const std::string name = n + "-" + std::to_string(t);
            documents.push_back(m_folder / ("format" + name + ".glabels"));
            theirs.push_back(m_folder / ("theirs" + name + ".pdf"));
            WriteGLabelsDocument(*cases[i].templates[t], documents.back());
        }
    }
    PrintWithGLabels(documents, theirs);
    ASSERT_FALSE(HasFatalFailure());

    std::set<int> orientations;
    int rectangles = 0;
    for (size_t first = 0; first < cases.size(); first += kBatch) {
        const size_t last = std::min(cases.size(), first + kBatch);
        const size_t firstTheirs = firstTemplate[first];
        const size_t lastTheirs = last < cases.size() ? firstTemplate[last] : theirs.size();
        const auto [ourPages, theirPages] =
            Rasterise({ours.begin() + first, ours.begin() + last},
                      {theirs.begin() + firstTheirs, theirs.begin() + lastTheirs});
        ASSERT_EQ(ourPages.size(), last - first);
        ASSERT_EQ(theirPages.size(), lastTheirs - firstTheirs);
        for (size_t i = first; i < last; ++i) {
            const CDocumentFormat& format = *cases[i].format;
            SCOPED_TRACE(format.id.utf8_string() + " (" + format.GetDisplayName().utf8_string()
                         + ")");
            const CSheetFormat& sheet = *format.GetSheet(0);
            orientations.insert(sheet.orientation);
            const GreyPage mine(ourPages[i - first], kPixelsPerMm);
            ASSERT_TRUE(mine.IsOk());
            // Several disc templates name the same stock under other part numbers: each
            // holds every disc of the sheet.
            std::optional<double> discInk;
            bool onlyDiscs = true;
            int items = 0;
            for (size_t t = 0; t < cases[i].templates.size(); ++t) {
                const wxXmlNode& node = *cases[i].templates[t];
                const GreyPage gLabels(theirPages[firstTemplate[i] + t - firstTheirs],
                                       kPixelsPerMm);
                ASSERT_TRUE(gLabels.IsOk());
                if (GLabelsTemplates::Label(&node).IsDisc()) {
                    CompareDiscs(sheet, mine, gLabels);
                    if (!discInk) {
                        discInk = gLabels.DarkArea();
                        for (int d = 0; d < sheet.GetItemCount(); ++d)
                            items += sheet.GetItem(d)->GetType() == ItemType::Disc;
                    }
                } else {
                    onlyDiscs = false;
                    const int compared = CompareRectangles(sheet, node, mine, gLabels);
                    rectangles += compared;
                    items += compared;
                }
            }
            // Every item lies within a label of the templates.
            EXPECT_EQ(items, sheet.GetItemCount());
            // The same ink, where the labels are the items: no label printed by one
            // program only.
            if (onlyDiscs && discInk) {
                EXPECT_NEAR(mine.DarkArea() / *discInk, 1, 0.03);
            }
        }
        for (const auto& page : ourPages)
            std::filesystem::remove(page);
        for (const auto& page : theirPages)
            std::filesystem::remove(page);
    }
    // Inserts and covers, on upright and on turned sheets.
    EXPECT_GE(rectangles, 10);
    EXPECT_EQ(orientations.size(), 2u);
}

} // namespace
} // namespace slx
