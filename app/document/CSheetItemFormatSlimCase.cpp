/*
 * Gives a slim case inlay its default size and draws it through the inherited foldable helpers.
 */
#include "app/document/CSheetItemFormatSlimCase.h"

#include "app/core/Enumerations.h"

namespace slx {

CSheetItemFormatSlimCase::CSheetItemFormatSlimCase()
{
    // The flat inlay; folded by CTheme it becomes 242 wide with the fold at 121.
    width = 121;
    height = 121;
}

int CSheetItemFormatSlimCase::GetType() const
{
    return ItemType::SlimCase;
}

bool CSheetItemFormatSlimCase::CreatePreviewShape(CGraphicContainer& target, int mode) const
{
    return AddFoldablePreview(target, DarkFill(mode));
}

bool CSheetItemFormatSlimCase::CreateOutlineShape(CGraphicContainer& target, int) const
{
    return AddFoldableOutline(target);
}

} // namespace slx
