/*
 * Describes a back inlay with two fold strips of equal width, left and right of a body. Unlike the
 * case wraps it has no single spine, so it works out its own fold rectangles, lines, marks and
 * regions. All of them derive from two positions, the fold width and the width less the fold
 * width, and must stay in step when either changes.
 */
#include "app/document/CSheetItemFormatJewelCaseBack.h"

#include "app/document/CGraphicContainer.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicLine.h"
#include "app/document/CGraphicRectangle.h"

#include "app/core/Enumerations.h"

namespace slx {

CSheetItemFormatJewelCaseBack::CSheetItemFormatJewelCaseBack()
{
    // Both strips are part of the width: 151 less twice 6 leaves a body of 139.
    width = 151;
    height = 118;
    widthFold = 6;
}

int CSheetItemFormatJewelCaseBack::GetType() const
{
    return ItemType::JewelCaseBack;
}

int CSheetItemFormatJewelCaseBack::GetFoldCount() const
{
    // Without a fold width there are no strips to report, though GetFoldRect still answers with
    // empty ones.
    return IsZeroLength(widthFold) ? 0 : 2;
}

ttm::CRect CSheetItemFormatJewelCaseBack::GetFoldRect(int index) const
{
    // By default the right strip starts at 145 and ends at the item's edge, 151.
    if (index == 1)
        return {width - widthFold, 0, widthFold, height};
    return {0, 0, widthFold, height};
}

bool CSheetItemFormatJewelCaseBack::CreatePreviewShape(CGraphicContainer& target, int mode) const
{
    const auto shapes = CGraphicDocument::Create();
    shapes->AddElement(
        CGraphicRectangle::Create(*wxBLACK_PEN, LightFill(mode), 0, 0, width, height));
    AddFoldLine(*shapes, widthFold);
    AddFoldLine(*shapes, width - widthFold);
    AddOverlapFrame(*shapes);
    target.AppendElements(*shapes);
    return true;
}

bool CSheetItemFormatJewelCaseBack::CreateOutlineShape(CGraphicContainer& target, int) const
{
    target.AddElement(CGraphicLine::Create(DottedGreyPen(), widthFold, 0, widthFold, height));
    target.AddElement(
        CGraphicLine::Create(DottedGreyPen(), width - widthFold, 0, width - widthFold, height));
    return true;
}

bool CSheetItemFormatJewelCaseBack::AddCropMarks(CGraphicContainer& target) const
{
    CSheetItemFormat::AddCropMarks(target);
    AddFoldMarks(target, widthFold, width - widthFold);
    return true;
}

bool CSheetItemFormatJewelCaseBack::AddRegions(CGraphicContainer& controls) const
{
    CSheetItemFormat::AddRegions(controls);
    UpdateBracket bracket(controls);
    // The labels share the translations of the DVD case's texts.
    AddRegion(controls, "fold-left", "slx.CSheetItemFormatDVDCase.LeftFold", "Left Fold", 0, 0,
              widthFold, height);
    // The last four arguments are left, top, right and bottom edges, not a width and height as in
    // GetFoldRect: the default body runs from 6 to 145.
    AddRegion(controls, "body", "slx.CSheetItemFormatDVDCase.Body", "Body", widthFold, 0,
              width - widthFold, height);
    AddRegion(controls, "fold-right", "slx.CSheetItemFormatDVDCase.RightFold", "Right Fold",
              width - widthFold, 0, width, height);
    return true;
}

} // namespace slx
