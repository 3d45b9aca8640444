// Every shipped format printed into PDF files through the printout of a print job, each item
// filled past its bleed, and rasterised by poppler: every item of every sheet, in either
// orientation, lies where its format places it, bleed included.
#include "app/printing/CPrintout.h"
#include "app/printing/CPrintoutPrinter.h"
#include "app/printing/CPrintoutSheet.h"
#include "app/printing/PrintFileExport.h"

#include "app/core/Enumerations.h"
#include "app/document/CGraphicRectangle.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/ProjectFixtures.h"
#include "tests/app/printing/GreyPages.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace slx {
namespace {

using testing_support::GreyPage;
using testing_support::PrintedArea;
using testing_support::PrintedEdges;

constexpr int kDpi = 150;
constexpr double kSheetPixelsPerMm = kDpi / 25.4;
constexpr double kSheetToleranceMm = 0.1;
/// Items printed on one page lie at least this far apart: the walk to an item's edge
/// starts this far out and meets nothing else.
constexpr double kReachMm = 3;
/// Pages rasterised per poppler run: keeps the pictures on disk few.
constexpr int kBatch = 16;

/// Square millimetres of ink the item leaves: a disc's ring keeps its hole less the bleed.
double PrintedInk(const CSheetItemFormat& outline)
{
    const ttm::CRect area = PrintedArea(outline);
    if (outline.GetType() != ItemType::Disc)
        return area.width * area.height;
    const double hole = std::max(0.0, outline.innerDiameter - outline.backgroundOverlap);
    return M_PI / 4 * (area.width * area.width - hole * hole);
}

/// One printed page: a sheet of a format with some of its slots filled.
struct Page
{
    tovu::P<CDocumentFormat> format;
    int sheet = 0;
    std::vector<int> slots;
};

/// The slots of the layout in groups whose printed areas lie kReachMm apart, each group a
/// page: touching labels are measured one at a time.
std::vector<std::vector<int>> SeparatedSlots(const CSheetFormat& layout)
{
    std::vector<std::vector<int>> groups;
    for (int i = 0; i < layout.GetItemCount(); ++i) {
        const ttm::CRect area = PrintedArea(*layout.GetItem(i));
        const ttm::CRect near(area.x - kReachMm, area.y - kReachMm, area.width + 2 * kReachMm,
                              area.height + 2 * kReachMm);
        size_t group = 0;
        for (; group < groups.size(); ++group) {
            bool apart = true;
            for (int j : groups[group])
                apart = apart && !near.intersects(PrintedArea(*layout.GetItem(j)));
            if (apart)
                break;
        }
        if (group == groups.size())
            groups.emplace_back();
        groups[group].push_back(i);
    }
    return groups;
}

/// The page's sheet with its slots filled black, past the bleed.
tovu::P<CPrintoutSheet> FilledSheet(const Page& page)
{
    auto sheet = CPrintoutSheet::Create();
    sheet->SetDocumentFormat(page.format);
    sheet->SetSheetFormat(page.format->GetSheet(page.sheet));
    for (int slot : page.slots) {
        const tovu::P<CSheetItemFormat> outline = sheet->GetSlot(slot)->GetOutline();
        auto item = CItem::Create();
        item->SetItemFormat(outline);
        const double past = outline->backgroundOverlap + 2;
        item->GetDocument()->AddElement(
            CGraphicRectangle::Create(*wxTRANSPARENT_PEN, *wxBLACK_BRUSH, -past, -past,
                                      outline->width + 2 * past, outline->height + 2 * past));
        sheet->GetSlot(slot)->SetItem(item);
    }
    return sheet;
}

/// The paper a job prints on: pages of one paper and orientation share a job.
using Paper = std::tuple<int, double, double, int>;

Paper PaperOf(const CSheetFormat& layout)
{
    return {layout.paperId, layout.width, layout.height, layout.orientation};
}

TEST(ShippedFormatsPrint, EveryItemLiesWhereItsFormatPlacesItOnEverySheet)
{
    testing_support::LoadShippedFormats();
    const CFormatsManager* formats = CFormatsManager::GetInstance();
    ASSERT_GE(formats->GetFormatCount(), 107);

    // Each paper's pages in one print job, as copies of a sheet print.
    std::map<Paper, std::vector<Page>> jobs;
    std::set<std::pair<int, bool>> kinds;
    std::set<int> orientations;
    for (int f = 0; f < formats->GetFormatCount(); ++f) {
        const tovu::P<CDocumentFormat> format = formats->GetFormat(f);
        for (int s = 0; s < format->GetSheetCount(); ++s) {
            const CSheetFormat& layout = *format->GetSheet(s);
            orientations.insert(layout.orientation);
            for (int i = 0; i < layout.GetItemCount(); ++i)
                kinds.insert({layout.GetItem(i)->GetType(), layout.GetItem(i)->folded});
            for (std::vector<int>& slots : SeparatedSlots(layout))
                jobs[PaperOf(layout)].push_back({format, s, std::move(slots)});
        }
    }
    // Every kind of item, folded and flat, on both orientations.
    EXPECT_EQ(kinds.size(), 9u);
    EXPECT_EQ(orientations.size(), 2u);

    const ScratchFolder folder;
    int checked = 0;
    int job = 0;
    for (const auto& [paper, pages] : jobs) {
        const std::string pdf = folder / ("job" + std::to_string(job++) + ".pdf");
        CPrintout printout("formats");
        for (const Page& page : pages)
            printout.AddSheet(FilledSheet(page));
        ExportPrintFile(
            printout,
            CPrintoutPrinter::MakePrintData(*pages.front().format->GetSheet(pages.front().sheet)),
            wxString::FromUTF8(pdf), PrintFileFormat::Pdf);

        for (size_t first = 0; first < pages.size(); first += kBatch) {
            const size_t last = std::min(pages.size(), first + kBatch);
            const auto rasters = testing_support::RasterisePages(pdf, int(first) + 1, int(last),
                                                                 kDpi, folder.path(), "page");
            ASSERT_EQ(rasters.size(), last - first) << pdf;
            for (size_t p = first; p < last; ++p) {
                const Page& page = pages[p];
                const CSheetFormat& layout = *page.format->GetSheet(page.sheet);
                SCOPED_TRACE(testing::Message()
                             << page.format->id << " (" << page.format->GetDisplayName()
                             << "), sheet " << page.sheet + 1);
                const GreyPage raster(rasters[p - first], kSheetPixelsPerMm);
                ASSERT_TRUE(raster.IsOk());
                // The page is the paper as it lies.
                const bool turned = layout.orientation == Orientation::Landscape;
                const double paperWidth = turned ? layout.height : layout.width;
                const double paperHeight = turned ? layout.width : layout.height;
                EXPECT_NEAR(raster.WidthMm(), paperWidth, 0.5);
                EXPECT_NEAR(raster.HeightMm(), paperHeight, 0.5);
                double ink = 0;
                for (int slot : page.slots) {
                    const CSheetItemFormat& outline = *layout.GetItem(slot);
                    const ttm::CRect area = PrintedArea(outline);
                    ink += PrintedInk(outline);
                    std::ostringstream where;
                    where << outline.GetDisplayName() << " " << slot + 1 << " at " << area.x << ", "
                          << area.y << " (" << area.width << " x " << area.height << " mm)";
                    const PrintedEdges edges = testing_support::MeasureEdges(
                        raster, area.x + area.width / 2, area.y + area.height / 2, area.x, area.y,
                        area.width, area.height, kReachMm);
                    ASSERT_TRUE(edges.left && edges.right && edges.top && edges.bottom)
                        << where.str() << ": not printed there";
                    EXPECT_NEAR(*edges.left, area.x, kSheetToleranceMm) << where.str();
                    // A bleed reaches the paper's edge: the page is the paper's exact size.
                    EXPECT_NEAR(*edges.right, std::min(area.right(), paperWidth), kSheetToleranceMm)
                        << where.str();
                    EXPECT_NEAR(*edges.top, area.y, kSheetToleranceMm) << where.str();
                    EXPECT_NEAR(*edges.bottom, std::min(area.bottom(), paperHeight),
                                kSheetToleranceMm)
                        << where.str();
                    ++checked;
                }
                // Nothing else is on the page, and nothing of the items is missing.
                EXPECT_NEAR(raster.DarkArea(), ink, ink * 0.01 + 20);
            }
            for (const auto& raster : rasters)
                std::filesystem::remove(raster);
        }
        std::filesystem::remove(pdf);
    }
    // Every item of every sheet.
    int slots = 0;
    for (int f = 0; f < formats->GetFormatCount(); ++f)
        for (int s = 0; s < formats->GetFormat(f)->GetSheetCount(); ++s)
            slots += formats->GetFormat(f)->GetSheet(s)->GetItemCount();
    EXPECT_EQ(checked, slots);
}

} // namespace
} // namespace slx
