// A straight line between two points, optionally with a width in millimetres.
#pragma once

#include "app/document/CGraphicPointShape.h"

#include "framework/core/P.h"

namespace slx {

class CGraphicLine : public CGraphicPointShape
{
public:
    /// A black line of no length at the origin.
    static tovu::P<CGraphicLine> Create();
    /// Millimetres. A line width below 0.0001 mm draws with the pen as it is.
    static tovu::P<CGraphicLine> Create(const wxPen& pen, double x1, double y1, double x2,
                                        double y2, double lineWidth = 0);

    void Paint(CPaintInfo& info) override;
    /// Takes another line's pen, points and line width besides the element part.
    void Assign(const CGraphicBase& source) override;
    int GetType() const override;

    void SetLineWidth(double millimetres) { m_lineWidth = millimetres; }
    double GetLineWidth() const { return m_lineWidth; }

protected:
    CGraphicLine() = default;
    ~CGraphicLine() override = default;

private:
    double m_lineWidth = 0;
};

} // namespace slx
