// The toolkit printout of printout sheets: one page per sheet, each placed item drawn at its
// position on the paper, with crop marks when chosen.
#pragma once

#include "app/printing/CPrintoutSheet.h"
#include "app/printing/CSheetScene.h"

#include "app/paint/ShapeClip.h"

#include "framework/core/P.h"

#include <wx/print.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace slx {

class CPaintInfo;

class CPrintout : public wxPrintout
{
public:
    /// The resolution at which an item drawn through a bitmap is rendered: the printed area
    /// divided by a whole factor.
    struct BitmapReduction
    {
        int factor = 1;
        /// Pixels, not yet truncated.
        double width = 0;
        double height = 0;
    };

    /// The toolkit shows the title as the job name.
    explicit CPrintout(const wxString& title);

    /// Appends the sheet: page n prints sheet n - 1.
    void AddSheet(const tovu::P<CPrintoutSheet>& sheet);
    void RemoveSheets() { m_sheets.clear(); }
    int GetSheetCount() const { return static_cast<int>(m_sheets.size()); }
    void SetCutMarks(bool cutMarks) { m_cutMarks = cutMarks; }
    bool HasCutMarks() const { return m_cutMarks; }

    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool OnPrintPage(int page) override;
    bool OnBeginDocument(int startPage, int endPage) override;
    void OnEndDocument() override;

    /// The smallest whole factor n for which the printed area of `width` x `height` device
    /// pixels, divided by n, keeps 8000 pixels per side and takes, at 4 bytes per pixel with
    /// one extra row and column, at most 524,288,000 bytes and at most `memoryBudget` bytes.
    /// Empty for sizes that are not finite or not positive, or when no bitmap of at least one
    /// pixel fits.
    static std::optional<BitmapReduction> ReduceItemBitmap(double width, double height,
                                                           std::uint64_t memoryBudget);

private:
    /// Draws the placed item within its printed area; `toPage` maps sheet millimetres to
    /// device pixels.
    void PrintItem(const CSheetScene::Placement& placed, const CPaintInfo& page,
                   const ttm::CMatrix& toPage);

    std::vector<tovu::P<CPrintoutSheet>> m_sheets;
    bool m_cutMarks = false;
    /// Each design as printed first in this job: copies of it refer to that.
    CPaintRepeats m_repeats;
};

} // namespace slx
