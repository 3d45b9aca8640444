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

#include <functional>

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

} // namespace slx::testing_support
