/*
 * Switches a cairo context to unhinted text on construction and restores the saved font options on
 * destruction, so the drawing context must outlive this object.
 */
#include "app/paint/CPrintedTextShapes.h"

#include "app/paint/CairoTarget.h"

namespace slx {

CPrintedTextShapes::CPrintedTextShapes(wxDC& dc) : m_cairo(CairoOf(dc))
{
    if (!m_cairo)
        return;
    m_before = cairo_font_options_create();
    cairo_get_font_options(m_cairo, m_before);
    UsePrintedTextShapes(dc);
}

CPrintedTextShapes::~CPrintedTextShapes()
{
    if (!m_cairo)
        return;
    cairo_set_font_options(m_cairo, m_before);
    cairo_font_options_destroy(m_before);
}

} // namespace slx
