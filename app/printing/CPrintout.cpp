#include "app/printing/CPrintout.h"

#include "app/document/CMatrix.h"
#include "app/paint/CPaintInfo.h"
#include "app/paint/CairoTarget.h"

#include "framework/platform/ISystem.h"

#include <wx/dcmemory.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace slx {
namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kMaxBitmapSide = 8000;
constexpr std::uint64_t kMaxBitmapBytes = 524'288'000;
/// Steps past the first factor that could fit; the limits are met within a few.
constexpr int kMaxReductionSteps = 1000;

/// Half the physical memory; no limit of its own when the system cannot tell.
std::uint64_t bitmapMemoryBudget()
{
    const tovu::P<tovu::ISystem> system = tovu::ISystem::global;
    if (!system)
        return std::numeric_limits<std::uint64_t>::max();
    tovu::MemoryStatus status;
    system->getMemoryStatus(status);
    return status.totalPhysical > 0 ? status.totalPhysical / 2
                                    : std::numeric_limits<std::uint64_t>::max();
}

/// Printer contexts with a cairo surface clip masks as paths and keep the design vector.
bool keepsVectors(wxDC& dc)
{
    return dc.GetGraphicsContext() || dc.GetImpl()->GetCairoContext();
}

wxString itemName(const CSheetScene::Placement& placed)
{
    const tovu::P<CSheetItemFormat> own = placed.item->GetFormat();
    return own ? own->GetDisplayName() : wxString();
}

} // namespace

CPrintout::CPrintout(const wxString& title) : wxPrintout(title) {}

void CPrintout::AddSheet(const tovu::P<CPrintoutSheet>& sheet)
{
    m_sheets.push_back(sheet);
}

bool CPrintout::HasPage(int page)
{
    return page >= 1 && page <= GetSheetCount();
}

void CPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = 1;
    *maxPage = GetSheetCount();
    *pageFrom = 1;
    *pageTo = GetSheetCount();
}

bool CPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    if (!HasPage(page))
        return true;
    int width = 0;
    int height = 0;
    dc->GetSize(&width, &height);
    int ppiX = 0;
    int ppiY = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    if (ppiX <= 0 || ppiY <= 0) {
        ppiX = dc->GetPPI().x;
        ppiY = dc->GetPPI().y;
    }
    const double pixelsPerMmX = ppiX / kMillimetresPerInch;
    const double pixelsPerMmY = ppiY / kMillimetresPerInch;

    CPaintInfo info;
    info.dc = dc;
    info.deviceRect = ttm::CRect(0, 0, width, height);
    info.drawingArea = info.deviceRect;
    info.printing = true;
    info.paintMode = PaintModePrintedPage;
    info.owner = this;
    dc->SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));

    // Sheet millimetres to device pixels of the paper. On a vector page the surface's corner
    // is the paper's: the toolkit moves the origin back by the upright page's margins where
    // GTK moved it by the turned page's, 7.9 mm apart on a landscape A4 or Letter sheet.
    const wxRect paper = GetPaperRectPixels();
    const std::optional<wxPoint2DDouble> origin =
        PaperOrigin(*dc, paper.IsEmpty() ? wxSize(width, height) : paper.GetSize());
    const ttm::CMatrix toPage =
        ttm::CMatrix::translation(origin ? origin->m_x : paper.x, origin ? origin->m_y : paper.y)
        * ttm::CMatrix::scaling(pixelsPerMmX, pixelsPerMmY);
    const tovu::P<CSheetScene> scene =
        CSheetScene::Create(*m_sheets[static_cast<size_t>(page - 1)], m_cutMarks);
    for (const CSheetScene::Placement& placed : scene->GetPlacements())
        PrintItem(placed, info, toPage);
    // Crop marks bypass any bitmap and stay sharp.
    if (scene->GetCropMarks()->GetCount() > 0) {
        CPaintInfo marks(info);
        marks.matrix = toPage;
        scene->GetCropMarks()->Paint(marks);
    }
    return true;
}

bool CPrintout::OnBeginDocument(int startPage, int endPage)
{
    m_repeats.Clear();
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

void CPrintout::OnEndDocument()
{
    wxPrintout::OnEndDocument();
    m_repeats.Clear();
}

void CPrintout::PrintItem(const CSheetScene::Placement& placed, const CPaintInfo& page,
                          const ttm::CMatrix& toPage)
{
    const ttm::CRect area = toPage.transformRect(placed.area);
    const double x0 = area.x;
    const double y0 = area.y;
    // The print page lists such an item before it prints.
    if (!placed.IsPrintable()) {
        wxLogWarning("The item '%s' has no printable size and was not printed.", itemName(placed));
        return;
    }

    wxDC& dc = *page.dc;
    if (keepsVectors(dc)) {
        CPaintInfo info(page);
        info.matrix = toPage * placed.place;
        const ttm::CMatrix& m = info.matrix;
        // Each sheet makes its masks anew; the outline they come from stays.
        const CPaintRepeats::Key key(placed.design.get(), placed.shape.get(), m(0, 0), m(0, 1),
                                     m(1, 0), m(1, 1));
        m_repeats.Paint(dc, key, m(0, 2), m(1, 2),
                        [&] { placed.mask->PaintMasked(info, *placed.design); });
        return;
    }
    const std::optional<BitmapReduction> reduction =
        ReduceItemBitmap(area.width, area.height, bitmapMemoryBudget());
    if (!reduction) {
        wxLogWarning("The item '%s' is too large to be printed.", itemName(placed));
        return;
    }
    const int bitmapWidth = static_cast<int>(reduction->width);
    const int bitmapHeight = static_cast<int>(reduction->height);
    wxBitmap bitmap(bitmapWidth, bitmapHeight, wxBITMAP_SCREEN_DEPTH);
    {
        wxMemoryDC memory(bitmap);
        memory.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_SOLID));
        memory.SetBrush(wxBrush(*wxWHITE, wxBRUSHSTYLE_SOLID));
        memory.DrawRectangle(0, 0, bitmapWidth, bitmapHeight);

        CPaintInfo info(page);
        info.dc = &memory;
        info.deviceRect = ttm::CRect(0, 0, reduction->width, reduction->height);
        info.drawingArea = info.deviceRect;
        // The printed area fills the bitmap.
        info.matrix = ttm::CMatrix::scaling(reduction->width / placed.area.width,
                                            reduction->height / placed.area.height)
            * ttm::CMatrix::translation(-placed.area.x, -placed.area.y) * placed.place;
        placed.mask->PaintMasked(info, *placed.design);
        memory.SelectObject(wxNullBitmap);
    }
    double scaleX = 1;
    double scaleY = 1;
    dc.GetUserScale(&scaleX, &scaleY);
    const int factor = reduction->factor;
    dc.SetUserScale(factor, factor);
    dc.DrawBitmap(bitmap, static_cast<int>(x0 / factor), static_cast<int>(y0 / factor), true);
    dc.SetUserScale(scaleX, scaleY);
}

std::optional<CPrintout::BitmapReduction> CPrintout::ReduceItemBitmap(double width, double height,
                                                                      std::uint64_t memoryBudget)
{
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0)
        return std::nullopt;
    const double byteLimit = static_cast<double>(std::min(kMaxBitmapBytes, memoryBudget));
    if (byteLimit <= 0)
        return std::nullopt;
    // Every factor below these fails a limit: the bytes exceed 4 x width x height / n².
    const double lowest = std::max({1.0, std::floor(std::max(width, height) / kMaxBitmapSide),
                                    std::floor(2 * std::sqrt(width / byteLimit * height))});
    if (lowest > std::numeric_limits<int>::max() - kMaxReductionSteps)
        return std::nullopt;
    for (int factor = static_cast<int>(lowest), step = 0; step < kMaxReductionSteps;
         ++factor, ++step) {
        const double reducedWidth = width / factor;
        const double reducedHeight = height / factor;
        if (reducedWidth < 1 || reducedHeight < 1)
            return std::nullopt;
        if (reducedWidth > kMaxBitmapSide || reducedHeight > kMaxBitmapSide)
            continue;
        const auto bytes = static_cast<std::uint64_t>(4 * (reducedWidth + 1) * (reducedHeight + 1));
        if (bytes <= kMaxBitmapBytes && bytes <= memoryBudget)
            return BitmapReduction{factor, reducedWidth, reducedHeight};
    }
    return std::nullopt;
}

} // namespace slx
