// Text measured by its printed shapes: alike on bitmaps at any scale and on a PDF page as a
// print job draws it, with the context's own font options back afterwards.
#include "app/paint/CPrintedTextShapes.h"
#include "app/paint/CairoTarget.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>
#include <ostream>
#include <vector>

namespace slx {
namespace {

// Measures one line of text while a CPrintedTextShapes is alive on the context and expects
// identical numbers from bitmaps at several scales and from a PDF page at print scale. Measure
// does the work for both kinds of context, and MeasureOnPdf supplies the page. The last test
// checks that the font options set on a context beforehand return once the object is gone.
constexpr char kLine[] = "Tracks one to twelve, live at the Harbour Hall";
/// A print job's context maps the 96 pixels an inch of a layout to 1200 dots.
constexpr double kPrintScale = 1200.0 / 96;

/// What a context measures of kLine: its extent and where each character ends.
struct Measured
{
    wxCoord width = 0;
    wxCoord height = 0;
    wxCoord descent = 0;
    std::vector<int> ends;

    // Compares all the fields, including each character's end, so a shift within the line is
    // caught even when the total width agrees.
    bool operator==(const Measured&) const = default;
};

// Lets a failed comparison print the numbers rather than raw bytes.
std::ostream& operator<<(std::ostream& out, const Measured& measured)
{
    out << measured.width << " x " << measured.height << ", descent " << measured.descent
        << ", ends";
    for (const int end : measured.ends)
        out << ' ' << end;
    return out;
}

Measured Measure(wxDC& dc, const wxFont& font, double scale)
{
    wxAffineMatrix2D matrix;
    matrix.Scale(scale, scale);
    dc.SetTransformMatrix(matrix);
    dc.SetFont(font);
    // Named so that it lives until the function returns; a temporary would be gone before the two
    // measuring calls.
    const CPrintedTextShapes printed(dc);
    Measured measured;
    // Extents come back in logical units, with the scale divided out, which is what makes results
    // at different scales comparable.
    dc.GetTextExtent(kLine, &measured.width, &measured.height, &measured.descent);
    wxArrayInt ends;
    dc.GetPartialTextExtents(kLine, ends);
    measured.ends.assign(ends.begin(), ends.end());
    return measured;
}

/// Measures on a PDF page of its own, which writes nowhere.
Measured MeasureOnPdf(const wxFont& font)
{
    // The callback reports success and drops the data, so the page needs no file.
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        [](void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }, nullptr,
        595, 842);
    cairo_t* cr = cairo_create(surface);
    Measured measured;
    {
        // The drawing context works on cr, so this scope ends it before cr and then the surface
        // are destroyed.
        wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
        measured = Measure(dc, font, kPrintScale);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return measured;
}

TEST(PrintedTextShapesTest, TextMeasuresOnBitmapsAtAnyScaleAsOnAPrintedPage)
{
    const wxFont fonts[] = {
        wxFontInfo(12).FaceName("Liberation Sans"),
        wxFontInfo(20).FaceName("Liberation Serif").Bold(),
    };
    for (const wxFont& font : fonts) {
        SCOPED_TRACE(font.GetNativeFontInfoUserDesc());
        const Measured printed = MeasureOnPdf(font);
        for (const double scale : {0.53, 1.0, 2.0, 3.78, kPrintScale}) {
            SCOPED_TRACE(scale);
            // One pixel is enough, since text is measured here and not drawn.
            wxBitmap bitmap(1, 1, 24);
            wxMemoryDC memory(bitmap);
            wxGCDC dc(memory);
            EXPECT_EQ(Measure(dc, font, scale), printed);
        }
    }
}

TEST(PrintedTextShapesTest, TheContextKeepsItsOwnFontOptionsAfterwards)
{
    wxBitmap bitmap(1, 1, 24);
    wxMemoryDC memory(bitmap);
    wxGCDC dc(memory);
    cairo_t* cr = CairoOf(dc);
    ASSERT_NE(cr, nullptr);
    const std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> own(
        cairo_font_options_create(), cairo_font_options_destroy);
    // These settings are the opposite of the ones expected while the object lives, so both the
    // change and the return are visible.
    cairo_font_options_set_hint_metrics(own.get(), CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(own.get(), CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_antialias(own.get(), CAIRO_ANTIALIAS_SUBPIXEL);
    cairo_set_font_options(cr, own.get());

    const std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> seen(
        cairo_font_options_create(), cairo_font_options_destroy);
    {
        // The scope's end destroys the object, which is what brings the options back.
        const CPrintedTextShapes printed(dc);
        cairo_get_font_options(cr, seen.get());
        EXPECT_EQ(cairo_font_options_get_hint_metrics(seen.get()), CAIRO_HINT_METRICS_OFF);
        EXPECT_EQ(cairo_font_options_get_hint_style(seen.get()), CAIRO_HINT_STYLE_NONE);
    }
    cairo_get_font_options(cr, seen.get());
    // Compares the options as a whole, so it also covers the antialiasing mode that is not looked
    // at inside the scope.
    EXPECT_TRUE(cairo_font_options_equal(seen.get(), own.get()));
}

} // namespace
} // namespace slx
