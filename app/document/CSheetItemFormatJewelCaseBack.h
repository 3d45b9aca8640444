// The back inlay of a jewel case with a fold strip on each side.
#pragma once

#include "app/document/CSheetItemFormat.h"

namespace slx {

class CSheetItemFormatJewelCaseBack : public CSheetItemFormat
{
public:
    CSheetItemFormatJewelCaseBack();

    int GetType() const override;
    /// Two strips of the fold width, one on each side.
    int GetFoldCount() const override;
    /// Index 1 the right strip, any other index the left one.
    ttm::CRect GetFoldRect(int index) const override;

protected:
    ~CSheetItemFormatJewelCaseBack() override = default;
};

} // namespace slx
