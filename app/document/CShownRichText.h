// A rich text of the model as it is laid out and drawn: the buffer itself or, while runs of
// it are set in capitals, a copy that holds them spelled out in capitals.
#pragma once

#include <wx/gdicmn.h>

#include <memory>

class wxDC;
class wxRichTextBuffer;

namespace slx {

class CShownRichText
{
public:
    CShownRichText();
    ~CShownRichText();

    /// Lays `buffer` out as LayoutRichText does (it is not dirty afterwards) and, when runs
    /// of it are set in capitals, a fresh copy with them spelled out (SpellOutCapitals).
    /// Text is measured by its printed shapes (CPrintedTextShapes), so the layout comes out
    /// alike on every context, screen or print, at any scale. Returns the laid-out size in
    /// pixels of what Draw draws.
    wxSize Layout(wxRichTextBuffer& buffer, wxDC& dc, int width, int height);
    /// Whether `buffer` is to be laid out again before it is drawn in a box of `width` x
    /// `height` pixels: it changed since the last Layout, or that one had another box.
    bool NeedsLayout(const wxRichTextBuffer& buffer, int width, int height) const;
    /// Draws what the last Layout of `buffer` laid out, as DrawRichText does.
    void Draw(wxRichTextBuffer& buffer, wxDC& dc, int width, int height) const;
    /// Whether what the last Layout of `buffer` laid out `width` pixels wide and `height`
    /// pixels high leaves ink lower than `limit` pixels below the top of its box when drawn
    /// `scale` times its layout size (a printer's resolution). Its box may reach lower than
    /// its ink (line spacing, the room of a font's descenders, empty lines), and glyphs may
    /// reach below their lines: only what is drawn counts, in any colour, as a pixel covered
    /// at least half.
    bool InksBelow(wxRichTextBuffer& buffer, int width, int height, double limit,
                   double scale) const;

private:
    /// Null while the buffer is drawn itself.
    std::unique_ptr<wxRichTextBuffer> m_spelledOut;
    /// The box of the last Layout; none before the first.
    wxSize m_box = wxDefaultSize;
};

} // namespace slx
