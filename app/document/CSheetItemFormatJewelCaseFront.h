// The front inlay of a jewel case; folded, a back and a front part.
#pragma once

#include "app/document/CSheetItemFormat.h"

namespace slx {

class CSheetItemFormatJewelCaseFront : public CSheetItemFormat
{
public:
    CSheetItemFormatJewelCaseFront();

    int GetType() const override;
    bool CreatePreviewShape(CGraphicContainer& target, int mode) const override;
    /// The frame, and the fold line when folded.
    bool CreateOutlineShape(CGraphicContainer& target, int mode) const override;

protected:
    ~CSheetItemFormatJewelCaseFront() override = default;
};

} // namespace slx
