// "Movie": a dark film poster: black with grain and a warm light from above, tall capitals
// at the foot of the cover over a gold rule, the tracks in small capitals below like a
// poster's credits.
#include "resources/themes/CPictureCanvas.h"
#include "resources/themes/ShippedThemes.h"

#include "app/core/Enumerations.h"

namespace slx::themes {

namespace {

const wxColour kBlack(14, 13, 16);
const wxColour kIvory(242, 236, 222);
const wxColour kGold(201, 161, 82);
const wxColour kGrey(150, 146, 140);
const char* const kDisplayFace = "Bebas Neue";
const char* const kSmallFace = "DejaVu Sans Condensed";

// The painted picture and the texts are laid out apart but share one geometry: the shares of the
// face used in DesignFront leave a gap for the rule that PaintBackground draws. Move one and the
// other has to follow.
class CMovieTheme : public CShippedTheme
{
public:
    wxString GetName() const override { return "Movie"; }

protected:
    wxImage PaintBackground(const CThemeDesigner& designer) override
    {
        CPictureCanvas canvas(designer.GetWidth(), designer.GetHeight(), kBlack);
        const ttm::CRect whole = designer.GetItemRect();
        if (designer.GetKind() == ItemType::Disc) {
            const double middle = whole.width / 2;
            // The light is centred above the middle of the disc: at a width of 120, middle is 60,
            // the centre lies at y 36 and the light fades to black over a radius of 72.
            canvas.FillRadial(whole, middle, middle * 0.6, middle * 1.2,
                              {{0, wxColour(58, 48, 40)}, {1, kBlack}});
            canvas.AddGrain(9, 0x60f1e);
            canvas.Gc().SetPen(canvas.Gc().CreatePen(wxGraphicsPenInfo(kGold).Width(0.5)));
            canvas.Gc().SetBrush(*wxTRANSPARENT_BRUSH);
            // The ring is inset by 3.5 from the edge on both sides, hence the 7 taken off the
            // size. Width serves for both axes, which takes the disc as square.
            canvas.Gc().DrawEllipse(3.5, 3.5, whole.width - 7, whole.width - 7);
            // The disc is finished here; what follows asks for the front face and the spines and
            // is meant for the other kinds.
            return canvas.TakeImage();
        }
        // A warm light falling on the cover from above.
        const ttm::CRect front = designer.GetFront().rect;
        // The centre at a quarter of the height plus a radius of three quarters makes the light
        // reach plain black just at the foot. On a front 120 high that is 30 + 90 = 120.
        canvas.FillRadial(front, front.x + front.width / 2, front.y + front.height * 0.25,
                          front.height * 0.75,
                          {{0, wxColour(74, 60, 48)}, {0.55, wxColour(30, 26, 26)}, {1, kBlack}});
        canvas.AddGrain(10, 0x60f1e);
        canvas.AddVignette(0.35, 0.4);
        if (designer.GetKind() != ItemType::JewelCaseBack) {
            // The rule has to stay between the title, which ends at 0.49 + 0.335 = 0.825 of the
            // height, and the tracks, which start at 0.86.
            const double rule = front.y + front.height * 0.835;
            canvas.Line(front.x + front.width * 0.3, rule, front.x + front.width * 0.7, rule, 0.35,
                        kGold);
        }
        // A margin of 12% on both sides leaves a strip of 76% of the spine's width, about 10.6 on
        // a spine 14 wide.
        for (const CFace& spine : designer.GetSpines())
            canvas.FillRect(Inset(spine.rect, spine.rect.width * 0.12, 0), wxColour(26, 24, 26));
        return canvas.TakeImage();
    }

    void DesignFront(CThemeDesigner& designer, const CFace& front) override
    {
        // Type sizes are chosen for a cover 120 wide and follow its width, so a booklet 110 wide
        // gets a title of 42 * 110 / 120 = 38.5 points.
        const double scale = front.rect.width / 120;
        const ttm::CRect face = front.rect;
        designer.AddText("$subtitle", small(9 * scale, kGold), Part(face, 0.1, 0.43, 0.8, 0.06),
                         front.region);
        designer.AddText("$title", display(42 * scale), Part(face, 0.06, 0.49, 0.88, 0.335),
                         front.region);
        // The wide literal carries the middle dot as a character of its own, so it doesn't depend
        // on the encoding used to convert narrow strings.
        designer.AddText(L"$items( \u00b7 )",
                         small(5 * scale, kGrey).Aligned(wxTEXT_ALIGNMENT_CENTRE),
                         Part(face, 0.1, 0.86, 0.8, 0.11), front.region);
    }

    void DesignBack(CThemeDesigner& designer, const CFace& back, bool withTitle) override
    {
        const ttm::CRect area = Inset(back.rect, back.rect.width * 0.1, back.rect.height * 0.08);
        double listTop = 0.02;
        if (withTitle) {
            // Tall backs get larger type: a height of 183 gives 40 points and a subtitle of 8.8, a
            // height of 118 gives 30 and 6.6.
            const double points = back.rect.height > 150 ? 40 : 30;
            designer.AddText("$title", display(points).Aligned(wxTEXT_ALIGNMENT_LEFT),
                             Part(area, 0, 0, 1, 0.2), back.region);
            designer.AddText("$subtitle",
                             small(points * 0.22, kGold).Aligned(wxTEXT_ALIGNMENT_LEFT),
                             Part(area, 0, 0.2, 1, 0.07), back.region);
            // The subtitle ends at 0.27 of the area, so the list starts after a gap of 0.05. The
            // list's height is 1 - listTop, which keeps its foot on the area's edge in both cases.
            listTop = 0.32;
        }
        CTrackListStyle list;
        list.text = {kSmallFace, 8, false, false, false, kIvory};
        list.figures = list.text.Coloured(kGold);
        list.total = list.figures;
        designer.AddTrackList(list, Part(area, 0, listTop, 1, 1 - listTop), back.region);
    }

    void DesignSpine(CThemeDesigner& designer, const CFace& spine) override
    {
        // A spine 14 wide takes 22 points, one 6.5 wide takes 13.
        const double points = spine.rect.width > 8 ? 22 : 13;
        AddSpineTitles(designer, spine, Inset(spine.rect, 0, 7), display(points),
                       small(points * 0.3, kGold));
    }

    void DesignDisc(CThemeDesigner& designer) override
    {
        // The boxes are fixed distances from the centre and don't scale. With middle at 60 the
        // title and subtitle fill y 12 to 38 and the tracks 85 to 101, which leaves the part
        // around the hole free.
        const double middle = designer.GetWidth() / 2;
        designer.AddText("$title", display(28), ttm::CRect(middle - 32, middle - 48, 64, 22),
                         wxString());
        designer.AddText("$subtitle", small(8, kGold),
                         ttm::CRect(middle - 30, middle - 26.5, 60, 4.5), wxString());
        designer.AddText(L"$items( \u00b7 )", small(5.5, kGrey),
                         ttm::CRect(middle - 34, middle + 25, 68, 16), wxString());
    }

private:
    static CTextStyle display(double points)
    {
        return {kDisplayFace, points, true, false, true, kIvory};
    }
    static CTextStyle small(double points, const wxColour& colour)
    {
        return {kSmallFace, points, false, false, true, colour};
    }
};

} // namespace

std::unique_ptr<CShippedTheme> MakeMovieTheme()
{
    return std::make_unique<CMovieTheme>();
}

} // namespace slx::themes
