// Text measured with the shapes a print gives it for a while, so that a layout made on the
// screen is the one a print makes.
#pragma once

#include <cairo.h>

class wxDC;

namespace slx {

/// While it lives, text that `dc` measures and draws keeps its font's own outlines and
/// metrics (UsePrintedTextShapes); afterwards the context's font options are as they were.
/// Nothing for a context without cairo. Such text measures alike on every context at any
/// scale (a window's, a bitmap's, a print job's), where hinted text measures by the
/// context's pixels.
class CPrintedTextShapes
{
public:
    explicit CPrintedTextShapes(wxDC& dc);
    ~CPrintedTextShapes();

    CPrintedTextShapes(const CPrintedTextShapes&) = delete;
    CPrintedTextShapes& operator=(const CPrintedTextShapes&) = delete;

private:
    /// Null for a context without cairo.
    cairo_t* m_cairo;
    /// The context's own font options, put back at the end.
    cairo_font_options_t* m_before = nullptr;
};

} // namespace slx
