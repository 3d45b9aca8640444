/*
 * Rounds a coordinate first and checks its range afterwards, so the final cast to int is defined.
 * A point is converted one coordinate at a time and refused as a whole if either fails.
 */
#include "app/paint/DevicePixels.h"

#include <cmath>
#include <limits>

namespace slx {

std::optional<int> ToDevicePixel(double value, PixelRounding rounding)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // The modes differ below zero: -0.5 becomes -1 with Floor and 0 with TowardZero.
    const double rounded = rounding == PixelRounding::Floor ? std::floor(value) : std::trunc(value);
    // Both int limits are exact as doubles, so 2147483647.9 still passes, as 2147483647.
    if (rounded < static_cast<double>(std::numeric_limits<int>::min())
        || rounded > static_cast<double>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(rounded);
}

std::optional<wxPoint> ToDevicePoint(const ttm::CMatrix& matrix, double x, double y,
                                     PixelRounding rounding)
{
    return ToDevicePoint(matrix.transformPoint(ttm::CPoint(x, y)), rounding);
}

std::optional<wxPoint> ToDevicePoint(const ttm::CPoint& device, PixelRounding rounding)
{
    const std::optional<int> px = ToDevicePixel(device.x, rounding);
    const std::optional<int> py = ToDevicePixel(device.y, rounding);
    if (!px || !py)
        return std::nullopt;
    return wxPoint(*px, *py);
}

} // namespace slx
