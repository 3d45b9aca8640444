// A clickable area without a picture of its own: a sheet slot of the print page, a named
// region of an item. Found by the controls' hit test over its bounds.
#pragma once

#include "app/document/CGraphicControl.h"

#include "framework/core/P.h"

namespace slx {

class CGraphicHotspot : public CGraphicControl
{
public:
    /// An empty hot spot.
    static tovu::P<CGraphicHotspot> Create();
    /// Millimetres; the top-left corner is (x, y).
    static tovu::P<CGraphicHotspot> Create(double x, double y, double width, double height);

protected:
    CGraphicHotspot();
    ~CGraphicHotspot() override;
};

} // namespace slx
