#include "app/core/SkinSubtitle.h"

#include "app/core/LocalText.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/font.h>

#include <map>

namespace slx {

namespace {

/// Where a picture leaves room for the subtitle: the left end and the baseline of the text,
/// and the height of its letters, in pixels (scripts/resources/make-skin-pictures.sh and
/// make-splash.sh draw the pictures around these places).
struct Place
{
    const char* picture;
    int x;
    int baseline;
    int pixelHeight;
};

constexpr Place kPlaces[] = {
    {"title_fixed.png", 71, 50, 12},
    {"PopupTitle.png", 71, 42, 12},
    {"Splash.png", 30, 165, 18},
};

/// The subtitle's colour: the skin's light blue.
const wxColour kColour(0xa8, 0xda, 0xdc);

const Place* placeOf(const wxString& picture)
{
    for (const Place& place : kPlaces) {
        if (picture == place.picture)
            return &place;
    }
    return nullptr;
}

/// The subtitle's font at a letter height. The toolkit finds the point size for a pixel height
/// by measuring one size after another, a few milliseconds each time: each height is found
/// once, not at every paint of a header.
const wxFont& fontOfHeight(int pixelHeight)
{
    // Never destroyed: no font is freed after the toolkit has shut down.
    static auto* const fonts = new std::map<int, wxFont>;
    auto found = fonts->find(pixelHeight);
    if (found == fonts->end()) {
        const wxFont font(wxFontInfo(wxSize(0, pixelHeight))
                              .Family(wxFONTFAMILY_SWISS)
                              .FaceName("Liberation Sans"));
        found = fonts->emplace(pixelHeight, font).first;
    }
    return found->second;
}

} // namespace

wxString SkinSubtitle()
{
    return LocalText("slx.CSkinManager.Subtitle", "Covers, inlays and disc labels");
}

void DrawSkinSubtitle(wxDC& dc, const wxString& picture)
{
    const Place* place = placeOf(picture);
    if (!place)
        return;
    const wxString text = SkinSubtitle();
    dc.SetFont(fontOfHeight(place->pixelHeight));
    dc.SetTextForeground(kColour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxCoord width = 0;
    wxCoord height = 0;
    wxCoord descent = 0;
    dc.GetTextExtent(text, &width, &height, &descent);
    // DrawText places the top of the text's box; the picture gives its baseline.
    dc.DrawText(text, place->x, place->baseline - (height - descent));
}

wxBitmap WithSkinSubtitle(const wxBitmap& bitmap, const wxString& picture)
{
    if (!bitmap.IsOk())
        return bitmap;
    wxBitmap copy(bitmap.ConvertToImage());
    {
        wxMemoryDC dc(copy);
        DrawSkinSubtitle(dc, picture);
    }
    return copy;
}

} // namespace slx
