#include "app/document/CSheetItemFormatJewelCaseBack.h"

#include "app/core/Enumerations.h"

namespace slx {

CSheetItemFormatJewelCaseBack::CSheetItemFormatJewelCaseBack()
{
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
    return IsZeroLength(widthFold) ? 0 : 2;
}

ttm::CRect CSheetItemFormatJewelCaseBack::GetFoldRect(int index) const
{
    if (index == 1)
        return {width - widthFold, 0, widthFold, height};
    return {0, 0, widthFold, height};
}

} // namespace slx
