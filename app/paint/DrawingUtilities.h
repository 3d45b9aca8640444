// Small drawing helpers shared by the graphic elements, the editors and the skin manager.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>
#include <wx/string.h>

class wxDC;

namespace ttm {
struct CRect;
}

namespace slx {

class CSkinManager;

/// A pen `millimetres` wide on `dc` (rounded to whole pixels at the context's horizontal
/// resolution); below 0.0001 mm, or beyond any pixel width, a copy of `pen`.
wxPen MakeScaledPen(double millimetres, const wxPen& pen, wxDC& dc);

/// Draws `text` centred in `rect` only when it is strictly narrower and lower than it.
void DrawTextCentered(const wxString& text, const ttm::CRect& rect, wxDC& dc);

/// The hint of an empty element centred in `rect`: `icon` above the hint's styled-text
/// bitmap when both fit in height, else the text alone when it fits, else nothing. A null
/// or invalid icon takes no room.
void DrawElementHint(const ttm::CRect& rect, wxDC& dc, const wxString& hint, bool highlighted,
                     const wxBitmap* icon, CSkinManager& skin);

/// As above, with the program's skin.
void DrawElementHint(const ttm::CRect& rect, wxDC& dc, const wxString& hint, bool highlighted,
                     const wxBitmap* icon);

/// A boxed label of a content id at (x, y); a marked one is bold, red and ends in "*".
void DrawContentIdLabel(const wxString& text, bool marked, double x, double y, wxDC& dc);

/// The lines of `text` one below the other from (x, y); empty lines are skipped.
void DrawTextLines(wxDC& dc, const wxString& text, int x, int y);

/// `size` scaled to fit `box` with its aspect ratio kept; an empty size stays as it is.

wxSize FitSize(const wxSize& box, const wxSize& size);

bool IsZero(double value, double epsilon);

/// Grey of level red·weightRed + green·weightGreen + blue·weightBlue + 0.5, truncated and
/// reduced to its low 8 bits, with the given alpha.
wxColour MakeGrey(const wxColour& colour, unsigned char alpha, double weightRed, double weightGreen,
                  double weightBlue);

/// WCAG's relative luminance of the sRGB colour, 0 (black) to 1 (white); alpha is ignored.
double RelativeLuminance(const wxColour& colour);

/// WCAG's contrast ratio of two colours, 1 (alike) to 21 (black on white), in either order.
double ContrastRatio(const wxColour& a, const wxColour& b);

/// `bitmap` with an alpha channel of min(maximumAlpha, red of `mask`) at each pixel.
/// Throws tovu::CInvalidArgError when the mask is smaller than the bitmap.
wxBitmap ApplyAlphaMask(const wxBitmap& bitmap, const wxBitmap& mask, unsigned char maximumAlpha);

/// The fonts the skin draws styled texts with. Cairo takes antialiasing from the context
/// that draws, not from the font: select them with SelectNonAntialiasedFont.
wxFont MakeNonAntialiasedFont(int pointSize, wxFontFamily family, wxFontStyle style,
                              wxFontWeight weight, bool underlined, const wxString& faceName,
                              wxFontEncoding encoding);
wxFont CopyNonAntialiasedFont(const wxFont& font);
/// Makes `font` the context's font and its text (and everything else the context draws from
/// now on) crisp, without antialiasing; an effect context passes this to its target.
void SelectNonAntialiasedFont(wxDC& dc, const wxFont& font);

} // namespace slx
