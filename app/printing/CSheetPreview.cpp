/*
 * Builds the screen version of one printout sheet from the same scene that printing uses. The
 * scene supplies paper, placements and crop marks; on top come a print hot spot, swap buttons with
 * arrows, and a printer region for direct-disc trays. Designs and masks are copied out of the
 * scene, since the preview moves them and the originals belong to the project. All parts start in
 * sheet millimetres and have to be moved together through Transform to stay aligned.
 */
#include "app/printing/CSheetPreview.h"

#include "app/core/CWXError.h"
#include "app/core/Enumerations.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"
#include "app/document/CGraphicArrow.h"
#include "app/document/CGraphicButtonSwap.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicHotspot.h"

#include <wx/brush.h>
#include <wx/pen.h>

#include <cmath>

namespace slx {
namespace {

// An outline 20 from the left and 120 wide has its centre at x = 80.
ttm::CPoint centreOf(const CSheetItemFormat& outline)
{
    return {outline.leftDistance + outline.width / 2, outline.topDistance + outline.height / 2};
}

} // namespace

tovu::P<CSheetPreview> CSheetPreview::Create(const tovu::P<CPrintoutSheet>& sheet, bool cutMarks,
                                             int printCommand, int swapCommand)
{
    const tovu::P<CSheetFormat> layout = sheet->GetSheetFormat();
    const tovu::P<CDocumentFormat> paper = sheet->GetDocumentFormat();
    // Checked before anything is built, as the code below uses both without a further test.
    if (!layout || !paper)
        throw wxutil::CWXError("A printout sheet has no layout or no paper format.");
    const tovu::P<CSheetPreview> preview = tovu::adopt(new CSheetPreview());
    preview->m_scene = CSheetScene::Create(*sheet, cutMarks);
    preview->m_sheet = CGraphicDocument::Create();
    preview->m_controls = CGraphicControls::Create();
    preview->m_regions = CGraphicControls::Create();

    const CSheetScene& scene = *preview->m_scene;
    preview->m_sheet->AppendElements(*scene.GetPaper());
    // The paper count tells whether the scene drew a tray: a direct-disc format without a disc
    // outline has none, and so gets no printer region.
    if (scene.IsDirectDisc() && scene.GetPaper()->GetCount() > 0 && !paper->printerName.empty()) {
        const tovu::P<CGraphicHotspot> region =
            CGraphicHotspot::Create(0, 0, layout->width, layout->height);
        region->SetLabel(paper->printerName);
        preview->m_regions->AddElement(region);
    }

    // Measured before addSwapButtons puts its arrows into the same container, so the hot spot
    // covers the paper alone.
    const ttm::CRect box = preview->m_sheet->GetBoundingBox();
    const tovu::P<CGraphicHotspot> hotspot =
        CGraphicHotspot::Create(box.x, box.y, box.width, box.height);
    hotspot->SetEditFlags(hotspot->GetEditFlags() & ~CGraphicBase::kClickRunsCommand);
    hotspot->SetLabel(FormatPlaceholder(LocalText("slx.CPrintPanel.PrintHotSpot", "Print %ITEMS%"),
                                        "ITEMS", sheet->GetItemNames()));
    hotspot->SetHint(sheet->GetItemNames());
    hotspot->SetCommandId(printCommand);
    preview->m_controls->AddElement(hotspot);

    preview->addSwapButtons(*sheet, swapCommand);

    for (const CSheetScene::Placement& placed : scene.GetPlacements()) {
        ItemLayer layer;
        // With slots 0 and 2 filled the layers get z 1 and 3; a free slot in between leaves a gap.
        layer.z = placed.slot + 1;
        layer.design = CGraphicDocument::Create();
        // The placement's design is the project's own object, so moving it directly would shift
        // the item in the project too.
        layer.design->CopyElementsFrom(*placed.design);
        layer.design->DeselectAll();
        layer.design->TransformAll(placed.place);
        layer.mask = CGraphicDocumentMask::Create();
        layer.mask->CopyElementsFrom(*placed.mask);
        // Design and mask take the same matrix; with different ones the mask would cut out the
        // wrong part of the design.
        layer.mask->TransformAll(placed.place);
        preview->m_items.push_back(layer);
    }
    return preview;
}

// Offers each free slot as a new place for an item of its type. With several filled slots of that
// type, all its buttons refer to the first one.
void CSheetPreview::addSwapButtons(const CPrintoutSheet& sheet, int swapCommand)
{
    for (int j = 0; j < sheet.GetSlotCount(); ++j) {
        const tovu::P<CPrintoutItem> slot = sheet.GetSlot(j);
        const tovu::P<CSheetItemFormat> outline = slot->GetOutline();
        if (!slot->IsFree() || !outline)
            continue;
        const int type = outline->GetType();
        // Without a filled slot of this type there is nothing to move here, and the free place
        // gets neither button nor arrow.
        const tovu::P<CPrintoutItem> filled = sheet.FindFilledSlot(type);
        if (!filled || !filled->GetOutline())
            continue;
        const tovu::P<CGraphicContainer> shape = CGraphicDocument::Create();
        outline->CreatePreviewShape(*shape, 0);
        const tovu::P<CGraphicButtonSwap> swap = CGraphicButtonSwap::Create();
        swap->SetDocument(shape);
        const ttm::CPoint to = centreOf(*outline);
        swap->SetCenter(to.x, to.y);
        // The filled slot comes first and the free one second: the item moves from the former to
        // the latter.
        swap->SetItems(filled, slot);
        swap->SetCaption(LocalText("slx.CPrintPanel.ClicktoPrintHere", "Click to print here!"));
        const wxString typeName = ItemTypeToStr(type);
        swap->SetLabel(FormatPlaceholder(
            LocalText("slx.CPrintPanel.SwapToHere", "Move %ITEM% here"), "ITEM", typeName));
        swap->SetHint(FormatPlaceholder(LocalText("slx.CPrintPanel.ClickToPrintHereToolTip",
                                                  "Click to print %ITEM% at this place"),
                                        "ITEM", typeName));
        swap->SetCommandId(swapCommand);
        m_controls->AddElement(swap);

        // From the filled place towards the free one, stopping 10 mm short of its centre.
        const ttm::CPoint from = centreOf(*filled->GetOutline());
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        // The added 1 keeps the length above zero when both centres coincide, and hardly changes
        // it otherwise. From (60, 60) to (60, 200) it is about 140.004, so the arrow ends at y =
        // 190 to within a thousandth.
        const double length = std::sqrt(dx * dx + dy * dy + 1);
        m_sheet->AddElement(CGraphicArrow::Create(
            wxPen(wxColour(128, 128, 128), 1), wxBrush(wxColour(200, 200, 200)), from.x, from.y,
            to.x - 10 * dx / length, to.y - 10 * dy / length));
    }
}

// Each call works on the result of the one before: two shifts by 300 move the sheet by 600.
void CSheetPreview::Transform(const ttm::CMatrix& matrix)
{
    m_sheet->TransformAll(matrix);
    // The scene's own crop marks are moved, as GetCropMarks hands out that very container. The
    // scene's placements keep their sheet millimetres.
    m_scene->GetCropMarks()->TransformAll(matrix);
    m_controls->TransformAll(matrix);
    m_regions->TransformAll(matrix);
    for (ItemLayer& layer : m_items) {
        layer.design->TransformAll(matrix);
        layer.mask->TransformAll(matrix);
    }
}

} // namespace slx
