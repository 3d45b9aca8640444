// The cover of a DVD case: back, spine and front in one wrap.
#pragma once

#include "app/document/CSheetItemFormat.h"

namespace slx {

class CSheetItemFormatDVDCase : public CSheetItemFormat
{
public:
    CSheetItemFormatDVDCase();

    int GetType() const override;
    /// The spine strip, whatever the index.
    ttm::CRect GetFoldRect(int index) const override;

protected:
    ~CSheetItemFormatDVDCase() override = default;
};

} // namespace slx
