#include "app/document/CSheetItemFormatDisc.h"

#include "app/core/Enumerations.h"

namespace slx {

CSheetItemFormatDisc::CSheetItemFormatDisc()
{
    width = 117;
    height = 117;
    innerDiameter = 41;
}

int CSheetItemFormatDisc::GetType() const
{
    return ItemType::Disc;
}

} // namespace slx
