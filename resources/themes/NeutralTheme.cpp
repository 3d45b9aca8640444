// "Neutral": minimal: warm white paper, light type set to the left, one short black bar and
// much empty space.
#include "resources/themes/CPictureCanvas.h"
#include "resources/themes/ShippedThemes.h"

#include "app/core/Enumerations.h"

namespace slx::themes {

namespace {

const wxColour kPaper(245, 242, 235);
const wxColour kInk(34, 34, 34);
const wxColour kGrey(96, 94, 90);
const char* const kLightFace = "DejaVu Sans Light";
const char* const kFace = "DejaVu Sans";

// The short bar and the texts belong together: PaintBackground and DesignFront both take a tenth
// of the cover's width as the margin, so the bar and the type share one left edge. Change the
// margin in both.
class CNeutralTheme : public CShippedTheme
{
public:
    wxString GetName() const override { return "Neutral"; }

protected:
    wxImage PaintBackground(const CThemeDesigner& designer) override
    {
        CPictureCanvas canvas(designer.GetWidth(), designer.GetHeight(), kPaper);
        if (designer.GetKind() == ItemType::Disc) {
            const double middle = designer.GetWidth() / 2;
            // Half the bar's width is taken from middle to centre it. With middle at 60 it covers
            // y 10 to 10.8, just above the title, which starts at 14.
            canvas.FillRect(ttm::CRect(middle - 6, middle - 50, 12, 0.8), kInk);
        } else if (designer.GetKind() != ItemType::JewelCaseBack) {
            const ttm::CRect front = designer.GetFront().rect;
            const double margin = front.width * 0.1;
            // Both offsets and both sizes come from the width, so the bar keeps its shape and its
            // equal distance from the corner on a tall cover. At a width of 120 it sits at 12, 12
            // and measures 9.6 by 0.96.
            canvas.FillRect(ttm::CRect(front.x + margin, front.y + margin, front.width * 0.08,
                                       front.width * 0.008),
                            kInk);
        }
        canvas.AddGrain(3, 0xe07a1);
        return canvas.TakeImage();
    }

    void DesignFront(CThemeDesigner& designer, const CFace& front) override
    {
        // Points and line heights are given for a cover 120 wide and grow or shrink with it.
        const double scale = front.rect.width / 120;
        const ttm::CRect face = front.rect;
        const double margin = face.width * 0.1;
        const ttm::CRect column(face.x + margin, face.y, face.width - 2 * margin, face.height);
        designer.AddText("$subtitle", text(9 * scale, kGrey),
                         ttm::CRect(column.x, face.y + face.height * 0.62, column.width, 6 * scale),
                         front.region);
        // The title starts 7 * scale below the subtitle's top, one unit past its box of 6 * scale,
        // and takes what is left above the bottom margin. On a cover of 120 by 120 it runs from
        // 81.4 to 108, which is 120 - 12.
        designer.AddText("$title", light(24 * scale),
                         ttm::CRect(column.x, face.y + face.height * 0.62 + 7 * scale, column.width,
                                    face.height * 0.38 - 7 * scale - margin),
                         front.region);
    }

    void DesignBack(CThemeDesigner& designer, const CFace& back, bool withTitle) override
    {
        const double margin = back.rect.width * 0.1;
        // The margin is taken from the width for all four sides, so the border is even whatever
        // the height.
        const ttm::CRect area = Inset(back.rect, margin, margin);
        double listTop = 0;
        if (withTitle) {
            // The subtitle is half the title's size, so a back 183 high gets 20 and 10 points, one
            // 118 high 14 and 7.
            const double points = back.rect.height > 150 ? 20 : 14;
            designer.AddText("$title", light(points), Part(area, 0, 0, 1, 0.16), back.region);
            designer.AddText("$subtitle", text(points * 0.5, kGrey), Part(area, 0, 0.16, 1, 0.07),
                             back.region);
            // The subtitle's box ends at 0.23; the rest up to 0.3 is empty space before the
            // tracks.
            listTop = 0.3;
        }
        CTrackListStyle list;
        list.text = {kFace, 7.5, false, false, false, kInk, wxTEXT_ALIGNMENT_LEFT};
        list.figures = list.text.Coloured(kGrey);
        designer.AddTrackList(list, Part(area, 0, listTop, 1, 1 - listTop), back.region);
    }

    void DesignSpine(CThemeDesigner& designer, const CFace& spine) override
    {
        // Spines up to 8 wide get the smaller size; the second text is 0.7 of it, 4.9 points
        // beside 7.
        const double points = spine.rect.width > 8 ? 10 : 7;
        AddSpineTitles(designer, spine, Inset(spine.rect, 0, 8), light(points),
                       text(points * 0.7, kGrey));
    }

    void DesignDisc(CThemeDesigner& designer) override
    {
        const double middle = designer.GetWidth() / 2;
        // light() and text() are set to the left for the other faces, so the disc has to ask for
        // centred type in both its texts.
        const CTextStyle centred = light(16).Aligned(wxTEXT_ALIGNMENT_CENTRE);
        designer.AddText("$title", centred, ttm::CRect(middle - 35, middle - 46, 70, 16),
                         wxString());
        // The subtitle goes below the centre, at y 88 to 94 when middle is 60, while the title
        // stays above it at 14 to 30.
        designer.AddText("$subtitle", text(8, kGrey).Aligned(wxTEXT_ALIGNMENT_CENTRE),
                         ttm::CRect(middle - 35, middle + 28, 70, 6), wxString());
    }

private:
    static CTextStyle light(double points)
    {
        return {kLightFace, points, false, false, false, kInk, wxTEXT_ALIGNMENT_LEFT};
    }
    static CTextStyle text(double points, const wxColour& colour)
    {
        return {kFace, points, false, false, true, colour, wxTEXT_ALIGNMENT_LEFT};
    }
};

} // namespace

std::unique_ptr<CShippedTheme> MakeNeutralTheme()
{
    return std::make_unique<CNeutralTheme>();
}

} // namespace slx::themes
