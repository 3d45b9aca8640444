// Lays out and draws a rich-text buffer in a box of layout pixels turned and scaled onto a
// drawing context: how text elements and table cells show their text.
#pragma once

#include <wx/affinematrix2d.h>
#include <wx/gdicmn.h>

class wxDC;
class wxRichTextBuffer;

namespace slx {

/// The dots per millimetre of a print job's context (1200 dpi), at which what a print cuts
/// of a text is judged.
constexpr double kPrintDotsPerMillimetre = 1200 / 25.4;

/// Lays the whole buffer out again on `dc` with no margins, `width` pixels wide (lines
/// wrap there) and as tall as the text needs; `height` is only the nominal box. Returns the
/// laid-out size in pixels; the buffer needs no layout afterwards.
wxSize LayoutRichText(wxRichTextBuffer& buffer, wxDC& dc, int width, int height);

/// Draws the whole buffer as last laid out, unselected, every paragraph whatever area the
/// buffer last saw as visible.
void DrawRichText(wxRichTextBuffer& buffer, wxDC& dc, int width, int height);

/// Maps a layout box of `width` x `height` pixels with its centre on (centreX, centreY):
/// turned by `degrees` (clockwise on the screen) about the box centre, moved by `offsetY`
/// pixels along the turned drawing's vertical, then scaled by (scaleX, scaleY); a negative
/// scale mirrors.
wxAffineMatrix2D TextLayoutMatrix(double centreX, double centreY, double scaleX, double scaleY,
                                  double degrees, double width, double height, double offsetY = 0);

/// Text of the graphics context behind `dc` is drawn anti-aliased; a context without one
/// is left as it is.
void UseAntialiasedText(wxDC& dc);

/// Lines and fills of the graphics context behind `dc` are drawn with or without
/// anti-aliasing; a context without one is left as it is.
void UseSmoothLines(wxDC& dc, bool smooth);

/// Device pixels per millimetre at the natural size of `dc`; the screen's for a printer,
/// whose fonts the toolkit sizes for the screen.
wxRealPoint PixelsPerMillimetre(const wxDC& dc);

} // namespace slx
