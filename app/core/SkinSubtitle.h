// The product's subtitle ("Covers, inlays and disc labels") in the current language, drawn on
// the skin's title pictures, which leave room for it below the product's name.
#pragma once

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/string.h>

class wxDC;

namespace slx {

/// The subtitle in the current language.
wxString SkinSubtitle();
/// The subtitle's font (Liberation Sans) with letters `pixelHeight` pixels high: the largest
/// whole point size whose character height fits, as the toolkit's pixel sizes are. Found once
/// for each height: the toolkit's own search measures one size after another.
const wxFont& SkinSubtitleFont(int pixelHeight);
/// Draws the subtitle on `dc`, whose origin is the top left corner of the skin picture
/// `picture` ("title_fixed.png", "PopupTitle.png", "Splash.png"), where that picture leaves
/// room for it; a text longer than the picture runs on to its right. Other pictures get
/// nothing.
void DrawSkinSubtitle(wxDC& dc, const wxString& picture);
/// A copy of `bitmap`, the skin picture `picture`, with the subtitle drawn on it (cut at its
/// right edge); an invalid bitmap stays invalid.
wxBitmap WithSkinSubtitle(const wxBitmap& bitmap, const wxString& picture);

} // namespace slx
