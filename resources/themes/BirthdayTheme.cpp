// "Birthday": festive: a deep violet night full of confetti and streamers in bright colours,
// thinner where the texts stand, a golden script title.
#include "resources/themes/CPictureCanvas.h"
#include "resources/themes/ShippedThemes.h"

#include "app/core/Enumerations.h"

#include <cmath>

namespace slx::themes {

namespace {

const wxColour kNight(38, 22, 74);
const wxColour kGold(255, 209, 92);
const wxColour kWhite(255, 255, 255);
// White stands last on purpose: streamers pick with % 5 and so leave it out, while confetti picks
// with % 6 and may be white. A colour added or removed here means changing both divisors.
const wxColour kConfetti[] = {wxColour(255, 92, 160),  wxColour(255, 209, 92),
                              wxColour(86, 214, 230),  wxColour(255, 140, 66),
                              wxColour(160, 230, 110), wxColour(255, 255, 255)};
const char* const kScriptFace = "Dancing Script";
const char* const kFace = "Comfortaa";

// Build() in the base class has PaintBackground fill the item first and then calls the Design
// methods for the faces that its kind has. The boxes kept free of confetti there and the text
// boxes in the Design methods are separate numbers, so moving a text means moving its free box
// too.
class CBirthdayTheme : public CShippedTheme
{
public:
    wxString GetName() const override { return "Birthday"; }

protected:
    // Paints in layers: a glow over the whole item, streamers, confetti on top of them, and grain
    // at the end. All random choices come from fixed seeds, so the same item size gives the same
    // sequence of shapes.
    wxImage PaintBackground(const CThemeDesigner& designer) override
    {
        const double width = designer.GetWidth();
        const double height = designer.GetHeight();
        CPictureCanvas canvas(width, height, kNight);
        const ttm::CRect whole = designer.GetItemRect();
        const bool disc = designer.GetKind() == ItemType::Disc;
        const ttm::CRect front = disc ? whole : designer.GetFront().rect;
        // The glow fills the whole item but is centred on the front, at 40% of its height, so on a
        // case wrap it sits off to the right. On a 120 x 120 disc the centre is (60, 48) and the
        // radius 108.
        canvas.FillRadial(whole, front.x + front.width / 2, front.y + front.height * 0.4,
                          std::max(front.width, front.height) * 0.9,
                          {{0, wxColour(106, 48, 140)}, {0.6, wxColour(62, 30, 104)}, {1, kNight}});
        // Where the texts stand there is no confetti, and around them it thins out.
        std::vector<ttm::CRect> empty;
        if (disc) {
            // These enclose the boxes of DesignDisc. At a width of 120 the title area is x 24 to
            // 96, y 10 to 32 around a text box of x 27 to 93, y 12 to 32; the subtitle area is y
            // 85 to 96 around 87 to 94.
            empty.push_back(ttm::CRect(width / 2 - 36, width / 2 - 50, 72, 22));
            empty.push_back(ttm::CRect(width / 2 - 34, width / 2 + 25, 68, 11));
        } else {
            // A jewel case back has no cover title; its front is the same body that GetBack
            // returns, which is handled next. Elsewhere the band from 28% to 78% of the height
            // holds the title and subtitle of DesignFront, which run from 30% to 75%.
            if (designer.GetKind() != ItemType::JewelCaseBack)
                empty.push_back(Part(front, 0.04, 0.28, 0.92, 0.5));
            if (const std::optional<CFace> back = designer.GetBack())
                empty.push_back(
                    Inset(back->rect, back->rect.width * 0.06, back->rect.height * 0.06));
            // DesignSpine starts its texts 7 mm from the ends, so 2 mm of free space remain beyond
            // them while the outer 5 mm may take confetti.
            for (const CFace& spine : designer.GetSpines())
                empty.push_back(Inset(spine.rect, 0, 5));
        }
        // The negative inset grows each free area by 4 mm on all sides, which makes the rim where
        // confetti thins out and streamers may not go.
        std::vector<ttm::CRect> quiet;
        for (const ttm::CRect& rect : empty)
            quiet.push_back(Inset(rect, -4, -4));
        const auto within = [](const std::vector<ttm::CRect>& rects, double x, double y) {
            for (const ttm::CRect& rect : rects) {
                if (rect.contains(x, y))
                    return true;
            }
            return false;
        };
        const auto isQuiet = [&](double x, double y) {
            return within(quiet, x, y) || within(empty, x, y);
        };
        wxGraphicsContext& gc = canvas.Gc();
        // One generator serves both loops, so an extra or missing draw anywhere shifts all shapes
        // painted after it.
        CRandom random(0xb1f7d);
        // Streamers: loose curls of ribbon.
        for (int i = 0; i < static_cast<int>(width * height / 900); ++i) {
            double x = random.Between(0, width);
            double y = random.Between(0, height);
            if (isQuiet(x, y))
                continue;
            const wxColour colour = kConfetti[random.Next() % 5];
            gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(WithAlpha(colour, 200)).Width(0.5)));
            wxGraphicsPath path = gc.CreatePath();
            path.MoveToPoint(x, y);
            double angle = random.Between(0, 2 * M_PI);
            const double turn = random.Between(0.12, 0.3);
            // The ribbon is built completely before it is drawn, because any of its 16 steps may
            // wander into a quiet area; then the whole ribbon is dropped instead of being cut off.
            // The steps are 1.3 mm long, about 21 mm in all.
            bool clear = true;
            for (int step = 0; step < 16; ++step) {
                // Waves rather than curls: the turn changes its side every few steps.
                angle += (step / 4) % 2 == 0 ? turn : -turn;
                x += std::cos(angle) * 1.3;
                y += std::sin(angle) * 1.3;
                clear = clear && !isQuiet(x, y);
                path.AddLineToPoint(x, y);
            }
            if (clear)
                gc.StrokePath(path);
        }
        // Confetti: small turned squares and dots.
        for (int i = 0; i < static_cast<int>(width * height / 22); ++i) {
            const double x = random.Between(0, width);
            const double y = random.Between(0, height);
            // Nothing is centred in the free areas, and in the rim about 7% of the pieces survive.
            // The extra random number is drawn just for pieces in the rim, by the short-circuit of
            // &&.
            if (within(empty, x, y) || (within(quiet, x, y) && random.Uniform() < 0.93))
                continue;
            const wxColour colour = kConfetti[random.Next() % 6];
            const double size = random.Between(0.8, 2.2);
            // The context still holds the pen of the last streamer, which would outline the
            // pieces.
            gc.SetPen(*wxTRANSPARENT_PEN);
            gc.SetBrush(wxBrush(WithAlpha(colour, static_cast<int>(random.Between(150, 255)))));
            if (random.Uniform() < 0.35) {
                gc.DrawEllipse(x - size / 3, y - size / 3, size / 1.5, size / 1.5);
                continue;
            }
            // The piece is drawn around the origin so that it turns about its own centre. Without
            // restoring the state, the shift and turn would add up from piece to piece.
            gc.PushState();
            gc.Translate(x, y);
            gc.Rotate(random.Between(0, M_PI));
            gc.DrawRectangle(-size / 2, -size / 4, size, size / 2);
            gc.PopState();
        }
        // Grain works on the finished pixels, so it comes after the last use of gc: it ends the
        // context that gc refers to.
        canvas.AddGrain(3, 0xb1f7d);
        return canvas.TakeImage();
    }

    void DesignFront(CThemeDesigner& designer, const CFace& front) override
    {
        // Sizes are meant for a front 120 mm wide. A DVD front of 129.5 mm gives a scale of about
        // 1.08 and a title of about 36.7 points.
        const double scale = front.rect.width / 120;
        const ttm::CRect face = front.rect;
        designer.AddText("$title", script(34 * scale), Part(face, 0.06, 0.3, 0.88, 0.34),
                         front.region);
        designer.AddText("$subtitle", text(11 * scale, false), Part(face, 0.08, 0.65, 0.84, 0.1),
                         front.region);
    }

    void DesignBack(CThemeDesigner& designer, const CFace& back, bool withTitle) override
    {
        const ttm::CRect area = Inset(back.rect, back.rect.width * 0.1, back.rect.height * 0.09);
        double listTop = 0;
        if (withTitle) {
            // With the shipped formats the DVD back, 183 mm high, takes 26 points; the Blu-ray
            // back at 148 and the jewel case body at 118 take 20. The list then starts at 30% of
            // the area, just below the subtitle, which ends at 25%.
            const double points = back.rect.height > 150 ? 26 : 20;
            designer.AddText("$title", script(points), Part(area, 0, 0, 1, 0.18), back.region);
            designer.AddText("$subtitle", text(points * 0.38, false), Part(area, 0, 0.18, 1, 0.07),
                             back.region);
            listTop = 0.3;
        }
        CTrackListStyle list;
        list.text = text(8, false).Aligned(wxTEXT_ALIGNMENT_LEFT);
        list.figures = list.text.Coloured(kGold);
        // The total is a copy, so making it bold leaves the figures in the rows as they are.
        // Giving it a value is also what makes AddTrackList append a total row.
        list.total = list.figures;
        list.total->bold = true;
        designer.AddTrackList(list, Part(area, 0, listTop, 1, 1 - listTop), back.region);
    }

    void DesignSpine(CThemeDesigner& designer, const CFace& spine) override
    {
        // Separates the case spines, 14 and 12 mm wide, from the 6.5 mm folds of a jewel case
        // back.
        const double points = spine.rect.width > 8 ? 17 : 10;
        AddSpineTitles(designer, spine, Inset(spine.rect, 0, 7), script(points),
                       text(points * 0.45, false));
    }

    void DesignDisc(CThemeDesigner& designer) override
    {
        // On a 120 mm disc the title ends at y 32 and the subtitle starts at 87, clear of the
        // inner diameter of 41 mm, which spans 39.5 to 80.5.
        const double middle = designer.GetWidth() / 2;
        designer.AddText("$title", script(24), ttm::CRect(middle - 33, middle - 48, 66, 20),
                         wxString());
        designer.AddText("$subtitle", text(8, false), ttm::CRect(middle - 32, middle + 27, 64, 7),
                         wxString());
    }

private:
    static CTextStyle script(double points)
    {
        return {kScriptFace, points, true, false, false, kGold};
    }
    static CTextStyle text(double points, bool bold)
    {
        return {kFace, points, bold, false, false, kWhite};
    }
};

} // namespace

std::unique_ptr<CShippedTheme> MakeBirthdayTheme()
{
    return std::make_unique<CBirthdayTheme>();
}

} // namespace slx::themes
