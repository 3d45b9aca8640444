#include "app/document/CSheetItemFormatDVDCase.h"

#include "app/core/Enumerations.h"

namespace slx {

CSheetItemFormatDVDCase::CSheetItemFormatDVDCase()
{
    width = 273;
    height = 183;
    widthFold = 16;
}

int CSheetItemFormatDVDCase::GetType() const
{
    return ItemType::DVDCase;
}

ttm::CRect CSheetItemFormatDVDCase::GetFoldRect(int) const
{
    return SpineRect();
}

} // namespace slx
