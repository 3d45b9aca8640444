// One printout sheet as the print preview shows it, in millimetres of the sheet: the scene
// that also prints (paper, designs through their masks, crop marks) and what only the screen
// has (the sheet's print hot spot, a swap button and its arrow on each free place an item of
// the sheet could move to, the printer's region over a direct-disc tray).
#pragma once

#include "app/printing/CPrintoutSheet.h"
#include "app/printing/CSheetScene.h"

#include "app/document/CGraphicContainer.h"
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicDocumentMask.h"
#include "app/document/CMatrix.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <vector>

namespace slx {

class CSheetPreview : public tovu::CObject
{
public:
    /// A copy of a placed item's design, shown through its mask above the sheet.
    struct ItemLayer
    {
        /// Above the sheet in slot order: the slot index + 1.
        int z = 0;
        tovu::P<CGraphicContainer> design;
        tovu::P<CGraphicDocumentMask> mask;
    };

    /// Lays sheet `index` of the printout out for the preview; its hot spot runs print command
    /// `printCommand` and its swap buttons `swapCommand`. Throws wxutil::CWXError for a sheet
    /// without layout or paper format.
    static tovu::P<CSheetPreview> Create(const tovu::P<CPrintoutSheet>& sheet, bool cutMarks,
                                         int printCommand, int swapCommand);

    /// The paper (or the grey tray) and the swap buttons' arrows: what lies under the items.
    tovu::P<CGraphicContainer> GetSheetDocument() const { return m_sheet; }
    /// Copies of the designs, which the preview's editor may select without touching the
    /// project's.
    const std::vector<ItemLayer>& GetItemLayers() const { return m_items; }
    /// The crop marks, over the items as on the printed page; empty without them.
    tovu::P<CGraphicContainer> GetCropMarks() const { return m_scene->GetCropMarks(); }
    /// The print hot spot over the sheet and the swap buttons.
    tovu::P<CGraphicControls> GetControls() const { return m_controls; }
    /// For a direct-disc sheet with a disc outline and a printer name, a region labelled
    /// with the printer.
    tovu::P<CGraphicControls> GetRegions() const { return m_regions; }
    /// The sheet document's extent: where the sheet's button stands and the next sheet
    /// begins.
    ttm::CRect GetBounds() const { return m_sheet->GetBoundingBox(); }

    /// Moves everything by the matrix, as the preview lines the sheets up.
    void Transform(const ttm::CMatrix& matrix);

private:
    CSheetPreview() = default;
    ~CSheetPreview() override = default;

    void addSwapButtons(const CPrintoutSheet& sheet, int swapCommand);

    tovu::P<CSheetScene> m_scene;
    tovu::P<CGraphicContainer> m_sheet;
    std::vector<ItemLayer> m_items;
    tovu::P<CGraphicControls> m_controls;
    tovu::P<CGraphicControls> m_regions;
};

} // namespace slx
