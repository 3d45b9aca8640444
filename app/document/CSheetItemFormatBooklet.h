// A booklet page; folded, a back and a front part.
#pragma once

#include "app/document/CSheetItemFormat.h"

namespace slx {

class CSheetItemFormatBooklet : public CSheetItemFormat
{
public:
    CSheetItemFormatBooklet();

    int GetType() const override;

protected:
    ~CSheetItemFormatBooklet() override = default;
};

} // namespace slx
