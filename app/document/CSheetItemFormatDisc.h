// A disc label: a ring between the outer and the inner diameter.
#pragma once

#include "app/document/CSheetItemFormat.h"

namespace slx {

class CSheetItemFormatDisc : public CSheetItemFormat
{
public:
    CSheetItemFormatDisc();

    int GetType() const override;
    /// Nothing and false without width or inner diameter.
    bool CreatePreviewShape(CGraphicContainer& target, int mode) const override;
    /// A white disc of diameter W + O with a black hole of diameter I - O; nothing and false
    /// without width or height.
    bool CreateBackgroundShape(CGraphicContainer& target, int mode) const override;
    /// The outer, inner and hub circles; nothing and false without width or inner diameter.
    bool CreateOutlineShape(CGraphicContainer& target, int mode) const override;
    /// Dotted circles at the outer and inner diameter in place of the item's marks.
    bool AddCropMarks(CGraphicContainer& target) const override;
    /// A circle of diameter W + O: the overlap adds half of it on each side.
    bool CreatePrintableAreaShape(CGraphicContainer& target) const override;

protected:
    ~CSheetItemFormatDisc() override = default;
};

} // namespace slx
