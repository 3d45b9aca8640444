#include "app/document/CSheetItemFormatJewelCaseFront.h"

#include "app/core/Enumerations.h"

namespace slx {

CSheetItemFormatJewelCaseFront::CSheetItemFormatJewelCaseFront()
{
    width = 121;
    height = 121;
}

int CSheetItemFormatJewelCaseFront::GetType() const
{
    return ItemType::JewelCaseFront;
}

} // namespace slx
