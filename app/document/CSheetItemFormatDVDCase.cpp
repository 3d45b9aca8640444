/*
 * Sets up a case wrap with a wider spine than the Blu-ray one and passes its drawing, marks and
 * regions to the same inherited helpers.
 */
#include "app/document/CSheetItemFormatDVDCase.h"

#include "app/core/Enumerations.h"

namespace slx {

CSheetItemFormatDVDCase::CSheetItemFormatDVDCase()
{
    // The spine counts towards the width: 273 less 16 leaves 257 for back and front together.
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

bool CSheetItemFormatDVDCase::CreatePreviewShape(CGraphicContainer& target, int mode) const
{
    return AddCaseWrapPreview(target, mode);
}

bool CSheetItemFormatDVDCase::CreateOutlineShape(CGraphicContainer& target, int) const
{
    return AddCaseWrapOutline(target);
}

bool CSheetItemFormatDVDCase::AddCropMarks(CGraphicContainer& target) const
{
    AddCaseWrapCropMarks(target);
    return true;
}

bool CSheetItemFormatDVDCase::AddRegions(CGraphicContainer& controls) const
{
    // The jewel case back takes its labels from keys under this prefix too.
    AddCaseWrapRegions(controls, "slx.CSheetItemFormatDVDCase.");
    return true;
}

} // namespace slx
