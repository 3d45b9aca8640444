// Every disc-label format printed by the program and its gLabels template printed by
// glabels-3-batch, each label filled black, both rasterised at 300 dpi by poppler: the discs
// must lie in the same places with the same sizes.
#include "app/printing/CPrintoutGenerator.h"
#include "app/printing/CPrintoutPrinter.h"

#include "app/document/CGraphicRectangle.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/GLabelsTemplates.h"
#include "tests/app/document/ProjectFixtures.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slx {
namespace {

using testing_support::GLabelsMillimetres;
using testing_support::GLabelsTemplates;
using testing_support::RunCommand;

constexpr int kDpi = 300;
constexpr double kPixelsPerMm = kDpi / 25.4;
constexpr double kToleranceMm = 0.3;
/// Formats rasterised per poppler run: keeps the pictures on disk few.
constexpr size_t kBatch = 12;

bool OnPath(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

/// A grey picture as pdftoppm writes it (binary PGM), mapped rather than read: the pages
/// are large and many.
class GreyPage
{
public:
    explicit GreyPage(const std::filesystem::path& file)
    {
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info = {};
        if (fd < 0 || fstat(fd, &info) != 0 || info.st_size < 16) {
            if (fd >= 0)
                close(fd);
            return;
        }
        void* mapped = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        close(fd);
        if (mapped == MAP_FAILED)
            return;
        m_mapped = static_cast<const unsigned char*>(mapped);
        m_mappedSize = size_t(info.st_size);
        int maximum = 0, used = 0;
        const std::string header(reinterpret_cast<const char*>(m_mapped),
                                 std::min<size_t>(m_mappedSize, 32));
        if (std::sscanf(header.c_str(), "P5 %d %d %d%n", &m_width, &m_height, &maximum, &used) == 3
            && maximum == 255 && m_width > 0 && m_height > 0
            && size_t(used) + 1 + size_t(m_width) * m_height <= m_mappedSize)
            m_pixels = m_mapped + used + 1;
    }
    ~GreyPage()
    {
        if (m_mapped)
            munmap(const_cast<unsigned char*>(m_mapped), m_mappedSize);
    }
    GreyPage(const GreyPage&) = delete;
    GreyPage& operator=(const GreyPage&) = delete;

    bool IsOk() const { return m_pixels != nullptr; }

    /// Bilinear grey at a point in millimetres; white outside the page.
    double At(double xMm, double yMm) const
    {
        const double x = xMm * kPixelsPerMm - 0.5, y = yMm * kPixelsPerMm - 0.5;
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        const auto pixel = [&](int px, int py) -> double {
            if (px < 0 || py < 0 || px >= m_width || py >= m_height)
                return 255;
            return m_pixels[size_t(py) * m_width + px];
        };
        return (pixel(x0, y0) * (1 - fx) + pixel(x0 + 1, y0) * fx) * (1 - fy)
            + (pixel(x0, y0 + 1) * (1 - fx) + pixel(x0 + 1, y0 + 1) * fx) * fy;
    }

    /// Square millimetres of dark pixels.
    double DarkArea() const
    {
        size_t dark = 0;
        for (size_t i = 0, n = size_t(m_width) * m_height; i < n; ++i)
            dark += m_pixels[i] < 128;
        return dark / (kPixelsPerMm * kPixelsPerMm);
    }

private:
    const unsigned char* m_mapped = nullptr;
    size_t m_mappedSize = 0;
    const unsigned char* m_pixels = nullptr;
    int m_width = 0, m_height = 0;
};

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

/// One disc-label format and the gLabels template of the same stock.
struct Case
{
    tovu::P<CDocumentFormat> format;
    const wxXmlNode* gLabelsTemplate;
};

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

    /// Every format with a gLabels template whose items are all discs.
    std::vector<Case> DiscFormats() const
    {
        std::vector<Case> cases;
        const CFormatsManager* formats = CFormatsManager::GetInstance();
        for (const auto& [id, references] :
             testing_support::ReadGLabelsReferences(FORMATS_TABLE_FILE)) {
            tovu::P<CDocumentFormat> format(formats->FindFormat(id));
            EXPECT_TRUE(format) << id;
            if (!format || format->GetSheetCount() != 1)
                continue;
            bool discs = true;
            for (int i = 0; i < format->GetSheet(0)->GetItemCount(); ++i)
                discs = discs && format->GetSheet(0)->GetItem(i)->GetType() == ItemType::Disc;
            if (!discs)
                continue;
            const wxXmlNode* node = m_templates.Find(references[0].brand, references[0].part);
            EXPECT_NE(node, nullptr) << id;
            if (node)
                cases.push_back({format, node});
        }
        return cases;
    }

    /// The sheet with every disc filled black, overlap included, printed by the program.
    void PrintOurs(const tovu::P<CDocumentFormat>& format, const std::string& pdf)
    {
        auto project = CProject::Create();
        auto document = project->GetDocument(TargetType::Disc);
        document->enabled = true;
        document->SetFormat(format);
        ASSERT_EQ(document->GetItemCount(), 1);
        const CSheetItemFormat& outline = *document->GetItem(0)->GetFormat();
        const double o = outline.backgroundOverlap;
        document->GetItem(0)->GetDocument()->AddElement(
            CGraphicRectangle::Create(*wxTRANSPARENT_PEN, *wxBLACK_BRUSH, -o, -o,
                                      outline.width + 2 * o, outline.height + 2 * o));
        const auto printout = CPrintoutGenerator::Create()->GenerateFromProject(*project);
        ASSERT_EQ(printout->GetSheetCount(), 1);
        // As many copies as the sheet has labels fill every label of the one sheet.
        const auto sheet = printout->GetSheet(0);
        CPrintoutPrinter::Create()->PrintToPdf(sheet, false, sheet->GetSlotCount(),
                                               wxString::FromUTF8(pdf));
    }

    /// A gLabels document of the template whose one object, a black box far larger than
    /// the label, gLabels clips to each label and its bleed.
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
        const double size =
            2
                * GLabelsMillimetres(
                    GLabelsTemplates::Label(&templateNode).shape->GetAttribute("radius"))
            + 100;
        // Without its matrix gLabels draws nothing at all.
        for (const auto& [name, value] : std::vector<std::pair<const char*, wxString>>{
                 {"x", "-50mm"},
                 {"y", "-50mm"},
                 {"w", wxString::FromCDouble(size) + "mm"},
                 {"h", wxString::FromCDouble(size) + "mm"},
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

    GLabelsTemplates m_templates;
    ScratchFolder m_folder;
};

TEST_F(GLabelsComparisonTest, DiscsLieWhereGLabelsPrintsThem)
{
    const std::vector<Case> cases = DiscFormats();
    ASSERT_GT(cases.size(), 70u);
    std::vector<std::string> documents, ours, theirs;
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string n = std::to_string(i);
        documents.push_back(m_folder / ("format" + n + ".glabels"));
        ours.push_back(m_folder / ("ours" + n + ".pdf"));
        theirs.push_back(m_folder / ("theirs" + n + ".pdf"));
        WriteGLabelsDocument(*cases[i].gLabelsTemplate, documents.back());
        PrintOurs(cases[i].format, ours.back());
    }
    PrintWithGLabels(documents, theirs);
    ASSERT_FALSE(HasFatalFailure());

    for (size_t first = 0; first < cases.size(); first += kBatch) {
        const size_t last = std::min(cases.size(), first + kBatch);
        const auto [ourPages, theirPages] =
            Rasterise({ours.begin() + first, ours.begin() + last},
                      {theirs.begin() + first, theirs.begin() + last});
        ASSERT_EQ(ourPages.size(), last - first);
        ASSERT_EQ(theirPages.size(), last - first);
        for (size_t i = first; i < last; ++i) {
            const CDocumentFormat& format = *cases[i].format;
            SCOPED_TRACE(format.id.utf8_string() + " (" + format.GetDisplayName().utf8_string()
                         + ")");
            const GreyPage mine(ourPages[i - first]), gLabels(theirPages[i - first]);
            ASSERT_TRUE(mine.IsOk());
            ASSERT_TRUE(gLabels.IsOk());
            // The same ink: no label printed by one program only.
            EXPECT_NEAR(mine.DarkArea() / gLabels.DarkArea(), 1, 0.03);
            const CSheetFormat& sheet = *format.GetSheet(0);
            for (int d = 0; d < sheet.GetItemCount(); ++d) {
                const CSheetItemFormat& disc = *sheet.GetItem(d);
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
        for (const auto& page : ourPages)
            std::filesystem::remove(page);
        for (const auto& page : theirPages)
            std::filesystem::remove(page);
    }
}

} // namespace
} // namespace slx
