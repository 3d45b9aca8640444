// A text written clockwise along the circle inscribed in a square element, as on the rim of
// a disc label. The element's rotation moves the point where the text begins.
#pragma once

#include "app/document/CGraphicText.h"

#include "framework/core/P.h"

namespace slx {

class CGraphicTextCircle : public CGraphicText
{
public:
    static tovu::P<CGraphicTextCircle> Create();

    /// Keeps the element square: the side the caller changed wins.
    void SetSize(double width, double height) override;
    void Paint(CPaintInfo& info) override;
    int GetType() const override;

protected:
    CGraphicTextCircle();
    ~CGraphicTextCircle() override;

private:
    void paintCircularText(CPaintInfo& info, const ttm::CRect& device);
};

} // namespace slx
