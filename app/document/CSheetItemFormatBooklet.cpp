#include "app/document/CSheetItemFormatBooklet.h"

#include "app/core/Enumerations.h"

namespace slx {

CSheetItemFormatBooklet::CSheetItemFormatBooklet()
{
    width = 110;
    height = 180;
}

int CSheetItemFormatBooklet::GetType() const
{
    return ItemType::Booklet;
}

} // namespace slx
