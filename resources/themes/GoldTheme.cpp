// "Gold": classical: cream laid paper with grain, a double gold frame, serif type set in the
// middle with an ornament above the title, italic subtitles, a contents list with small
// capital headings.
#include "resources/themes/CPictureCanvas.h"
#include "resources/themes/ShippedThemes.h"

#include "app/core/Enumerations.h"

#include <cmath>

namespace slx::themes {

namespace {

// Paints cream paper with gold frames and sets centred serif type inside them. PaintBackground
// builds the picture in layers, from the shaded paper through laid lines, frames and ornament to
// the grain, and each layer covers the ones before it. The Design methods place the texts and the
// contents list in boxes inset far enough to stay inside the gold lines. Those boxes and the
// painted lines are computed separately, so a change to a margin on one side has to be checked
// against the other. The two drawing helpers work on whatever canvas they are given and keep
// nothing between calls.
const wxColour kCream(244, 236, 216);
const wxColour kGold(166, 128, 48);
/// Gold deep enough for small type to read on the cream paper.
const wxColour kGoldInk(120, 90, 28);
const wxColour kBrown(58, 40, 26);
const wxColour kFaded(100, 78, 50);
const char* const kFace = "EB Garamond";

/// Three lozenges in a row, the middle one larger, centred on (x, y).
void ornament(CPictureCanvas& canvas, double x, double y, double size)
{
    // Sizes are multiples of `size`: at 1.6 the middle lozenge reaches 0.8 mm to each side, the
    // outer ones 0.48 mm around centres 1.76 mm away.
    wxGraphicsContext& gc = canvas.Gc();
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(kGold));
    for (const double offset : {-1.0, 0.0, 1.0}) {
        const double half = size * (offset == 0 ? 0.5 : 0.3);
        const double centre = x + offset * size * 1.1;
        wxGraphicsPath path = gc.CreatePath();
        path.MoveToPoint(centre - half, y);
        path.AddLineToPoint(centre, y - half * 0.7);
        path.AddLineToPoint(centre + half, y);
        path.AddLineToPoint(centre, y + half * 0.7);
        path.CloseSubpath();
        gc.FillPath(path);
    }
    // The outer lozenges end at 1.4 times the size, so starting the rules at 1.6 leaves a small
    // gap on both sides.
    canvas.Line(x - size * 5, y, x - size * 1.6, y, 0.25, kGold);
    canvas.Line(x + size * 1.6, y, x + size * 5, y, 0.25, kGold);
}

/// A thick and a thin gold line inside `rect`.
void doubleFrame(CPictureCanvas& canvas, const ttm::CRect& rect, double margin)
{
    // The thin line lies 1.6 mm further in than the thick one whatever the margin: with a margin
    // of 6 mm they are inset by 6 and 7.6 mm.
    canvas.Frame(Inset(rect, margin, margin), 0.9, kGold);
    canvas.Frame(Inset(rect, margin + 1.6, margin + 1.6), 0.25, kGold);
}

class CGoldTheme : public CShippedTheme
{
public:
    wxString GetName() const override { return "Gold"; }

protected:
    wxImage PaintBackground(const CThemeDesigner& designer) override
    {
        CPictureCanvas canvas(designer.GetWidth(), designer.GetHeight(), kCream);
        const ttm::CRect whole = designer.GetItemRect();
        // Half the diagonal is the distance from the middle to a corner, so the darkest stop is
        // reached just at the corners.
        canvas.FillRadial(
            whole, whole.width / 2, whole.height / 2, std::hypot(whole.width, whole.height) / 2,
            {{0, wxColour(248, 242, 226)}, {0.7, kCream}, {1, wxColour(228, 212, 178)}});
        // Laid lines of the paper.
        for (double y = 0.6; y < whole.height; y += 1.2)
            canvas.Line(0, y, whole.width, y, 0.08, wxColour(150, 120, 70, 26));
        if (designer.GetKind() == ItemType::Disc) {
            const double middle = whole.width / 2;
            wxGraphicsContext& gc = canvas.Gc();
            // DrawEllipse fills with the current brush as well as drawing the outline; without a
            // transparent one the rings would cover the paper.
            gc.SetBrush(*wxTRANSPARENT_BRUSH);
            gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(kGold).Width(0.9)));
            gc.DrawEllipse(4, 4, whole.width - 8, whole.width - 8);
            // This thinner pen stays set for both remaining rings, the inner edge of the double
            // frame and the circle around the middle.
            gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(kGold).Width(0.25)));
            gc.DrawEllipse(5.8, 5.8, whole.width - 11.6, whole.width - 11.6);
            gc.DrawEllipse(middle - 23.5, middle - 23.5, 47, 47);
            // Sits in the gap between the title box, which ends 30 mm above the centre, and the
            // circle of radius 23.5 mm.
            ornament(canvas, middle, middle - 28, 1.6);
        } else {
            const CFace front = designer.GetFront();
            // Taken from the shorter side of the front and used for the back too, so both frames
            // have equal margins.
            const double margin = std::min(front.rect.width, front.rect.height) * 0.05;
            doubleFrame(canvas, front.rect, margin);
            // Placed at 0.3 of the height, just above the title box that DesignFront starts at
            // 0.35.
            if (designer.GetKind() != ItemType::JewelCaseBack)
                ornament(canvas, front.rect.x + front.rect.width / 2,
                         front.rect.y + front.rect.height * 0.3, front.rect.width * 0.016);
            const std::optional<CFace> back = designer.GetBack();
            // When both faces carry the same region key, only the frame around the front is drawn.
            if (back && back->region != front.region)
                doubleFrame(canvas, back->rect, margin);
        }
        for (const CFace& spine : designer.GetSpines()) {
            // Runs over the full height of the item, not just that of the spine's rectangle.
            canvas.Line(spine.rect.x + 0.8, 0, spine.rect.x + 0.8, whole.height, 0.3, kGold);
            canvas.Line(spine.rect.right() - 0.8, 0, spine.rect.right() - 0.8, whole.height, 0.3,
                        kGold);
        }
        // Added after all the drawing so that the gold is grained along with the paper.
        canvas.AddGrain(5, 0x601d);
        return canvas.TakeImage();
    }

    void DesignFront(CThemeDesigner& designer, const CFace& front) override
    {
        const double scale = front.rect.width / 120;
        const ttm::CRect face = front.rect;
        designer.AddText("$title", serif(24 * scale, kBrown), Part(face, 0.13, 0.35, 0.74, 0.3),
                         front.region);
        CTextStyle subtitle = serif(13 * scale, kFaded);
        // serif() returns upright type, so each italic style is switched on afterwards.
        subtitle.italic = true;
        designer.AddText("$subtitle", subtitle, Part(face, 0.13, 0.72, 0.74, 0.12), front.region);
    }

    void DesignBack(CThemeDesigner& designer, const CFace& back, bool withTitle) override
    {
        // Title, subtitle and list share this area. With a title, the list takes the part from
        // 0.28 down, 0.72 of the height; without one it fills the whole area.
        const ttm::CRect area = Inset(back.rect, back.rect.width * 0.14, back.rect.height * 0.12);
        double listTop = 0;
        if (withTitle) {
            const double points = back.rect.height > 150 ? 20 : 16;
            designer.AddText("$title", serif(points, kBrown), Part(area, 0, 0, 1, 0.15),
                             back.region);
            CTextStyle subtitle = serif(points * 0.6, kFaded);
            subtitle.italic = true;
            designer.AddText("$subtitle", subtitle, Part(area, 0, 0.15, 1, 0.08), back.region);
            listTop = 0.28;
        }
        CTrackListStyle list;
        list.text = serif(9.5, kBrown);
        list.figures = serif(9.5, kFaded);
        list.header = serif(7.5, kGoldInk);
        // The header is an optional and must be assigned, as above, before it is reached through
        // the arrow.
        list.header->capitals = true;
        list.total = list.figures;
        // Changes the total's own copy; the figures in the rows stay upright.
        list.total->italic = true;
        designer.AddTrackList(list, Part(area, 0, listTop, 1, 1 - listTop), back.region);
    }

    void DesignSpine(CThemeDesigner& designer, const CFace& spine) override
    {
        const double points = spine.rect.width > 8 ? 13 : 8;
        CTextStyle subtitle = serif(points * 0.85, kFaded);
        subtitle.italic = true;
        // The inset of 1 mm at the sides keeps the titles between the gold lines drawn 0.8 mm from
        // the spine's edges.
        AddSpineTitles(designer, spine, Inset(spine.rect, 1, 8), serif(points, kBrown), subtitle);
    }

    void DesignDisc(CThemeDesigner& designer) override
    {
        const double middle = designer.GetWidth() / 2;
        designer.AddText("$title", serif(18, kBrown), ttm::CRect(middle - 32, middle - 48, 64, 18),
                         wxString());
        CTextStyle subtitle = serif(10, kFaded);
        subtitle.italic = true;
        designer.AddText("$subtitle", subtitle, ttm::CRect(middle - 34, middle + 27, 68, 7),
                         wxString());
    }

private:
    static CTextStyle serif(double points, const wxColour& colour)
    {
        // Leaves out the alignment, which falls back to the centred default of CTextStyle.
        return {kFace, points, false, false, false, colour};
    }
};

} // namespace

std::unique_ptr<CShippedTheme> MakeGoldTheme()
{
    return std::make_unique<CGoldTheme>();
}

} // namespace slx::themes
