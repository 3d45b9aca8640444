#include "app/document/CShownRichText.h"

#include "app/document/RichTextCapitals.h"
#include "app/document/RichTextLayout.h"

#include "app/paint/CPrintedTextShapes.h"
#include "app/paint/CairoTarget.h"

#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace slx {

CShownRichText::CShownRichText() = default;
CShownRichText::~CShownRichText() = default;

wxSize CShownRichText::Layout(wxRichTextBuffer& buffer, wxDC& dc, int width, int height)
{
    // Measured as a print measures it, on the screen too: the layout is then the print's
    // whichever context made it, and the screen shows the lines a print breaks.
    const CPrintedTextShapes printed(dc);
    m_box = wxSize(width, height);
    // The buffer itself is laid out as well: only a layout marks it clean, so that a later
    // change shows as a dirty buffer again.
    const wxSize size = LayoutRichText(buffer, dc, width, height);
    m_spelledOut = SpellOutCapitals(buffer);
    return m_spelledOut ? LayoutRichText(*m_spelledOut, dc, width, height) : size;
}

bool CShownRichText::NeedsLayout(const wxRichTextBuffer& buffer, int width, int height) const
{
    return buffer.IsDirty() || m_box != wxSize(width, height);
}

void CShownRichText::Draw(wxRichTextBuffer& buffer, wxDC& dc, int width, int height) const
{
    DrawRichText(m_spelledOut ? *m_spelledOut : buffer, dc, width, height);
}

bool CShownRichText::InksBelow(wxRichTextBuffer& buffer, int width, int height, double limit,
                               double scale) const
{
    // Glyphs reach this far below the lowest line's box at the most (a tall font's tails).
    constexpr double kBelowLines = 32;
    // The band below the limit is drawn in at most this many pixels, coarser when taller.
    constexpr double kMostPixels = 16e6;
    const double band = height + kBelowLines - limit;
    if (width < 1 || band <= 0)
        return false;
    scale = std::min(scale, std::sqrt(kMostPixels / (width * band)));
    const int pixelsWide = static_cast<int>(std::ceil(width * scale));
    const int pixelsHigh = static_cast<int>(std::ceil(band * scale));
    // Transparent, so that text of every colour leaves its mark in the alpha channel.
    wxImage clear(pixelsWide, pixelsHigh);
    clear.InitAlpha();
    std::memset(clear.GetAlpha(), 0, size_t(pixelsWide) * size_t(pixelsHigh));
    wxBitmap drawn(clear, 32);
    {
        wxMemoryDC memory(drawn);
        wxGCDC dc(memory);
        UseAntialiasedText(dc);
        UsePrintedTextShapes(dc);
        wxAffineMatrix2D matrix;
        matrix.Scale(scale, scale);
        matrix.Translate(0, -limit);
        dc.SetTransformMatrix(matrix);
        Draw(buffer, dc, width, height);
    }
    const wxImage ink = drawn.ConvertToImage();
    if (!ink.HasAlpha())
        return false;
    const unsigned char* alpha = ink.GetAlpha();
    const size_t count = size_t(ink.GetWidth()) * size_t(ink.GetHeight());
    return std::any_of(alpha, alpha + count, [](unsigned char a) { return a >= 128; });
}

} // namespace slx
