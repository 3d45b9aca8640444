// A dimension line: a line between two points with a 3 mm tick across each end.
#pragma once

#include "app/document/CGraphicPointShape.h"

#include "framework/core/P.h"

namespace slx {

class CGraphicDimension : public CGraphicPointShape
{
public:
    /// A black dimension of no length at the origin; its points are set with SetPoints,
    /// which sizes it one millimetre larger than the distance of the points.
    static tovu::P<CGraphicDimension> Create();

    /// Draws with the pen unscaled; the ticks are vertical unless both points map to the
    /// same device column.
    void Paint(CPaintInfo& info) override;
    int GetType() const override;

protected:
    CGraphicDimension();
    ~CGraphicDimension() override;
};

} // namespace slx
