// Painting into a white bitmap, for tests that probe pixels or store pictures.
#pragma once

#include "app/paint/CPaintInfo.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <functional>

namespace slx::testing_support {

/// Runs `draw` on a white canvas of `width` x `height` pixels at `scale` pixels per millimetre.
inline wxImage PaintOnWhite(int width, int height, double scale,
                            const std::function<void(CPaintInfo&)>& draw)
{
    wxBitmap target(width, height, 24);
    {
        wxMemoryDC dc(target);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        CPaintInfo info;
        info.dc = &dc;
        info.matrix = ttm::CMatrix::scaling(scale, scale);
        info.deviceRect = ttm::CRect(0, 0, width, height);
        draw(info);
    }
    return target.ConvertToImage();
}

} // namespace slx::testing_support
