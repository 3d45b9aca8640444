// A booklet page; folded, a back and a front part.
#pragma once

#include "app/document/CSheetItemFormat.h"

namespace slx {

class CSheetItemFormatBooklet : public CSheetItemFormat
{
public:
    CSheetItemFormatBooklet();

    int GetType() const override;
    bool CreatePreviewShape(CGraphicContainer& target, int mode) const override;
    /// The frame, and the fold line when folded.
    bool CreateOutlineShape(CGraphicContainer& target, int mode) const override;

protected:
    ~CSheetItemFormatBooklet() override = default;
};

} // namespace slx
