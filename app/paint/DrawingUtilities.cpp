/*
 * Offers stateless helpers for painting: pens, centred text, hints, labels, fitted sizes, grey
 * tones, masks and fonts. Positions and sizes computed as doubles go through ToDevicePixel; when
 * one has no pixel form, the affected drawing is left out or the input is returned unchanged. The
 * drawing functions work on the context they are given and do not put back the font, pen, brush or
 * colours they set there.
 */
#include "app/paint/DrawingUtilities.h"

#include "app/core/CSkinManager.h"
#include "app/document/CRect.h"
#include "app/paint/CEffectDC.h"
#include "app/paint/DevicePixels.h"

#include "framework/core/CErrors.h"
#include "framework/core/String.h"

#include <wx/arrstr.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>

namespace slx {

wxPen MakeScaledPen(double millimetres, const wxPen& pen, wxDC& dc)
{
    // A width of practically zero means that the pen keeps its own width.
    if (std::fabs(millimetres) < 0.0001)
        return pen;
    // Millimetres to pixels through inches; adding 0.5 before the floor rounds to nearest. 0.5 mm
    // at 96 pixels per inch is 1.89, then 2.39, so the pen is 2 wide.
    const std::optional<int> width =
        ToDevicePixel(millimetres * dc.GetPPI().GetWidth() * (1 / 25.4) + 0.5);
    if (!width)
        return pen;
    return wxPen(pen.GetColour(), *width, pen.GetStyle());
}

void DrawTextCentered(const wxString& text, const ttm::CRect& rect, wxDC& dc)
{
    const wxSize extent = dc.GetTextExtent(text);
    // Text that only just fills the rectangle in either direction is left out as well.
    if (extent.GetWidth() >= rect.width || extent.GetHeight() >= rect.height)
        return;
    // For example, text 41 wide in a rectangle 100 wide at x = 10 starts at 39.5, drawn at 39.
    const std::optional<int> x =
        ToDevicePixel(rect.x + (rect.width - extent.GetWidth()) / 2, PixelRounding::TowardZero);
    const std::optional<int> y =
        ToDevicePixel(rect.y + (rect.height - extent.GetHeight()) / 2, PixelRounding::TowardZero);
    if (x && y)
        dc.DrawText(text, *x, *y);
}

// Stacks the icon above the styled text and centres the block in the rectangle. When space is
// short the icon is dropped first, and the text goes too if it does not fit by itself.
void DrawElementHint(const ttm::CRect& rect, wxDC& dc, const wxString& hint, bool highlighted,
                     const wxBitmap* icon, CSkinManager& skin)
{
    const std::optional<int> maximumWidth = ToDevicePixel(rect.width, PixelRounding::TowardZero);
    if (!maximumWidth)
        return;
    const wxBitmap* text = skin.GetStyledText(hint, highlighted ? 2 : 1, *maximumWidth);
    // A missing or invalid bitmap counts as size zero, so it takes no room and the height checks
    // below skip its drawing.
    const wxSize iconSize = icon && icon->IsOk() ? icon->GetSize() : wxSize(0, 0);
    const wxSize textSize = text && text->IsOk() ? text->GetSize() : wxSize(0, 0);
    const bool bothFit = iconSize.GetHeight() + textSize.GetHeight() < rect.height;
    const bool textFits = textSize.GetHeight() < rect.height && textSize.GetWidth() < rect.width;
    // With an icon 32 high and text 20 high, a rectangle 60 high takes both (block 52), while one
    // 40 high takes the text alone (block 20). Only parts that will be drawn count, so the rest
    // stays centred.
    const int blockHeight =
        (bothFit ? iconSize.GetHeight() : 0) + (textFits ? textSize.GetHeight() : 0);
    const double cx = rect.x + rect.width / 2;
    const double cy = rect.y + rect.height / 2;
    std::optional<int> top = ToDevicePixel(cy - blockHeight / 2.0);
    if (!top)
        return;
    if (bothFit && iconSize.GetHeight() > 0) {
        const std::optional<int> left =
            ToDevicePixel(cx - iconSize.GetWidth() / 2.0, PixelRounding::TowardZero);
        if (left)
            dc.DrawBitmap(*icon, *left, *top, true);
    }
    // Moves past the icon, so the text starts directly below it.
    if (bothFit)
        *top += iconSize.GetHeight();
    if (textFits && textSize.GetHeight() > 0) {
        const std::optional<int> left =
            ToDevicePixel(cx - textSize.GetWidth() / 2.0, PixelRounding::TowardZero);
        if (left)
            dc.DrawBitmap(*text, *left, *top, true);
    }
}

void DrawElementHint(const ttm::CRect& rect, wxDC& dc, const wxString& hint, bool highlighted,
                     const wxBitmap* icon)
{
    DrawElementHint(rect, dc, hint, highlighted, icon, *CSkinManager::GetInstance());
}

void DrawContentIdLabel(const wxString& text, bool marked, double x, double y, wxDC& dc)
{
    // The font has to be set before the label is measured, because the box is sized from that
    // extent.
    dc.SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                      marked ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_LIGHT, false, "Arial"));
    const wxString label = marked ? text + "*" : text;
    dc.SetTextForeground(marked ? wxColour(255, 0, 0) : wxColour(128, 128, 128));
    const wxSize extent = dc.GetTextExtent(label);
    const std::optional<int> left = ToDevicePixel(x, PixelRounding::TowardZero);
    const std::optional<int> top = ToDevicePixel(y, PixelRounding::TowardZero);
    const std::optional<int> textLeft = ToDevicePixel(x + 2, PixelRounding::TowardZero);
    const std::optional<int> textTop = ToDevicePixel(y + 1, PixelRounding::TowardZero);
    // All positions are checked before drawing, so a label never appears without its box or the
    // other way round.
    if (!left || !top || !textLeft || !textTop)
        return;
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(*wxWHITE, wxBRUSHSTYLE_SOLID));
    // The filled box goes first, or it would cover the text. A label measuring 30 by 12 at (10,
    // 10) gets a box of 34 by 13 with its text at (12, 11), leaving two pixels on either side.
    dc.DrawRectangle(*left, *top, extent.GetWidth() + 4, extent.GetHeight() + 1);
    dc.DrawText(label, *textLeft, *textTop);
}

void DrawTextLines(wxDC& dc, const wxString& text, int x, int y)
{
    // The null escape character turns escaping off in wxSplit, so backslashes in the text stay as
    // they are.
    for (const wxString& line : wxSplit(text, '\n', '\0')) {
        // An empty line takes no height: "a", an empty line and "b" put "b" directly below "a".
        if (line.empty())
            continue;
        dc.DrawText(line, x, y);
        y += dc.GetTextExtent(line).GetHeight();
    }
}

wxSize FitSize(const wxSize& box, const wxSize& size)
{
    // The smaller ratio keeps the proportions and fits both sides: 400 by 100 in a box of 100 by
    // 50 gives min(0.5, 0.25), so 100 by 25. Smaller sizes are enlarged.
    const double scale = std::min(static_cast<double>(box.GetHeight()) / size.GetHeight(),
                                  static_cast<double>(box.GetWidth()) / size.GetWidth());
    const std::optional<int> width =
        ToDevicePixel(size.GetWidth() * scale, PixelRounding::TowardZero);
    const std::optional<int> height =
        ToDevicePixel(size.GetHeight() * scale, PixelRounding::TowardZero);
    // A size of 0 by 0 ends here: its scale is not finite, the products are no numbers, and the
    // size is returned as given.
    if (!width || !height)
        return size;
    return wxSize(*width, *height);
}

bool IsZero(double value, double epsilon)
{
    // The bound itself does not count as zero, and neither does NaN.
    return std::fabs(value) < epsilon;
}

wxColour MakeGrey(const wxColour& colour, unsigned char alpha, double weightRed, double weightGreen,
                  double weightBlue)
{
    // The 0.5 rounds to nearest once the fraction is cut off. Pure red with weight 0.299 gives
    // 76.245, then 76.745, so grey 76.
    const double level =
        colour.Red() * weightRed + colour.Green() * weightGreen + colour.Blue() * weightBlue + 0.5;
    const double truncated = std::isfinite(level) ? std::trunc(level) : 0;
    // Weights that add up to more than 1 can leave the byte range, and the level then wraps: 300
    // becomes 44. The fmod keeps the number small enough for the integer cast, and adding 256
    // lifts negative remainders above zero.
    const auto grey = static_cast<unsigned char>(
        static_cast<long long>(std::fmod(truncated, 256.0) + 256) & 0xFF);
    return wxColour(grey, grey, grey, alpha);
}

double RelativeLuminance(const wxColour& colour)
{
    const auto linear = [](unsigned char level) {
        const double c = level / 255.0;
        // Undoes the sRGB transfer curve, whose lowest part is a straight line; levels up to 10
        // fall there. The weighted sum then runs from 0 for black to 1 for white.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.Red()) + 0.7152 * linear(colour.Green())
        + 0.0722 * linear(colour.Blue());
}

double ContrastRatio(const wxColour& a, const wxColour& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The lighter colour goes on top, so the argument order does not matter. Black against white
    // gives 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

wxBitmap ApplyAlphaMask(const wxBitmap& bitmap, const wxBitmap& mask, unsigned char maximumAlpha)
{
    wxImage image = bitmap.ConvertToImage();
    const wxImage maskImage = mask.ConvertToImage();
    // The loop reads the mask at each image position, so the mask must cover the image; a larger
    // one is used from its top-left corner.
    if (maskImage.GetWidth() < image.GetWidth() || maskImage.GetHeight() < image.GetHeight())
        throw tovu::CInvalidArgError(tovu::latin1Literal("ApplyAlphaMask"),
                                     tovu::latin1Literal("mask"));
    // SetAlpha needs an existing alpha channel.
    if (!image.HasAlpha())
        image.InitAlpha();
    for (int y = 0; y < image.GetHeight(); ++y) {
        // The mask's red value replaces any alpha the image had, capped by the maximum: with a
        // maximum of 128, red 200 gives 128 and red 40 stays 40.
        for (int x = 0; x < image.GetWidth(); ++x)
            image.SetAlpha(x, y, std::min(maximumAlpha, maskImage.GetRed(x, y)));
    }
    return wxBitmap(image);
}

wxFont MakeNonAntialiasedFont(int pointSize, wxFontFamily family, wxFontStyle style,
                              wxFontWeight weight, bool underlined, const wxString& faceName,
                              wxFontEncoding encoding)
{
    // The font itself is an ordinary one; smoothing is turned off on the context, in
    // SelectNonAntialiasedFont.
    return wxFont(pointSize, family, style, weight, underlined, faceName, encoding);
}

wxFont CopyNonAntialiasedFont(const wxFont& font)
{
    return MakeNonAntialiasedFont(font.GetPointSize(), font.GetFamily(), font.GetStyle(),
                                  font.GetWeight(), font.GetUnderlined(), font.GetFaceName(),
                                  font.GetEncoding());
}

// The antialiasing mode is set on the context, not the font, so it stays in force for later
// drawing there too.
void SelectNonAntialiasedFont(wxDC& dc, const wxFont& font)
{
    dc.SetFont(font);
    // On GTK every context draws through cairo, whose text follows the context's
    // antialiasing mode.
    if (wxGraphicsContext* context = GetPaintingTarget(dc).GetGraphicsContext())
        context->SetAntialiasMode(wxANTIALIAS_NONE);
}

} // namespace slx
