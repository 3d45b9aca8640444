// Laying one printout sheet out for the preview and the printed page: where each item goes,
// what it shows through, the paper under it and when crop marks come.
#include "app/printing/CSheetScene.h"

#include "app/core/Enumerations.h"
#include "app/document/CDocumentFormat.h"
#include "app/document/CItem.h"
#include "app/document/CSheetFormat.h"
#include "app/document/CSheetItemFormat.h"
#include "app/document/GraphicType.h"

#include "tests/app/document/TestElements.h"

#include <gtest/gtest.h>

#include <vector>

namespace slx {
namespace {

/// A sheet of one paper format whose layout holds the outlines; the first slot takes an item
/// of `own`, the others stay free.
tovu::P<CPrintoutSheet> sheetOf(int mediaType,
                                const std::vector<tovu::P<CSheetItemFormat>>& outlines,
                                const tovu::P<CSheetItemFormat>& own)
{
    auto format = CDocumentFormat::Create();
    format->mediaType = mediaType;
    format->SetSheetCount(1);
    auto layout = format->GetSheet(0);
    layout->width = 210;
    layout->height = 297;
    for (const auto& outline : outlines)
        layout->AddItem(outline);
    auto sheet = CPrintoutSheet::Create();
    sheet->SetDocumentFormat(format);
    sheet->SetSheetFormat(layout);
    auto item = CItem::Create();
    item->SetItemFormat(own);
    item->GetDocument()->AddElement(testing_support::TestElement::create(GraphicType::Rectangle));
    sheet->GetSlot(0)->SetItem(item);
    return sheet;
}

tovu::P<CSheetItemFormat> outlineOf(int type, double left, double top, double overlap)
{
    auto outline = CSheetItemFormat::NewInstance(type);
    outline->leftDistance = left;
    outline->topDistance = top;
    outline->width = 120;
    outline->height = 118;
    outline->backgroundOverlap = overlap;
    return outline;
}

TEST(SheetScene, PlacesTheItemAtItsSlotShiftedByItsOwnOverlap)
{
    // The slot's outline gives position and printed area, the item's own outline the shift.
    const auto slot = outlineOf(ItemType::JewelCaseFront, 20, 30, 2);
    const auto own = outlineOf(ItemType::JewelCaseFront, 0, 0, 3);
    const auto sheet =
        sheetOf(MediaType::Paper, {slot, outlineOf(ItemType::JewelCaseFront, 20, 160, 2)}, own);
    const auto scene = CSheetScene::Create(*sheet, true);

    ASSERT_EQ(scene->GetPlacements().size(), 1u);
    const CSheetScene::Placement& placed = scene->GetPlacements()[0];
    EXPECT_EQ(placed.slot, 0);
    EXPECT_EQ(placed.item, sheet->GetSlot(0)->GetItem());
    EXPECT_EQ(placed.design, placed.item->GetDocument());
    EXPECT_TRUE(placed.area.equals(ttm::CRect(18, 28, 124, 122), 1e-9));
    const ttm::CPoint origin = placed.place.transformPoint(ttm::CPoint(0, 0));
    EXPECT_DOUBLE_EQ(origin.x, 21);
    EXPECT_DOUBLE_EQ(origin.y, 31);
    // The mask is the own outline's background, bleed included, in design millimetres.
    EXPECT_TRUE(placed.mask->GetBoundingBox().equals(ttm::CRect(-3, -3, 126, 124), 0.01));
    // The crop marks frame the own outline where the design lies.
    const ttm::CRect marks = scene->GetCropMarks()->GetBoundingBox();
    EXPECT_NEAR(marks.x, 21, 0.2);
    EXPECT_NEAR(marks.y, 31, 0.2);
    EXPECT_NEAR(marks.right(), 141, 0.2);
    EXPECT_NEAR(marks.bottom(), 149, 0.2);
}

TEST(SheetScene, PaperAndCropMarksFollowTheMedium)
{
    struct Case
    {
        const char* name;
        int mediaType;
        int outlineType;
        bool cutMarks;
        int paperType; ///< -1: nothing under the items
        bool marks;
    };
    const std::vector<Case> cases = {
        {"PaperWithMarks", MediaType::Paper, ItemType::Disc, true, GraphicType::Paper, true},
        {"LabelsWithoutMarks", MediaType::Label, ItemType::Disc, false, GraphicType::Paper, false},
        {"DirectDiscShowsTrayAndNoMarks", MediaType::cd, ItemType::Disc, true,
         GraphicType::Rectangle, false},
        {"DirectDiscWithoutDiscOutline", MediaType::cd, ItemType::DVDCase, true, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outline = outlineOf(c.outlineType, 40, 40, 1);
        const auto scene =
            CSheetScene::Create(*sheetOf(c.mediaType, {outline}, outline), c.cutMarks);
        EXPECT_EQ(scene->IsDirectDisc(), c.mediaType == MediaType::cd);
        if (c.paperType < 0) {
            EXPECT_EQ(scene->GetPaper()->GetCount(), 0);
        } else {
            ASSERT_EQ(scene->GetPaper()->GetCount(), 1);
            EXPECT_EQ(scene->GetPaper()->GetElement(0)->GetType(), c.paperType);
        }
        EXPECT_EQ(scene->GetCropMarks()->GetCount() > 0, c.marks);
        EXPECT_EQ(scene->GetPlacements().size(), 1u);
    }
}

} // namespace
} // namespace slx
