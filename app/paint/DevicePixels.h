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

/// The world point mapped through `matrix`, each coordinate floored; empty when either
/// coordinate cannot be converted.
std::optional<wxPoint> ToDevicePoint(const ttm::CMatrix& matrix, double x, double y);

} // namespace slx
