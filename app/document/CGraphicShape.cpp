/*
 * Gives shapes their rectangle, worked out from centre and size, in document coordinates and in
 * whole device pixels.
 */
#include "app/document/CGraphicShape.h"

#include "app/paint/DevicePixels.h"

namespace slx {

CGraphicShape::CGraphicShape() : m_pen(*wxBLACK_PEN)
{
    SetEditFlags(GetEditFlags() & ~(kHitTestable | kSelectable));
}

CGraphicShape::~CGraphicShape() = default;

ttm::CRect CGraphicShape::GetElementRect() const
{
    // A centre of 50 and a width of 20 give a left edge of 40.
    return ttm::CRect(m_center.x - m_size.x / 2, m_center.y - m_size.y / 2, m_size.x, m_size.y);
}

std::optional<wxRect> CGraphicShape::GetEnlargedDeviceRect(const ttm::CMatrix& matrix) const
{
    // The edges are whole after roundOut, so the conversions below only change the type and check
    // the range.
    const ttm::CRect device = matrix.transformRect(GetElementRect()).roundOut();
    const std::optional<int> x = ToDevicePixel(device.x, PixelRounding::TowardZero);
    const std::optional<int> y = ToDevicePixel(device.y, PixelRounding::TowardZero);
    const std::optional<int> width = ToDevicePixel(device.width, PixelRounding::TowardZero);
    const std::optional<int> height = ToDevicePixel(device.height, PixelRounding::TowardZero);
    if (!x || !y || !width || !height)
        return std::nullopt;
    return wxRect(*x, *y, *width, *height);
}

} // namespace slx
