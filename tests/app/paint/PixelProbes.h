// Pixel probes of the paint tests.
#pragma once

#include <wx/image.h>

namespace slx::testing_support {

/// Pixels whose red is below 128.
inline int CountDarkPixels(const wxImage& image)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x)
            count += image.GetRed(x, y) < 128 ? 1 : 0;
    }
    return count;
}

} // namespace slx::testing_support
