// Painting elements onto white bitmaps and finding their ink: the probes of the element
// paint tests.
#pragma once

#include "app/document/CGraphicElement.h"
#include "app/document/CMatrix.h"
#include "app/paint/CPaintInfo.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace slx::testing_support {

/// Device pixels per millimetre at the tests' 96 dots per inch: the natural size.
constexpr double kNatural = 96 / 25.4;

/// One paragraph per line of `lines` in Liberation Sans of `points` and `colour`.
inline wxRichTextBuffer MakeText(const wxString& lines, const wxColour& colour = *wxBLACK,
                                 int points = 12)
{
    wxRichTextBuffer buffer;
    for (const wxString& line : wxSplit(lines, '\n', '\0'))
        buffer.AddParagraph(line);
    wxRichTextAttr style;
    style.SetFontFaceName("Liberation Sans");
    style.SetFontSize(points);
    style.SetTextColour(colour);
    buffer.SetStyle(wxRichTextRange(0, buffer.GetOwnRange().GetEnd()), style);
    return buffer;
}

/// Runs `draw` on a white bitmap of `width` x `height` pixels at `scale` pixels per
/// millimetre.
inline wxImage PaintOn(int width, int height, double scale,
                       const std::function<void(CPaintInfo&)>& draw)
{
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        CPaintInfo info;
        info.dc = &dc;
        info.matrix = ttm::CMatrix::scaling(scale, scale);
        info.deviceRect = ttm::CRect(0, 0, width, height);
        draw(info);
    }
    return bitmap.ConvertToImage();
}

/// The element painted in `mode` on a white bitmap of `width` x `height` pixels at
/// `scale` times the natural size.
inline wxImage PaintElement(CGraphicElement& element, int mode = PaintModeView, int width = 240,
                            int height = 240, double scale = 1)
{
    return PaintOn(width, height, kNatural * scale, [&element, mode](CPaintInfo& info) {
        info.paintMode = mode;
        element.Paint(info);
    });
}

/// Darker than light grey in any channel.
inline bool IsInk(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 160 || image.GetGreen(x, y) < 160 || image.GetBlue(x, y) < 160;
}

struct Ink
{
    int count = 0;
    double x = 0;
    double y = 0;
    wxRect box;
};

using PixelTest = std::function<bool(const wxImage&, int, int)>;

/// The number, centroid and bounding box of the pixels in `area` (the whole image when
/// empty) that pass `test`, by default those darker than light grey.
inline Ink InkOf(const wxImage& image, const PixelTest& test = IsInk, wxRect area = wxRect())
{
    if (area.IsEmpty())
        area = wxRect(0, 0, image.GetWidth(), image.GetHeight());
    area.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    Ink ink;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y) {
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x) {
            if (!test(image, x, y))
                continue;
            ++ink.count;
            ink.x += x;
            ink.y += y;
            ink.box = ink.box.IsEmpty() ? wxRect(x, y, 1, 1) : ink.box.Union(wxRect(x, y, 1, 1));
        }
    }
    if (ink.count > 0) {
        ink.x /= ink.count;
        ink.y /= ink.count;
    }
    return ink;
}

/// Exactly `colour`.
inline PixelTest IsColour(const wxColour& colour)
{
    return [colour](const wxImage& image, int x, int y) {
        return image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green()
            && image.GetBlue(x, y) == colour.Blue();
    };
}

/// Where the ink of a circular text lies round its centre, in degrees clockwise from the
/// right: from the end of the widest stretch without ink round to its start. For a text that
/// runs clockwise `from` is where it begins and `to` where it ends; the other way round for
/// one mirrored to run counter-clockwise.
struct InkArc
{
    double from = 0;
    double to = 0;
};

/// The signed difference of two directions in degrees, within half a turn.
inline double DegreesApart(double a, double b)
{
    return std::remainder(a - b, 360.0);
}

/// The arc that the dark pixels of `image` within `outer` pixels of `centre` cover round it
/// on the innermost turn of a circular text: the pixels nearer than the first ring, two pixels
/// wide, without ink outside the innermost ink. Empty when that ink leaves no gap round the
/// centre or there is none.
inline std::optional<InkArc> LastTurnArc(const wxImage& image, const wxRealPoint& centre,
                                         double outer = INFINITY)
{
    // Quarter degrees.
    constexpr int kBins = 1440;
    struct Dot
    {
        double radius;
        int bin;
    };
    std::vector<Dot> dots;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const double dx = x + 0.5 - centre.x;
            const double dy = y + 0.5 - centre.y;
            const double radius = std::hypot(dx, dy);
            if (radius > outer || !IsInk(image, x, y))
                continue;
            const double degrees = std::atan2(dy, dx) * 180 / M_PI;
            dots.push_back({radius, static_cast<int>(std::floor((degrees + 360) * 4)) % kBins});
        }
    }
    if (dots.empty())
        return std::nullopt;
    std::vector<int> byRadius(static_cast<size_t>(std::hypot(image.GetWidth(), image.GetHeight()))
                              + 2);
    for (const Dot& dot : dots)
        ++byRadius[static_cast<size_t>(dot.radius)];
    size_t limit = 0;
    while (byRadius[limit] == 0)
        ++limit;
    while (limit + 2 < byRadius.size() && (byRadius[limit] != 0 || byRadius[limit + 1] != 0))
        ++limit;
    std::vector<int> bins(kBins);
    for (const Dot& dot : dots) {
        if (dot.radius < static_cast<double>(limit))
            ++bins[static_cast<size_t>(dot.bin)];
    }
    const int first = static_cast<int>(
        std::find_if(bins.begin(), bins.end(), [](int n) { return n > 0; }) - bins.begin());
    int gapStart = 0;
    int gapLength = 0;
    int run = 0;
    for (int i = 1; i <= kBins; ++i) {
        const int bin = (first + i) % kBins;
        run = bins[static_cast<size_t>(bin)] == 0 ? run + 1 : 0;
        if (run > gapLength) {
            gapLength = run;
            gapStart = (bin - run + 1 + kBins) % kBins;
        }
    }
    if (gapLength == 0)
        return std::nullopt;
    return InkArc{((gapStart + gapLength) % kBins) / 4.0, gapStart / 4.0};
}

} // namespace slx::testing_support
