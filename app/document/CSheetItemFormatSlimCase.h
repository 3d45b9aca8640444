// The inlay of a slim case; folded, a back and a front part.
#pragma once

#include "app/document/CSheetItemFormat.h"

namespace slx {

class CSheetItemFormatSlimCase : public CSheetItemFormat
{
public:
    CSheetItemFormatSlimCase();

    int GetType() const override;
    bool CreatePreviewShape(CGraphicContainer& target, int mode) const override;
    /// The frame, and the fold line when folded.
    bool CreateOutlineShape(CGraphicContainer& target, int mode) const override;

protected:
    ~CSheetItemFormatSlimCase() override = default;
};

} // namespace slx
