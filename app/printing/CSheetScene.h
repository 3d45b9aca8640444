// One printout sheet laid out once, in millimetres of the sheet: its paper, each placed
// item's design with the mask it shows through, and the crop marks. The print preview shows
// it and the printed page paints it, so what the user sees is what prints.
#pragma once

#include "app/printing/CPrintoutSheet.h"

#include "app/document/CGraphicContainer.h"
#include "app/document/CGraphicDocumentMask.h"
#include "app/document/CItem.h"
#include "app/document/CMatrix.h"
#include "app/document/CRect.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <vector>

namespace slx {

class CSheetScene : public tovu::CObject
{
public:
    /// One item on the sheet. Position and printed area come from the slot's outline; shape,
    /// crop marks and the overlap that shifts the design come from the item's own outline.
    struct Placement
    {
        int slot = 0;
        tovu::P<CItem> item;
        /// The item's design, shared with the project: painted, never changed.
        tovu::P<CGraphicContainer> design;
        /// The outline's background shape in the design's millimetres: only what lies
        /// inside it reaches the paper (a disc prints as a ring).
        tovu::P<CGraphicDocumentMask> mask;
        /// The outline the mask was made from, shared by every sheet of the format.
        tovu::P<CSheetItemFormat> shape;
        /// Design millimetres to sheet millimetres.
        ttm::CMatrix place;
        /// The slot's outline grown by its background overlap, in sheet millimetres.
        ttm::CRect area;

        /// Whether the printed area has a size a page can take: the printed page leaves out
        /// a placement without one.
        bool IsPrintable() const;
    };

    /// Lays the sheet out; crop marks only when `cutMarks` is set and the sheet is not
    /// printed directly on a disc. A sheet without layout gets no paper.
    static tovu::P<CSheetScene> Create(const CPrintoutSheet& sheet, bool cutMarks);

    /// A sheet whose paper format is printed directly on a disc.
    static bool IsDirectDisc(const CPrintoutSheet& sheet);

    bool IsDirectDisc() const { return m_directDisc; }
    /// The placed items in slot order.
    const std::vector<Placement>& GetPlacements() const { return m_placements; }
    /// What only the screen shows under the items: the sheet's paper, or for a direct-disc
    /// format with a disc outline a grey tray; empty for a direct-disc format without one.
    tovu::P<CGraphicContainer> GetPaper() const { return m_paper; }
    /// The crop marks of every placed item in sheet millimetres, drawn over the items.
    tovu::P<CGraphicContainer> GetCropMarks() const { return m_cropMarks; }

private:
    CSheetScene();
    ~CSheetScene() override = default;

    bool m_directDisc = false;
    std::vector<Placement> m_placements;
    tovu::P<CGraphicContainer> m_paper;
    tovu::P<CGraphicContainer> m_cropMarks;
};

} // namespace slx
