#include "app/document/CSheetItemFormatSlimCase.h"

#include "app/core/Enumerations.h"

namespace slx {

CSheetItemFormatSlimCase::CSheetItemFormatSlimCase()
{
    width = 121;
    height = 121;
}

int CSheetItemFormatSlimCase::GetType() const
{
    return ItemType::SlimCase;
}

} // namespace slx
