// The one conversion from world or logical coordinates to whole device pixels: values that
// are not finite or leave the int range are refused instead of converted.
#pragma once

#include "app/document/CMatrix.h"

#include <wx/gdicmn.h>

#include <optional>

namespace slx {

enum class PixelRounding {
    Floor,
    TowardZero,
};

/// Empty when the value is not finite or its rounded form is no int.
std::optional<int> ToDevicePixel(double value, PixelRounding rounding = PixelRounding::Floor);

/// The world point mapped through `matrix`, each coordinate rounded; empty when either
/// coordinate cannot be converted.
std::optional<wxPoint> ToDevicePoint(const ttm::CMatrix& matrix, double x, double y,
                                     PixelRounding rounding = PixelRounding::Floor);
/// An already mapped point in whole pixels; empty when either coordinate cannot be converted.
std::optional<wxPoint> ToDevicePoint(const ttm::CPoint& device,
                                     PixelRounding rounding = PixelRounding::Floor);

} // namespace slx
