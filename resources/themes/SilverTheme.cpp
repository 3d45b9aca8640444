// "Silver": light brushed metal, a dark blue band along the foot of every cover and on the
// spines, bold sans-serif type.
#include "resources/themes/CPictureCanvas.h"
#include "resources/themes/ShippedThemes.h"

#include "app/core/Enumerations.h"

namespace slx::themes {

namespace {

const wxColour kNavy(34, 44, 74);
const wxColour kSteel(72, 80, 100);
const wxColour kLight(236, 238, 243);

// The type colours depend on what PaintBackground puts beneath them: navy on the metal, light on
// the navy bands and spines. Moving a band without its text would leave light type on light metal.
class CSilverTheme : public CShippedTheme
{
public:
    wxString GetName() const override { return "Silver"; }

protected:
    wxImage PaintBackground(const CThemeDesigner& designer) override
    {
        CPictureCanvas canvas(designer.GetWidth(), designer.GetHeight());
        const ttm::CRect whole = designer.GetItemRect();
        // The gradient runs from corner to corner and is brightest near the middle. It must cover
        // the whole item, as the canvas was made without a paper colour.
        canvas.FillLinear(whole, 0, 0, whole.width, whole.height,
                          {{0, wxColour(214, 218, 226)},
                           {0.45, wxColour(244, 245, 248)},
                           {0.55, wxColour(236, 238, 242)},
                           {1, wxColour(190, 196, 208)}});
        if (designer.GetKind() == ItemType::Disc) {
            const double middle = designer.GetWidth() / 2;
            // The band is there to carry the disc's subtitle: with middle at 60 it covers y 84 to
            // 98, and the light text in DesignDisc lies within it at 87.5 to 95.5.
            canvas.FillRect(ttm::CRect(0, middle + 24, whole.width, 14), kNavy);
        } else if (designer.GetKind() != ItemType::JewelCaseBack) {
            const ttm::CRect front = designer.GetFront().rect;
            // The front's subtitle, at 0.855 to 0.955 of the height, falls inside this band.
            canvas.FillRect(Part(front, 0, 0.8, 1, 0.2), kNavy);
            // A thin line just above the band: it ends at 0.792, so 0.008 of bare metal shows
            // between the two. On a cover 120 high it covers 94.56 to 95.04 and the band starts at
            // 96.
            canvas.FillRect(Part(front, 0, 0.8 - 0.012, 1, 0.004), kSteel);
        }
        for (const CFace& spine : designer.GetSpines())
            canvas.FillRect(spine.rect, kNavy);
        // The streaks come last, over the navy areas as well as the metal.
        canvas.AddStreaks(7, 0x5117e4);
        return canvas.TakeImage();
    }

    void DesignFront(CThemeDesigner& designer, const CFace& front) override
    {
        // Sizes are meant for a cover 120 wide; one 110 wide gets a title of about 23.8 points.
        const double scale = front.rect.width / 120;
        designer.AddText("$title", title().With(26 * scale),
                         Part(front.rect, 0.08, 0.22, 0.84, 0.36), front.region);
        designer.AddText("$subtitle", subtitle().With(13 * scale),
                         Part(front.rect, 0.08, 0.855, 0.84, 0.1), front.region);
    }

    void DesignBack(CThemeDesigner& designer, const CFace& back, bool withTitle) override
    {
        const ttm::CRect area = Inset(back.rect, back.rect.width * 0.09, back.rect.height * 0.07);
        double listTop = 0;
        if (withTitle) {
            // A back 183 high gets 20 points with a subtitle of 11, one 118 high 15 with 8.25.
            const double points = back.rect.height > 150 ? 20 : 15;
            designer.AddText("$title", title().With(points).Aligned(wxTEXT_ALIGNMENT_LEFT),
                             Part(area, 0, 0, 1, 0.16), back.region);
            // The subtitle is light by default, for the navy band. The back has no band beneath
            // it, so steel is needed to make it readable here.
            designer.AddText(
                "$subtitle",
                subtitle().Coloured(kSteel).With(points * 0.55).Aligned(wxTEXT_ALIGNMENT_LEFT),
                Part(area, 0, 0.16, 1, 0.08), back.region);
            listTop = 0.3;
        }
        CTrackListStyle list;
        list.text = {"Liberation Sans", 8.5, false, false, false, kNavy};
        list.figures = list.text.Coloured(kSteel);
        list.header = CTextStyle{"Liberation Sans", 7, true, false, true, kSteel};
        // total has to be given a style before its bold flag can be set through the pointer
        // syntax. It is a copy, so figures stays regular.
        list.total = list.figures.Coloured(kNavy);
        list.total->bold = true;
        designer.AddTrackList(list, Part(area, 0, listTop, 1, 1 - listTop), back.region);
    }

    void DesignSpine(CThemeDesigner& designer, const CFace& spine) override
    {
        const double points = spine.rect.width > 8 ? 11 : 7;
        // Made from title() so that both texts on the spine have the same face, size and light
        // colour and differ in weight alone. The local name hides the method subtitle() in this
        // scope.
        CTextStyle subtitle = title().Coloured(kLight).With(points);
        subtitle.bold = false;
        AddSpineTitles(designer, spine, Inset(spine.rect, 0, 6),
                       title().Coloured(kLight).With(points), subtitle);
    }

    void DesignDisc(CThemeDesigner& designer) override
    {
        const double middle = designer.GetWidth() / 2;
        designer.AddText("$title", title().With(20), ttm::CRect(middle - 36, middle - 44, 72, 20),
                         wxString());
        designer.AddText("$subtitle", subtitle().With(11),
                         ttm::CRect(middle - 40, middle + 27.5, 80, 8), wxString());
    }

private:
    // The 26 points here and the 13 below are starting values; every use in this class sets its
    // own size through With().
    static CTextStyle title() { return {"Liberation Sans", 26, true, false, false, kNavy}; }
    static CTextStyle subtitle() { return {"Liberation Sans", 13, false, false, false, kLight}; }
};

} // namespace

std::unique_ptr<CShippedTheme> MakeSilverTheme()
{
    return std::make_unique<CSilverTheme>();
}

} // namespace slx::themes
