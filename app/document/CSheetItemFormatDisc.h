// A disc label: a ring between the outer and the inner diameter.
#pragma once

#include "app/document/CSheetItemFormat.h"

namespace slx {

class CSheetItemFormatDisc : public CSheetItemFormat
{
public:
    CSheetItemFormatDisc();

    int GetType() const override;

protected:
    ~CSheetItemFormatDisc() override = default;
};

} // namespace slx
