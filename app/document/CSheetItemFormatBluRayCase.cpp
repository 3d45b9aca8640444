/*
 * Sets up a one-piece case wrap whose spine is its only fold, and leaves the drawing, crop marks
 * and regions to the inherited case-wrap helpers.
 */
#include "app/document/CSheetItemFormatBluRayCase.h"

#include "app/core/Enumerations.h"

namespace slx {

CSheetItemFormatBluRayCase::CSheetItemFormatBluRayCase()
{
    // The spine is part of the width: 270 less 10 leaves 260 for back and front together.
    width = 270;
    height = 150;
    widthFold = 10;
}

int CSheetItemFormatBluRayCase::GetType() const
{
    return ItemType::BluRayCase;
}

ttm::CRect CSheetItemFormatBluRayCase::GetFoldRect(int) const
{
    return SpineRect();
}

bool CSheetItemFormatBluRayCase::CreatePreviewShape(CGraphicContainer& target, int mode) const
{
    return AddCaseWrapPreview(target, mode);
}

bool CSheetItemFormatBluRayCase::CreateOutlineShape(CGraphicContainer& target, int) const
{
    return AddCaseWrapOutline(target);
}

bool CSheetItemFormatBluRayCase::AddCropMarks(CGraphicContainer& target) const
{
    AddCaseWrapCropMarks(target);
    return true;
}

bool CSheetItemFormatBluRayCase::AddRegions(CGraphicContainer& controls) const
{
    // This prefix selects the region texts, so it must match the keys in the translations.
    AddCaseWrapRegions(controls, "slx.CSheetItemFormatBluRayCase.");
    return true;
}

} // namespace slx
