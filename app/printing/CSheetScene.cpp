/*
 * Works out where everything on a sheet goes, once for both screen and printer. Create picks the
 * paper or disc tray, then walks the slots and records for each filled one the design, its mask,
 * the matrix that places them and the area they cover. Crop marks of all items are gathered in one
 * container in sheet coordinates. Designs are only referenced, so whoever wants to move one has to
 * copy it first.
 */
#include "app/printing/CSheetScene.h"

#include "app/core/Enumerations.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicRectangle.h"

#include <wx/brush.h>
#include <wx/pen.h>

#include <cmath>

namespace slx {

CSheetScene::CSheetScene()
    : m_paper(CGraphicDocument::Create()), m_cropMarks(CGraphicDocument::Create())
{}

bool CSheetScene::Placement::IsPrintable() const
{
    // The comparisons with 0 already reject NaN sizes, but an infinite size or a NaN position
    // would pass without the isfinite tests.
    return std::isfinite(area.x) && std::isfinite(area.y) && std::isfinite(area.width)
        && std::isfinite(area.height) && area.width > 0 && area.height > 0;
}

bool CSheetScene::IsDirectDisc(const CPrintoutSheet& sheet)
{
    const tovu::P<CDocumentFormat> paper = sheet.GetDocumentFormat();
    return paper && paper->mediaType == MediaType::cd;
}

tovu::P<CSheetScene> CSheetScene::Create(const CPrintoutSheet& sheet, bool cutMarks)
{
    const tovu::P<CSheetFormat> layout = sheet.GetSheetFormat();
    const tovu::P<CDocumentFormat> paper = sheet.GetDocumentFormat();
    const tovu::P<CSheetScene> scene = tovu::adopt(new CSheetScene());
    // True only when there is a paper format, which is why the tray branch below can use it
    // without a null test.
    scene->m_directDisc = IsDirectDisc(sheet);

    if (!layout) {
        // Nothing to show under the items.
    } else if (!scene->m_directDisc) {
        layout->CreatePaper(*scene->m_paper, false);
    } else if (paper->FindItemFormat(ItemType::Disc)) {
        scene->m_paper->AddElement(CGraphicRectangle::Create(wxPen(wxColour(170, 170, 170), 1),
                                                             wxBrush(wxColour(230, 230, 230)), 0, 0,
                                                             layout->width, layout->height));
    }

    const bool withMarks = cutMarks && !scene->m_directDisc;
    UpdateBracket marksBracket(*scene->m_cropMarks);
    for (int j = 0; j < sheet.GetSlotCount(); ++j) {
        const tovu::P<CPrintoutItem> slot = sheet.GetSlot(j);
        const tovu::P<CSheetItemFormat> outline = slot->GetOutline();
        const tovu::P<CItem> item = slot->GetItem();
        // Skipped slots get no placement, so an index into the placements is not a slot index; the
        // slot field keeps the latter.
        if (!item || !outline)
            continue;
        // Both outlines have the same type and folded flag; an item without its own takes
        // the slot's.
        const tovu::P<CSheetItemFormat> own = item->GetFormat() ? item->GetFormat() : outline;
        const double overlap = outline->backgroundOverlap;
        const double ownOverlap = own->backgroundOverlap;

        Placement placed;
        placed.slot = j;
        placed.item = item;
        placed.design = item->GetDocument();
        placed.mask = CGraphicDocumentMask::Create();
        own->CreateBackgroundShape(*placed.mask, 0);
        placed.shape = own;
        // A slot at (20, 30) of 120 by 120 with an overlap of 2 gives an area at (18, 28) of 124
        // by 124.
        placed.area = ttm::CRect(outline->leftDistance - overlap, outline->topDistance - overlap,
                                 outline->width + 2 * overlap, outline->height + 2 * overlap);
        // Moves the design's origin inwards from the area's corner by the item's own overlap. For
        // an area at (18, 28), an overlap of 2 puts it at (20, 30), the slot's corner, and one of
        // 3 at (21, 31).
        placed.place =
            ttm::CMatrix::translation(placed.area.x + ownOverlap, placed.area.y + ownOverlap);

        if (withMarks) {
            const tovu::P<CGraphicContainer> marks = CGraphicDocument::Create();
            if (own->AddCropMarks(*marks)) {
                // The marks are made in the design's coordinates and need the same shift as the
                // design before they join those of the other items.
                marks->TransformAll(placed.place);
                scene->m_cropMarks->AppendElements(*marks);
            }
        }
        scene->m_placements.push_back(placed);
    }
    return scene;
}

} // namespace slx
