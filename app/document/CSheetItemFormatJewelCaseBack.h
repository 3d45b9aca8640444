// The back inlay of a jewel case with a fold strip on each side.
#pragma once

#include "app/document/CSheetItemFormat.h"

namespace slx {

class CSheetItemFormatJewelCaseBack : public CSheetItemFormat
{
public:
    CSheetItemFormatJewelCaseBack();

    int GetType() const override;
    /// Shows both fold lines whether folded or not.
    bool CreatePreviewShape(CGraphicContainer& target, int mode) const override;
    /// The two fold lines over the full height, without a frame.
    bool CreateOutlineShape(CGraphicContainer& target, int mode) const override;
    /// The item's marks and fold marks at both folds.
    bool AddCropMarks(CGraphicContainer& target) const override;
    /// The item's regions, then "fold-left", "body" and "fold-right".
    bool AddRegions(CGraphicContainer& controls) const override;
    /// Two strips of the fold width, one on each side.
    int GetFoldCount() const override;
    /// Index 1 the right strip, any other index the left one.
    ttm::CRect GetFoldRect(int index) const override;

protected:
    ~CSheetItemFormatJewelCaseBack() override = default;
};

} // namespace slx
