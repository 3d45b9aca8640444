// The product's subtitle ("Covers, inlays and disc labels") in the current language, drawn on
// the skin's title pictures, which leave room for it below the product's name.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

class wxDC;

namespace slx {

/// The subtitle in the current language.
wxString SkinSubtitle();
/// Draws the subtitle on `dc`, whose origin is the top left corner of the skin picture
/// `picture` ("title_fixed.png", "PopupTitle.png", "Splash.png"), where that picture leaves
/// room for it; a text longer than the picture runs on to its right. Other pictures get
/// nothing.
void DrawSkinSubtitle(wxDC& dc, const wxString& picture);
/// A copy of `bitmap`, the skin picture `picture`, with the subtitle drawn on it (cut at its
/// right edge); an invalid bitmap stays invalid.
wxBitmap WithSkinSubtitle(const wxBitmap& bitmap, const wxString& picture);

} // namespace slx
