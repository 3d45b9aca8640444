// "Holographic": an iridescent foil: pastel colours that shift in soft waves across the item
// with a sheen of light, thin dark type set in the middle.
#include "resources/themes/CPictureCanvas.h"
#include "resources/themes/ShippedThemes.h"

#include "app/core/Enumerations.h"

#include <cmath>

namespace slx::themes {

namespace {

// Computes a pastel foil pixel by pixel and sets dark type over it. PaintBackground asks foilAt
// for the colour of each pixel of a small image, stretches that image over the canvas, then adds
// the sheen, the paler spines, the ring on discs and the grain. The Design methods only place
// texts and the track list, in styles made by light() for titles and caps() for the small bold
// capitals. Because the foil is pale everywhere, the text boxes need not follow its pattern; on
// discs they do have to clear the ring around the middle.
const wxColour kInk(52, 38, 84);
const wxColour kSoft(80, 62, 116);
const char* const kLightFace = "DejaVu Sans Light";
const char* const kFace = "DejaVu Sans";

/// The foil's colours, round the colour wheel and back to the first.
const wxColour kFoil[] = {wxColour(255, 190, 222), wxColour(214, 192, 255), wxColour(176, 222, 255),
                          wxColour(184, 248, 224), wxColour(248, 244, 186), wxColour(255, 212, 188),
                          wxColour(255, 190, 222)};

wxColour foilAt(double t)
{
    // One less than the number of colours, since a step lies between two neighbours: seven entries
    // give six steps.
    constexpr int kSteps = sizeof(kFoil) / sizeof(kFoil[0]) - 1;
    // Keeps only the fraction, so the colours repeat and negative values work: -0.25 becomes 0.75.
    // The repeated first colour in the table hides the seam.
    t -= std::floor(t);
    // Rounding can bring a tiny negative value up to exactly 1; the limit keeps index + 1 inside
    // the table. For 0.25 the product is 1.5, which gives index 1 and a blend halfway to the next
    // colour.
    const int index = std::min(kSteps - 1, static_cast<int>(t * kSteps));
    return Mix(kFoil[index], kFoil[index + 1], t * kSteps - index);
}

class CHolographicTheme : public CShippedTheme
{
public:
    wxString GetName() const override { return "Holographic"; }

protected:
    wxImage PaintBackground(const CThemeDesigner& designer) override
    {
        const double width = designer.GetWidth();
        const double height = designer.GetHeight();
        // The foil changes slowly: a low resolution scales up without steps.
        wxImage foil(static_cast<int>(width * 2), static_cast<int>(height * 2));
        for (int py = 0; py < foil.GetHeight(); ++py) {
            for (int px = 0; px < foil.GetWidth(); ++px) {
                // The foil has two pixels to a millimetre, so halving gives millimetres and the
                // waves keep their size on items of any size.
                const double x = px / 2.0;
                const double y = py / 2.0;
                // The first term runs through all the colours once per 140 mm of x + y, giving
                // diagonal bands. The sines bend them by at most 0.3 of a round and can push the
                // value below 0, which foilAt wraps.
                const double t = (x + y) / 140 + 0.18 * std::sin(x / 17 + std::sin(y / 23) * 2)
                    + 0.12 * std::sin(y / 11 - x / 29);
                const wxColour colour = foilAt(t);
                foil.SetRGB(px, py, colour.Red(), colour.Green(), colour.Blue());
            }
        }
        CPictureCanvas canvas(width, height);
        wxGraphicsContext& gc = canvas.Gc();
        // Stretching to the full size also makes up for the fraction of a pixel cut off when the
        // foil's size was made whole.
        gc.DrawBitmap(gc.CreateBitmapFromImage(foil), 0, 0, width, height);
        // A sheen of light across the item.
        canvas.FillLinear(designer.GetItemRect(), 0, height, width * 0.7, 0,
                          {{0, wxColour(255, 255, 255, 0)},
                           {0.45, wxColour(255, 255, 255, 0)},
                           {0.55, wxColour(255, 255, 255, 110)},
                           {0.65, wxColour(255, 255, 255, 0)},
                           {1, wxColour(255, 255, 255, 0)}});
        // Translucent white pales the foil behind the spine titles but lets its colours through.
        for (const CFace& spine : designer.GetSpines())
            canvas.FillRect(spine.rect, wxColour(255, 255, 255, 90));
        if (designer.GetKind() == ItemType::Disc) {
            const double middle = width / 2;
            // Keeps the ellipse an outline; a filled one would hide the foil inside it.
            gc.SetBrush(*wxTRANSPARENT_BRUSH);
            gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(WithAlpha(kInk, 120)).Width(0.3)));
            gc.DrawEllipse(middle - 24, middle - 24, 48, 48);
        }
        canvas.AddGrain(2, 0x4010);
        return canvas.TakeImage();
    }

    void DesignFront(CThemeDesigner& designer, const CFace& front) override
    {
        const double scale = front.rect.width / 120;
        const ttm::CRect face = front.rect;
        // The subtitle stands above the title here: its box ends at 0.40 of the height and the
        // title's starts at 0.41.
        designer.AddText("$subtitle", caps(8 * scale), Part(face, 0.1, 0.33, 0.8, 0.07),
                         front.region);
        designer.AddText("$title", light(30 * scale), Part(face, 0.06, 0.41, 0.88, 0.4),
                         front.region);
    }

    void DesignBack(CThemeDesigner& designer, const CFace& back, bool withTitle) override
    {
        const ttm::CRect area = Inset(back.rect, back.rect.width * 0.12, back.rect.height * 0.1);
        double listTop = 0;
        if (withTitle) {
            const double points = back.rect.height > 150 ? 24 : 18;
            designer.AddText("$title", light(points), Part(area, 0, 0, 1, 0.17), back.region);
            designer.AddText("$subtitle", caps(points * 0.3), Part(area, 0, 0.17, 1, 0.06),
                             back.region);
            // Leaves a gap below the subtitle, which ends at 0.23 of the area; the list then gets
            // the remaining 0.71.
            listTop = 0.29;
        }
        CTrackListStyle list;
        // Names the left alignment because the default, which light() and caps() rely on, is
        // centred.
        list.text = {kFace, 8, false, false, false, kInk, wxTEXT_ALIGNMENT_LEFT};
        list.figures = list.text.Coloured(kSoft);
        list.total = list.figures;
        // Applies to the total's copy only, so the figures in the rows stay regular.
        list.total->bold = true;
        designer.AddTrackList(list, Part(area, 0, listTop, 1, 1 - listTop), back.region);
    }

    void DesignSpine(CThemeDesigner& designer, const CFace& spine) override
    {
        // Narrow spines get smaller type: above 8 mm the title has 12 points and the subtitle 6.6,
        // otherwise 8 and 4.4.
        const double points = spine.rect.width > 8 ? 12 : 8;
        AddSpineTitles(designer, spine, Inset(spine.rect, 0, 7), light(points),
                       caps(points * 0.55));
    }

    void DesignDisc(CThemeDesigner& designer) override
    {
        const double middle = designer.GetWidth() / 2;
        designer.AddText("$subtitle", caps(7), ttm::CRect(middle - 30, middle - 50, 60, 5),
                         wxString());
        designer.AddText("$title", light(20), ttm::CRect(middle - 36, middle - 44, 72, 18),
                         wxString());
        // The box starts 28 mm below the centre, outside the ring of radius 24 mm. The wide
        // literal keeps the middle dot intact whatever the narrow character set.
        designer.AddText(L"$items( \u00b7 )", caps(5).Coloured(kSoft),
                         ttm::CRect(middle - 34, middle + 28, 68, 14), wxString());
    }

private:
    static CTextStyle light(double points)
    {
        return {kLightFace, points, false, false, false, kInk};
    }
    static CTextStyle caps(double points) { return {kFace, points, true, false, true, kSoft}; }
};

} // namespace

std::unique_ptr<CShippedTheme> MakeHolographicTheme()
{
    // The class is local to its source file, so other code gets it only through this function and
    // owns the result.
    return std::make_unique<CHolographicTheme>();
}

} // namespace slx::themes
