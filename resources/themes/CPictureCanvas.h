// A picture of a theme painted by code in millimetres: gradients and shapes through an
// anti-aliased graphics context, then grain and vignettes pixel by pixel from fixed seeds, so
// that every build paints the same pixels.
#pragma once

#include "app/document/CRect.h"

#include <wx/colour.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace slx::themes {

/// Colour stops of a gradient: positions 0 to 1 with their colours.
using Stops = std::vector<std::pair<double, wxColour>>;

/// A deterministic random source (SplitMix64), the same on every platform.
class CRandom
{
public:
    explicit CRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next();
    /// Uniform in [0, 1).
    double Uniform();
    /// Uniform in [low, high).
    double Between(double low, double high) { return low + (high - low) * Uniform(); }

private:
    std::uint64_t m_state;
};

class CPictureCanvas
{
public:
    /// Pictures are painted at the resolution of print templates: printed at their size
    /// they stay sharp.
    static constexpr double kPixelsPerInch = 300;

    /// A picture of `width` x `height` millimetres at kPixelsPerInch, filled with `fill`;
    /// with `alpha` it starts fully transparent and keeps its alpha channel.
    CPictureCanvas(double width, double height, const wxColour& fill = *wxWHITE,
                   bool alpha = false);
    ~CPictureCanvas();
    CPictureCanvas(const CPictureCanvas&) = delete;
    CPictureCanvas& operator=(const CPictureCanvas&) = delete;

    double GetWidth() const { return m_width; }
    double GetHeight() const { return m_height; }
    /// The context in millimetres, origin at the picture's top-left corner.
    wxGraphicsContext& Gc();

    /// `stops` from (x1, y1) to (x2, y2) over `rect`.
    void FillLinear(const ttm::CRect& rect, double x1, double y1, double x2, double y2,
                    const Stops& stops);
    /// `stops` from the centre (cx, cy) out to `radius` over `rect`.
    void FillRadial(const ttm::CRect& rect, double cx, double cy, double radius,
                    const Stops& stops);
    void FillRect(const ttm::CRect& rect, const wxColour& colour);
    void FillCircle(double cx, double cy, double radius, const wxColour& colour);
    /// A line `width` millimetres wide.
    void Line(double x1, double y1, double x2, double y2, double width, const wxColour& colour);
    /// The outline of `rect`, `width` millimetres wide, centred on its edges.
    void Frame(const ttm::CRect& rect, double width, const wxColour& colour);

    /// Adds grain: every pixel's brightness moves by up to `amount` levels (0 to 255),
    /// `monochrome` alike in all channels.
    void AddGrain(double amount, std::uint64_t seed, bool monochrome = true);
    /// Brushed metal: every row of pixels lighter or darker by up to `amount` levels,
    /// changing slowly along the row.
    void AddStreaks(double amount, std::uint64_t seed);
    /// Darkens towards the edges: `strength` 0 to 1 at the corners, nothing inside `inner`
    /// (0 to 1 of the half diagonal).
    void AddVignette(double strength, double inner);

    /// The finished picture; the canvas cannot be painted on afterwards.
    wxImage TakeImage();

private:
    void finishDrawing();

    double m_width;
    double m_height;
    double m_scale;
    wxImage m_image;
    std::unique_ptr<wxGraphicsContext> m_gc;
};

/// `colour` with its alpha set to `alpha` (0 to 255).
wxColour WithAlpha(const wxColour& colour, int alpha);
/// The colour `t` of the way from `a` to `b`.
wxColour Mix(const wxColour& a, const wxColour& b, double t);

} // namespace slx::themes
