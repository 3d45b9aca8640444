/*
 * Paints a picture in two ways on one wxImage: shapes in millimetres through a graphics context,
 * and passes that change the pixels directly. The context is created on first use and holds its
 * drawing until it is destroyed, so the pixel passes and TakeImage end it first through
 * finishDrawing. Shapes and passes may alternate, since the next shape opens a new context on the
 * changed image. A reference obtained from Gc() must therefore not be kept across a pass. The
 * random passes build their own generator from the seed, so their result does not depend on
 * earlier draws.
 */
#include "resources/themes/CPictureCanvas.h"

#include <algorithm>
#include <cmath>

namespace slx::themes {

namespace {

// Rounds before clamping, so 254.6 becomes 255 and -3 becomes 0. Without the clamp the narrowing
// cast would wrap a bright pixel round to a dark one.
unsigned char clampLevel(double level)
{
    return static_cast<unsigned char>(std::clamp(std::lround(level), 0L, 255L));
}

// Needs at least one stop. The first and last give the end colours and their positions are not
// read, so a list should run from 0 to 1; with stops at 0, 0.6 and 1, just the one at 0.6 is
// added. The test i + 1 < size avoids subtracting from an unsigned size.
wxGraphicsGradientStops gradientStops(const Stops& stops)
{
    wxGraphicsGradientStops result(stops.front().second, stops.back().second);
    for (size_t i = 1; i + 1 < stops.size(); ++i)
        result.Add(stops[i].second, static_cast<float>(stops[i].first));
    return result;
}

} // namespace

// The state advances by a fixed step and a copy of it is mixed, so the output never feeds back
// into the state. The arithmetic relies on unsigned 64-bit wrap-around.
std::uint64_t CRandom::Next()
{
    std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Keeps the upper 53 bits, as many as a double holds exactly, and scales them by 2 to the power
// -53. The largest result is just below 1, so 1 itself is never returned.
double CRandom::Uniform()
{
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

// The size is rounded to whole pixels, at least 1 each way: 120 mm x 300 / 25.4 = 1417.3 gives
// 1417. The image is created uncleared because the fill overwrites all of it at once.
CPictureCanvas::CPictureCanvas(double width, double height, const wxColour& fill, bool alpha)
    : m_width(width),
      m_height(height),
      m_scale(kPixelsPerInch / 25.4),
      m_image(std::max(1, static_cast<int>(std::lround(width * kPixelsPerInch / 25.4))),
              std::max(1, static_cast<int>(std::lround(height * kPixelsPerInch / 25.4))), false)
{
    m_image.SetRGB(wxRect(0, 0, m_image.GetWidth(), m_image.GetHeight()), fill.Red(), fill.Green(),
                   fill.Blue());
    // The fill colour stays in the transparent pixels; just the alpha is zeroed. The size_t cast
    // comes before the multiplication so that the pixel count is not computed in int.
    if (alpha) {
        m_image.InitAlpha();
        std::fill_n(m_image.GetAlpha(), size_t(m_image.GetWidth()) * m_image.GetHeight(), 0);
    }
}

CPictureCanvas::~CPictureCanvas() = default;

// Scales by the rounded pixel size over the millimetres, so a shape as wide as the picture ends
// exactly at its last pixel column: 1417 / 120, about 11.81 pixels per millimetre. Pens and
// brushes stay set in the context between calls, which is why the shape methods set the ones they
// need.
wxGraphicsContext& CPictureCanvas::Gc()
{
    if (!m_gc) {
        m_gc.reset(wxGraphicsContext::Create(m_image));
        m_gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        // The pixel grid of the image, not of its millimetres.
        m_gc->Scale(m_image.GetWidth() / m_width, m_image.GetHeight() / m_height);
    }
    return *m_gc;
}

void CPictureCanvas::FillLinear(const ttm::CRect& rect, double x1, double y1, double x2, double y2,
                                const Stops& stops)
{
    wxGraphicsContext& gc = Gc();
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(gc.CreateLinearGradientBrush(x1, y1, x2, y2, gradientStops(stops)));
    gc.DrawRectangle(rect.x, rect.y, rect.width, rect.height);
}

// Centre and radius are in picture coordinates, not relative to `rect`, which merely limits the
// area painted. The focus equals the centre, so the rings are concentric.
void CPictureCanvas::FillRadial(const ttm::CRect& rect, double cx, double cy, double radius,
                                const Stops& stops)
{
    wxGraphicsContext& gc = Gc();
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(gc.CreateRadialGradientBrush(cx, cy, cx, cy, radius, gradientStops(stops)));
    gc.DrawRectangle(rect.x, rect.y, rect.width, rect.height);
}

void CPictureCanvas::FillRect(const ttm::CRect& rect, const wxColour& colour)
{
    wxGraphicsContext& gc = Gc();
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(colour));
    gc.DrawRectangle(rect.x, rect.y, rect.width, rect.height);
}

void CPictureCanvas::FillCircle(double cx, double cy, double radius, const wxColour& colour)
{
    wxGraphicsContext& gc = Gc();
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(colour));
    gc.DrawEllipse(cx - radius, cy - radius, 2 * radius, 2 * radius);
}

void CPictureCanvas::Line(double x1, double y1, double x2, double y2, double width,
                          const wxColour& colour)
{
    wxGraphicsContext& gc = Gc();
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour).Width(width)));
    gc.StrokeLine(x1, y1, x2, y2);
}

void CPictureCanvas::Frame(const ttm::CRect& rect, double width, const wxColour& colour)
{
    wxGraphicsContext& gc = Gc();
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour).Width(width)));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawRectangle(rect.x, rect.y, rect.width, rect.height);
}

void CPictureCanvas::AddGrain(double amount, std::uint64_t seed, bool monochrome)
{
    finishDrawing();
    CRandom random(seed);
    unsigned char* data = m_image.GetData();
    const size_t pixels = size_t(m_image.GetWidth()) * m_image.GetHeight();
    for (size_t i = 0; i < pixels; ++i) {
        // A sum of two uniforms: a soft triangle around zero.
        const double shift = (random.Uniform() + random.Uniform() - 1) * amount;
        for (int c = 0; c < 3; ++c) {
            // Without `monochrome` the shift drawn for the pixel goes unused and three more are
            // drawn. With an amount of 3, a shift lies between -3 and 3 and small ones are the
            // most frequent.
            const double own =
                monochrome ? shift : (random.Uniform() + random.Uniform() - 1) * amount;
            data[3 * i + c] = clampLevel(data[3 * i + c] + own);
        }
    }
}

void CPictureCanvas::AddStreaks(double amount, std::uint64_t seed)
{
    finishDrawing();
    CRandom random(seed);
    const int width = m_image.GetWidth();
    const int height = m_image.GetHeight();
    unsigned char* data = m_image.GetData();
    for (int y = 0; y < height; ++y) {
        // Each row starts from a fresh random level, so neighbouring rows differ sharply while
        // pixels along a row change gently. The same shift goes to all three channels.
        double shift = random.Between(-amount, amount);
        for (int x = 0; x < width; ++x) {
            // A slow random walk pulled back towards zero.
            shift = 0.97 * shift + random.Between(-amount, amount) * 0.12;
            unsigned char* pixel = data + 3 * (size_t(y) * width + x);
            for (int c = 0; c < 3; ++c)
                pixel[c] = clampLevel(pixel[c] + shift);
        }
    }
}

void CPictureCanvas::AddVignette(double strength, double inner)
{
    finishDrawing();
    const int width = m_image.GetWidth();
    const int height = m_image.GetHeight();
    unsigned char* data = m_image.GetData();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixel centres are mapped to -1 to 1 across each side, so the distance is relative to
            // the picture's shape: close to 1 at the corners and about 0.71 at the middle of an
            // edge.
            const double dx = (x + 0.5) / width * 2 - 1;
            const double dy = (y + 0.5) / height * 2 - 1;
            const double reach = std::sqrt((dx * dx + dy * dy) / 2);
            if (reach <= inner)
                continue;
            // Darkening grows with the square of the distance past `inner`, so no edge shows where
            // it begins. With strength 0.5 and inner 0.5, a reach of 0.75 gives t = 0.5 and keeps
            // 87.5% of the level. An `inner` of 1 never reaches this division, as all pixel
            // centres lie below it.
            const double t = (reach - inner) / (1 - inner);
            const double keep = 1 - strength * t * t;
            unsigned char* pixel = data + 3 * (size_t(y) * width + x);
            for (int c = 0; c < 3; ++c)
                pixel[c] = clampLevel(pixel[c] * keep);
        }
    }
}

// Ending the context first brings pending shapes into the image. The explicit move is needed
// because a member is not moved implicitly on return.
wxImage CPictureCanvas::TakeImage()
{
    finishDrawing();
    return std::move(m_image);
}

// Does nothing without an open context, so passes can follow one another directly.
void CPictureCanvas::finishDrawing()
{
    // The context writes its pixels back into the image when it goes.
    m_gc.reset();
}

// The cast does not clamp: 256 would become 0.
wxColour WithAlpha(const wxColour& colour, int alpha)
{
    return wxColour(colour.Red(), colour.Green(), colour.Blue(), static_cast<unsigned char>(alpha));
}

// Each channel is mixed separately, alpha included: from 38 to 255 at t = 0.25 gives 92.25, stored
// as 92.
wxColour Mix(const wxColour& a, const wxColour& b, double t)
{
    const auto channel = [t](int from, int to) { return clampLevel(from + (to - from) * t); };
    return wxColour(channel(a.Red(), b.Red()), channel(a.Green(), b.Green()),
                    channel(a.Blue(), b.Blue()), channel(a.Alpha(), b.Alpha()));
}

} // namespace slx::themes
