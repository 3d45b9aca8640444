// A filled circle: its element width is the diameter, whatever its height.
#pragma once

#include "app/document/CGraphicShape.h"

#include "framework/core/P.h"

#include <wx/brush.h>

namespace slx {

class CGraphicCircle : public CGraphicShape
{
public:
    /// A black circle of diameter 0 at the origin.
    static tovu::P<CGraphicCircle> Create();
    /// Millimetres. A line width below 0.0001 mm draws with the pen as it is.
    static tovu::P<CGraphicCircle> Create(const wxPen& pen, const wxBrush& brush, double centerX,
                                          double centerY, double diameter, double lineWidth = 0);

    void Paint(CPaintInfo& info) override;
    /// Strictly inside the circle, the distance taken as sqrt(dx² + dy² + 1).
    bool HitTest(int x, int y) const override;
    /// Takes another circle's pen, brush and line width besides the element part.
    void Assign(const CGraphicBase& source) override;
    int GetType() const override;

    void SetBrush(const wxBrush& brush) { m_brush = brush; }
    const wxBrush& GetBrush() const { return m_brush; }
    void SetLineWidth(double millimetres) { m_lineWidth = millimetres; }
    double GetLineWidth() const { return m_lineWidth; }

protected:
    CGraphicCircle();
    ~CGraphicCircle() override;

private:
    wxBrush m_brush;
    double m_lineWidth = 0;
};

} // namespace slx
