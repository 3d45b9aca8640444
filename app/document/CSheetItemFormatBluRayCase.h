// The cover of a Blu-ray case: back, spine and front in one wrap.
#pragma once

#include "app/document/CSheetItemFormat.h"

namespace slx {

class CSheetItemFormatBluRayCase : public CSheetItemFormat
{
public:
    CSheetItemFormatBluRayCase();

    int GetType() const override;
    /// The spine strip, whatever the index.
    ttm::CRect GetFoldRect(int index) const override;

protected:
    ~CSheetItemFormatBluRayCase() override = default;
};

} // namespace slx
