// One-line text with inline pictures ("img[name]") and font weight switches ("font[BOLD]").
#pragma once

#include <wx/string.h>

class wxDC;

namespace slx {

class CSkinManager;

/// Draws `text` from (x, y), switching the context's font to the weight named in each
/// "font[BOLD]", "font[NORMAL]" or "font[LIGHT]"; other words switch nothing. Returns the
/// width drawn.
int DrawFontMarkupText(const wxString& text, int x, int y, wxDC& dc);

/// Draws `text` from x = 2 with its font markup, putting the skin picture named by each
/// "img[name]" in its place, centred on the text's height; unknown pictures are left out.
void DrawMarkupText(const wxString& text, wxDC& dc, int y, CSkinManager& skin);

/// As above, with the program's skin.
void DrawMarkupText(const wxString& text, wxDC& dc, int y);

} // namespace slx
