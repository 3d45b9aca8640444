// An arrow from its first point to its second, with a filled head of the same device size at
// every zoom.
#pragma once

#include "app/document/CGraphicPointShape.h"

#include "framework/core/P.h"

#include <wx/brush.h>

namespace slx {

class CGraphicArrow : public CGraphicPointShape
{
public:
    /// A black arrow of no length at the origin.
    static tovu::P<CGraphicArrow> Create();
    /// Millimetres; the head is at (x2, y2).
    static tovu::P<CGraphicArrow> Create(const wxPen& pen, const wxBrush& brush, double x1,
                                         double y1, double x2, double y2);

    void Paint(CPaintInfo& info) override;
    int GetType() const override;

    void SetBrush(const wxBrush& brush) { m_brush = brush; }
    const wxBrush& GetBrush() const { return m_brush; }

protected:
    CGraphicArrow();
    ~CGraphicArrow() override;

private:
    wxBrush m_brush;
};

} // namespace slx
