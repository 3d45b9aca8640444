/*
 * Gives the front inlay its default size and draws it, flat or folded, through the inherited
 * foldable helpers with the dark fill.
 */
#include "app/document/CSheetItemFormatJewelCaseFront.h"

#include "app/core/Enumerations.h"

namespace slx {

CSheetItemFormatJewelCaseFront::CSheetItemFormatJewelCaseFront()
{
    // One square part; the folded variant that CTheme builds is 242 by 121.
    width = 121;
    height = 121;
}

int CSheetItemFormatJewelCaseFront::GetType() const
{
    return ItemType::JewelCaseFront;
}

bool CSheetItemFormatJewelCaseFront::CreatePreviewShape(CGraphicContainer& target, int mode) const
{
    return AddFoldablePreview(target, DarkFill(mode));
}

bool CSheetItemFormatJewelCaseFront::CreateOutlineShape(CGraphicContainer& target, int) const
{
    return AddFoldableOutline(target);
}

} // namespace slx
