/*
 * Builds filled rectangles and paints them with their own pen and brush over the device rectangle
 * that the base class works out.
 */
#include "app/document/CGraphicRectangle.h"

#include "app/document/GraphicType.h"

#include "app/paint/CPaintInfo.h"

#include <wx/dc.h>

namespace slx {

CGraphicRectangle::CGraphicRectangle() : m_brush(*wxBLACK_BRUSH) {}

CGraphicRectangle::~CGraphicRectangle() = default;

tovu::P<CGraphicRectangle> CGraphicRectangle::Create()
{
    return tovu::adopt(new CGraphicRectangle());
}

tovu::P<CGraphicRectangle> CGraphicRectangle::Create(const wxPen& pen, const wxBrush& brush,
                                                     double left, double top, double width,
                                                     double height)
{
    tovu::P<CGraphicRectangle> rectangle = Create();
    rectangle->SetSize(width, height);
    // The size comes first: the element is kept as centre and size, so a corner fixes the centre
    // only once the size is known.
    rectangle->SetTopLeft(left, top);
    rectangle->SetPen(pen);
    rectangle->SetBrush(brush);
    return rectangle;
}

void CGraphicRectangle::Paint(CPaintInfo& info)
{
    const std::optional<wxRect> device = GetEnlargedDeviceRect(info.matrix);
    // A rectangle outside the device range is skipped before the context's pen and brush are
    // touched.
    if (!device)
        return;
    info.dc->SetPen(m_pen);
    info.dc->SetBrush(m_brush);
    info.dc->DrawRectangle(*device);
}

void CGraphicRectangle::Assign(const CGraphicBase& source)
{
    CGraphicElement::Assign(source);
    // A source of another type leaves pen and brush as they were.
    if (const auto* other = dynamic_cast<const CGraphicRectangle*>(&source)) {
        m_pen = other->m_pen;
        m_brush = other->m_brush;
    }
}

int CGraphicRectangle::GetType() const
{
    return GraphicType::Rectangle;
}

} // namespace slx
