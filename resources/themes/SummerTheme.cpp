// "Summer": a sunset over the sea painted like a photograph: a sky from deep blue to gold,
// the sun on the horizon of the cover with its path of light on the water, white rounded
// type, the tracks on a shaded panel.
#include "resources/themes/CPictureCanvas.h"
#include "resources/themes/ShippedThemes.h"

#include "app/core/Enumerations.h"

#include <cmath>

namespace slx::themes {

namespace {

const wxColour kWhite(255, 255, 255);
const wxColour kSand(255, 222, 170);
const char* const kFace = "Comfortaa";
/// The horizon, as a share of the item's height.
constexpr double kHorizon = 0.64;

// The background is built in layers from back to front: sky and sea, glow, sun, ripples, then the
// shaded panels and the grain. The text methods rely on those panels, since the type is white or
// sand throughout.
class CSummerTheme : public CShippedTheme
{
public:
    wxString GetName() const override { return "Summer"; }

protected:
    wxImage PaintBackground(const CThemeDesigner& designer) override
    {
        const double width = designer.GetWidth();
        const double height = designer.GetHeight();
        const bool disc = designer.GetKind() == ItemType::Disc;
        CPictureCanvas canvas(width, height);
        const ttm::CRect whole = designer.GetItemRect();
        const double horizon = height * kHorizon;
        // The sky ends and the sea begins at the same horizon, so the two fills cover the whole
        // item between them; the canvas was given no paper colour. On an item 183 high they meet
        // at about 117.
        canvas.FillLinear(ttm::CRect(0, 0, width, horizon), 0, 0, 0, horizon,
                          {{0, wxColour(24, 34, 84)},
                           {0.38, wxColour(86, 56, 130)},
                           {0.7, wxColour(212, 100, 112)},
                           {0.9, wxColour(246, 164, 104)},
                           {1, wxColour(255, 212, 138)}});
        canvas.FillLinear(
            ttm::CRect(0, horizon, width, height - horizon), 0, horizon, 0, height,
            {{0, wxColour(150, 96, 120)}, {0.25, wxColour(66, 52, 98)}, {1, wxColour(16, 22, 52)}});
        // The sun sits on the horizon of the cover: a glow, then its disc, above the water.
        const ttm::CRect front = disc ? whole : designer.GetFront().rect;
        const double sunX = front.x + front.width * (disc ? 0.5 : 0.62);
        // The shorter side sets the size, so a tall booklet doesn't get an oversized sun. On a
        // cover of 120 by 120 the radius is 10.2 and the glow reaches 51.
        const double sunRadius = std::min(front.width, front.height) * 0.085;
        // The last colour is fully transparent, so the glow melts into the sky without an edge.
        // The rectangle stops at the horizon and keeps it off the water.
        canvas.FillRadial(ttm::CRect(0, 0, width, horizon), sunX, horizon, sunRadius * 5,
                          {{0, wxColour(255, 226, 160, 190)},
                           {0.3, wxColour(255, 190, 130, 80)},
                           {1, wxColour(255, 170, 120, 0)}});
        wxGraphicsContext& gc = canvas.Gc();
        // The sun's centre lies 0.35 of its radius below the horizon, and the clip cuts off what
        // would show on the water. It must be reset before the ripples, which lie wholly outside
        // it.
        gc.Clip(0, 0, width, horizon);
        canvas.FillCircle(sunX, horizon + sunRadius * 0.35, sunRadius, wxColour(255, 238, 196));
        gc.ResetClip();
        // Ripples: thin light strokes, denser and brighter under the sun.
        CRandom random(0x5a11);
        for (int i = 0; i < 900; ++i) {
            // Depth is 0 at the horizon and 1 at the foot. The power pulls the values towards 0,
            // 0.5 becoming about 0.33, so the ripples crowd together in the distance.
            const double depth = std::pow(random.Uniform(), 1.6);
            // The 0.4 keeps even the nearest strokes below the horizon, as they are 0.25 thick
            // there.
            const double y = horizon + 0.4 + depth * (height - horizon);
            // A little over half the ripples form the path of light; the rest are scattered over
            // the full width.
            const bool path = random.Uniform() < 0.55;
            // The path widens towards the viewer, from 1.2 sun radii on either side at the horizon
            // to 4.2 at the foot.
            const double spread = path ? sunRadius * (1.2 + 3 * depth) : width;
            const double x =
                path ? sunX + random.Between(-spread, spread) : random.Between(0, width);
            // Strokes grow longer as they come nearer: 0.8 to 3.5 at the horizon, three times that
            // at the foot.
            const double length = random.Between(0.8, 3.5) * (1 + 2 * depth);
            // Near strokes are fainter: the path's alpha falls from 150 to 45 and the other
            // ripples' from 45 to 13.
            const int alpha = static_cast<int>((path ? 150 : 45) * (1 - 0.7 * depth));
            canvas.Line(x - length / 2, y, x + length / 2, y, 0.25 + 0.35 * depth,
                        path ? wxColour(255, 214, 150, alpha) : wxColour(220, 200, 230, alpha));
        }
        // Shaded panels under the tracks and along the spines, dark enough for white type
        // where they cross the bright horizon.
        if (const std::optional<CFace> back = designer.GetBack()) {
            // DesignBack insets its text by 0.11 and 0.1, more than the 0.06 here, so the type
            // keeps a margin inside the panel.
            const ttm::CRect panel =
                Inset(back->rect, back->rect.width * 0.06, back->rect.height * 0.06);
            // Without this the panel would be outlined with whatever pen was set last.
            gc.SetPen(*wxTRANSPARENT_PEN);
            gc.SetBrush(wxBrush(wxColour(10, 12, 36, 165)));
            gc.DrawRoundedRectangle(panel.x, panel.y, panel.width, panel.height, 3);
        }
        for (const CFace& spine : designer.GetSpines())
            canvas.FillRect(spine.rect, wxColour(10, 12, 36, 160));
        canvas.AddGrain(4, 0x5a11, false);
        return canvas.TakeImage();
    }

    void DesignFront(CThemeDesigner& designer, const CFace& front) override
    {
        const double scale = front.rect.width / 120;
        const ttm::CRect face = front.rect;
        // Subtitle and title fill the cover from 0.07 to 0.44 of its height, in the sky and well
        // above the horizon at 0.64.
        designer.AddText("$subtitle", type(10 * scale, false).Coloured(kSand),
                         Part(face, 0.08, 0.07, 0.84, 0.07), front.region);
        designer.AddText("$title", type(26 * scale, true), Part(face, 0.08, 0.14, 0.84, 0.3),
                         front.region);
    }

    void DesignBack(CThemeDesigner& designer, const CFace& back, bool withTitle) override
    {
        const ttm::CRect area = Inset(back.rect, back.rect.width * 0.11, back.rect.height * 0.1);
        double listTop = 0;
        if (withTitle) {
            const double points = back.rect.height > 150 ? 20 : 15;
            designer.AddText(
                "$subtitle",
                type(points * 0.5, false).Coloured(kSand).Aligned(wxTEXT_ALIGNMENT_LEFT),
                Part(area, 0, 0, 1, 0.07), back.region);
            // Unlike on most faces of the other themes, the title comes second: it starts where
            // the subtitle ends, at 0.07, and ends at 0.24, leaving a gap before the list at 0.3.
            designer.AddText("$title", type(points, true).Aligned(wxTEXT_ALIGNMENT_LEFT),
                             Part(area, 0, 0.07, 1, 0.17), back.region);
            listTop = 0.3;
        }
        CTrackListStyle list;
        list.text = type(8, false);
        list.figures = list.text.Coloured(kSand);
        // The total gets a style of its own, copied from figures, so the bold set next doesn't
        // reach the figures.
        list.total = list.figures;
        list.total->bold = true;
        designer.AddTrackList(list, Part(area, 0, listTop, 1, 1 - listTop), back.region);
    }

    void DesignSpine(CThemeDesigner& designer, const CFace& spine) override
    {
        // The second text is 0.8 of the title: 8.8 points beside 11, or 5.6 beside 7 on spines up
        // to 8 wide.
        const double points = spine.rect.width > 8 ? 11 : 7;
        AddSpineTitles(designer, spine, Inset(spine.rect, 0, 7), type(points, true),
                       type(points * 0.8, false).Coloured(kSand));
    }

    void DesignDisc(CThemeDesigner& designer) override
    {
        // Both texts go above the hole: with middle at 60 the subtitle takes y 9 to 15 and the
        // title 15 to 32.
        const double middle = designer.GetWidth() / 2;
        designer.AddText("$subtitle", type(8, false).Coloured(kSand),
                         ttm::CRect(middle - 30, middle - 51, 60, 6), wxString());
        designer.AddText("$title", type(18, true), ttm::CRect(middle - 36, middle - 45, 72, 17),
                         wxString());
    }

private:
    static CTextStyle type(double points, bool bold)
    {
        return {kFace, points, bold, false, false, kWhite};
    }
};

} // namespace

std::unique_ptr<CShippedTheme> MakeSummerTheme()
{
    return std::make_unique<CSummerTheme>();
}

} // namespace slx::themes
