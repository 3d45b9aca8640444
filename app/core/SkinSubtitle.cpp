#include "app/core/SkinSubtitle.h"

#include "app/core/LocalText.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/font.h>

#include <algorithm>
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

} // namespace

const wxFont& SkinSubtitleFont(int pixelHeight)
{
    // Never destroyed: no font is freed after the toolkit has shut down.
    static auto* const fonts = new std::map<int, wxFont>;
    auto found = fonts->find(pixelHeight);
    if (found != fonts->end())
        return found->second;
    wxFont font(wxFontInfo().Family(wxFONTFAMILY_SWISS).FaceName("Liberation Sans"));
    // The toolkit's pixel size is the largest whole point size whose character height fits,
    // found by halving and doubling from the font's size; each size measured costs a font
    // set of its own. Starting where the screen's resolution and the usual height of a line
    // (about 1.15 em) put it, two measurements mostly do.
    wxScreenDC dc;
    const auto fits = [&](int points) {
        font.SetPointSize(points);
        dc.SetFont(font);
        return dc.GetCharHeight() <= pixelHeight;
    };
    const int resolution = std::max(1, dc.GetPPI().y);
    int points = std::max(1, pixelHeight * 72 * 100 / (resolution * 115));
    if (fits(points)) {
        while (fits(points + 1))
            ++points;
    } else {
        do
            --points;
        while (points > 1 && !fits(points));
    }
    font.SetPointSize(std::max(1, points));
    return fonts->emplace(pixelHeight, font).first->second;
}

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
    dc.SetFont(SkinSubtitleFont(place->pixelHeight));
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
