// A filled rectangle with an outline, drawn along whole device pixels.
#pragma once

#include "app/document/CGraphicShape.h"

#include "framework/core/P.h"

#include <wx/brush.h>

namespace slx {

class CGraphicRectangle : public CGraphicShape
{
public:
    /// A black rectangle of size 0 at the origin.
    static tovu::P<CGraphicRectangle> Create();
    /// Millimetres; the top-left corner is (left, top).
    static tovu::P<CGraphicRectangle> Create(const wxPen& pen, const wxBrush& brush, double left,
                                             double top, double width, double height);

    void Paint(CPaintInfo& info) override;
    /// Takes another rectangle's pen and brush besides the element part.
    void Assign(const CGraphicBase& source) override;
    int GetType() const override;

    void SetBrush(const wxBrush& brush) { m_brush = brush; }
    const wxBrush& GetBrush() const { return m_brush; }

protected:
    CGraphicRectangle();
    ~CGraphicRectangle() override;

private:
    wxBrush m_brush;
};

} // namespace slx
