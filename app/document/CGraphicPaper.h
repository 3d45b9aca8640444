// The paper sheet of the print preview: a light grey sheet with a shadow edge.
#pragma once

#include "app/document/CGraphicShape.h"

#include "framework/core/P.h"

namespace slx {

class CGraphicPaper : public CGraphicShape
{
public:
    static tovu::P<CGraphicPaper> Create();

    void Paint(CPaintInfo& info) override;
    int GetType() const override;

protected:
    CGraphicPaper() = default;
    ~CGraphicPaper() override = default;
};

} // namespace slx
