#include "app/document/CSheetItemFormatBluRayCase.h"

#include "app/core/Enumerations.h"

namespace slx {

CSheetItemFormatBluRayCase::CSheetItemFormatBluRayCase()
{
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

} // namespace slx
