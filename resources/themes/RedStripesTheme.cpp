// "Red Stripes": seventies retro: cream paper, four stripes in brown, red, orange and mustard
// that run across the item and turn up the side of the cover, a bold script title.
#include "resources/themes/CPictureCanvas.h"
#include "resources/themes/ShippedThemes.h"

#include "app/core/Enumerations.h"

#include <cmath>

namespace slx::themes {

namespace {

const wxColour kCream(246, 234, 208);
const wxColour kBrown(98, 56, 34);
/// The red of the stripes, deep enough for small type on the cream paper.
const wxColour kRedInk(170, 44, 34);
// Ordered from the top stripe down. The loops in PaintBackground count to four, so a change in the
// number of colours needs a change there too.
const wxColour kStripes[] = {wxColour(232, 178, 58), wxColour(226, 120, 44), wxColour(198, 54, 42),
                             kBrown};
const char* const kScriptFace = "Lobster Two";
const char* const kFace = "DejaVu Sans Condensed";
/// Where the stripes run, as shares of the item's height.
constexpr double kStripesTop = 0.78;
// Four stripes of 0.03 fill the height from 0.78 to 0.90; on an item 120 high that is 93.6 to 108,
// with 3.6 for each.
constexpr double kStripeShare = 0.03;

// The stripes are painted first and the texts must keep clear of them. DesignBack and DesignSpine
// derive their lower limit from kStripesTop, but DesignFront uses shares of its own, which have to
// be checked by hand when the stripes move.
class CRedStripesTheme : public CShippedTheme
{
public:
    wxString GetName() const override { return "Red Stripes"; }

protected:
    wxImage PaintBackground(const CThemeDesigner& designer) override
    {
        const double width = designer.GetWidth();
        const double height = designer.GetHeight();
        CPictureCanvas canvas(width, height, kCream);
        wxGraphicsContext& gc = canvas.Gc();
        if (designer.GetKind() == ItemType::Disc) {
            // Rings along the rim, like the label of a record.
            const double middle = width / 2;
            const double stripe = 2.8;
            gc.SetBrush(*wxTRANSPARENT_BRUSH);
            for (int i = 0; i < 4; ++i) {
                // The pen is centred on its path, so half a stripe is added to reach the middle of
                // the ring. With middle at 60 the radii run from 54.6 down to 46.2, and the rings
                // touch without a gap.
                const double radius = middle - 4 - stripe * (i + 0.5);
                // Taking the colours backwards puts brown outermost and mustard innermost, the
                // same order as round the outside of the cover's corner.
                gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(kStripes[3 - i]).Width(stripe)));
                gc.DrawEllipse(middle - radius, middle - radius, 2 * radius, 2 * radius);
            }
        } else {
            const double stripe = height * kStripeShare;
            const bool turn = designer.GetKind() != ItemType::JewelCaseBack;
            const ttm::CRect front = designer.GetFront().rect;
            for (int i = 0; i < 4; ++i) {
                const double y = height * kStripesTop + stripe * (i + 0.5);
                // The extra 2% of width makes neighbouring stripes overlap a little, so no line of
                // paper shows between them. The flat cap ends the stroke exactly at the end of its
                // path.
                gc.SetPen(gc.CreatePen(
                    wxGraphicsPenInfo(kStripes[i]).Width(stripe * 1.02).Cap(wxCAP_BUTT)));
                wxGraphicsPath path = gc.CreatePath();
                // The path starts at the left edge of the item, not of the cover, so the stripes
                // cross whatever lies to the left of the front before they turn.
                path.MoveToPoint(0, y);
                if (turn) {
                    // Up the right side of the cover, round the corner.
                    const double x = front.x + front.width * 0.8 + stripe * (i + 0.5);
                    // x, y and the radius all grow by the same amount from stripe to stripe, so
                    // the four arcs share one centre and stay evenly spaced through the corner. On
                    // a cover of 120 by 120 at the origin the centre is 88.8, 86.4 and the radii
                    // go from 9 to 19.8.
                    const double radius = front.width * 0.06 + stripe * (i + 0.5);
                    path.AddLineToPoint(x - radius, y);
                    // With y pointing down, the angle pi / 2 lies below the centre and 0 to its
                    // right, so the arc starts where the level line ends and leaves off where the
                    // upright one begins.
                    path.AddArc(x - radius, y - radius, radius, M_PI / 2, 0, false);
                    path.AddLineToPoint(x, front.y);
                } else {
                    path.AddLineToPoint(width, y);
                }
                gc.StrokePath(path);
            }
        }
        canvas.AddGrain(5, 0x7e57);
        return canvas.TakeImage();
    }

    void DesignFront(CThemeDesigner& designer, const CFace& front) override
    {
        const double scale = front.rect.width / 120;
        const ttm::CRect face = front.rect;
        // The text boxes end at 0.76 of the width and 0.70 of the height, short of the upright
        // stripes at 0.8 and the level ones at 0.78.
        designer.AddText("$title", script(30 * scale), Part(face, 0.08, 0.1, 0.68, 0.42),
                         front.region);
        designer.AddText("$subtitle", sans(10 * scale), Part(face, 0.08, 0.56, 0.68, 0.14),
                         front.region);
    }

    void DesignBack(CThemeDesigner& designer, const CFace& back, bool withTitle) override
    {
        const ttm::CRect face = back.rect;
        const double margin = face.width * 0.1;
        // The stripes are placed by the height of the whole item, so the limit is too, and not by
        // the face. The area ends 4 above them: on an item 183 high at about 138.7.
        const double bottom = designer.GetHeight() * kStripesTop - 4;
        const ttm::CRect area(face.x + margin, face.y + margin * 0.7, face.width - 2 * margin,
                              bottom - face.y - margin * 0.7);
        double listTop = 0;
        if (withTitle) {
            const double points = face.height > 150 ? 26 : 20;
            designer.AddText("$title", script(points), Part(area, 0, 0, 1, 0.2), back.region);
            designer.AddText("$subtitle", sans(points * 0.35), Part(area, 0, 0.2, 1, 0.08),
                             back.region);
            listTop = 0.27;
        }
        CTrackListStyle list;
        list.text = {kFace, 8.5, false, false, false, kBrown, wxTEXT_ALIGNMENT_LEFT};
        list.figures = list.text.Coloured(kRedInk);
        // figures is a copy of the text style, so making it bold leaves the track names regular.
        list.figures.bold = true;
        designer.AddTrackList(list, Part(area, 0, listTop, 1, 1 - listTop), back.region);
    }

    void DesignSpine(CThemeDesigner& designer, const CFace& spine) override
    {
        const double points = spine.rect.width > 8 ? 15 : 9;
        // The band starts at 6 and ends at 6 + height * kStripesTop - 10, again 4 above the
        // stripes. The alignment follows the reading direction so that the title begins or ends at
        // the top of the spine either way.
        const double height = designer.GetHeight();
        const bool down = spine.rotation > 0;
        // Along the cream part of the spine, above the stripes.
        const ttm::CRect band(spine.rect.x, 6, spine.rect.width, height * kStripesTop - 10);
        designer.AddText(
            "$title", script(points).Aligned(down ? wxTEXT_ALIGNMENT_LEFT : wxTEXT_ALIGNMENT_RIGHT),
            band, spine.region, spine.rotation);
    }

    void DesignDisc(CThemeDesigner& designer) override
    {
        const double middle = designer.GetWidth() / 2;
        // Both styles are set to the left by default and are centred here. With middle at 60 the
        // title takes y 18 to 38 and the subtitle 85 to 95, on either side of the hole.
        designer.AddText("$title", script(22).Aligned(wxTEXT_ALIGNMENT_CENTRE),
                         ttm::CRect(middle - 32, middle - 42, 64, 20), wxString());
        designer.AddText("$subtitle", sans(8).Aligned(wxTEXT_ALIGNMENT_CENTRE),
                         ttm::CRect(middle - 30, middle + 25, 60, 10), wxString());
    }

private:
    static CTextStyle script(double points)
    {
        return {kScriptFace, points, true, true, false, kBrown, wxTEXT_ALIGNMENT_LEFT};
    }
    static CTextStyle sans(double points)
    {
        // Bold and in the deeper red, as this style is used for small type on the cream paper.
        CTextStyle style{kFace, points, true, false, true, kRedInk, wxTEXT_ALIGNMENT_LEFT};
        return style;
    }
};

} // namespace

std::unique_ptr<CShippedTheme> MakeRedStripesTheme()
{
    return std::make_unique<CRedStripesTheme>();
}

} // namespace slx::themes
