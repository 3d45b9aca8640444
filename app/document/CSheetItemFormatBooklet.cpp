/*
 * Gives a booklet page its default size and draws it through the inherited foldable helpers.
 */
#include "app/document/CSheetItemFormatBooklet.h"

#include "app/core/Enumerations.h"

namespace slx {

CSheetItemFormatBooklet::CSheetItemFormatBooklet()
{
    // The size of the flat page; CTheme makes the folded one 220 wide with the fold at 110.
    width = 110;
    height = 180;
}

int CSheetItemFormatBooklet::GetType() const
{
    return ItemType::Booklet;
}

bool CSheetItemFormatBooklet::CreatePreviewShape(CGraphicContainer& target, int mode) const
{
    return AddFoldablePreview(target, LightFill(mode));
}

bool CSheetItemFormatBooklet::CreateOutlineShape(CGraphicContainer& target, int) const
{
    return AddFoldableOutline(target);
}

} // namespace slx
