// Limits of the values that disc contents show and store.
#pragma once

#include <algorithm>
#include <cmath>

namespace slx {

/// 9999 minutes and 59 seconds: the longest duration that can be typed.
constexpr double kMaxDurationSeconds = 9999.0 * 60.0 + 59.0;

/// The duration within 0 .. kMaxDurationSeconds; 0 for NaN.
inline double CapDuration(double seconds)
{
    return std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, kMaxDurationSeconds);
}

} // namespace slx
