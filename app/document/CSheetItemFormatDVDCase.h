// The cover of a DVD case: back, spine and front in one wrap.
#pragma once

#include "app/document/CSheetItemFormat.h"

namespace slx {

class CSheetItemFormatDVDCase : public CSheetItemFormat
{
public:
    CSheetItemFormatDVDCase();

    int GetType() const override;
    bool CreatePreviewShape(CGraphicContainer& target, int mode) const override;
    /// The frame and the spine's dotted rectangle.
    bool CreateOutlineShape(CGraphicContainer& target, int mode) const override;
    /// The item's marks and fold marks at both sides of the spine.
    bool AddCropMarks(CGraphicContainer& target) const override;
    /// The item's regions, then "back", "spine" and "front".
    bool AddRegions(CGraphicContainer& controls) const override;
    /// The spine strip, whatever the index.
    ttm::CRect GetFoldRect(int index) const override;

protected:
    ~CSheetItemFormatDVDCase() override = default;
};

} // namespace slx
