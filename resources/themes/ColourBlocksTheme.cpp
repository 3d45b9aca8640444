// "Colour Blocks": bold flat blocks of red, yellow, blue and black on white in the manner of
// modernist posters, condensed heavy type.
#include "resources/themes/CPictureCanvas.h"
#include "resources/themes/ShippedThemes.h"

#include "app/core/Enumerations.h"

namespace slx::themes {

namespace {

// Paints flat blocks of colour and lays the texts and the track list over them. PaintBackground
// draws the blocks into one image, while the Design methods place type on one face at a time. The
// two sides are tied only by their numbers: blocks and text boxes are separate fractions of the
// same face, chosen so that white type lands on red, blue or black and black type on bare white.
// Moving a block therefore means moving the text box above it as well. The class has no fields, so
// each method works from its arguments alone.
const wxColour kRed(218, 41, 28);
const wxColour kYellow(252, 196, 0);
const wxColour kBlue(0, 86, 164);
const wxColour kBlack(20, 20, 20);
const wxColour kWhite(255, 255, 255);
const char* const kFace = "DejaVu Sans Condensed";

class CColourBlocksTheme : public CShippedTheme
{
public:
    // Also the stem of the file the theme is saved under, so two shipped themes with one name
    // would share a path.
    wxString GetName() const override { return "Colour Blocks"; }

protected:
    wxImage PaintBackground(const CThemeDesigner& designer) override
    {
        const double width = designer.GetWidth();
        const double height = designer.GetHeight();
        CPictureCanvas canvas(width, height, kWhite);
        if (designer.GetKind() == ItemType::Disc) {
            const double middle = width / 2;
            canvas.FillRect(ttm::CRect(0, 0, width, middle), kRed);
            canvas.FillRect(ttm::CRect(0, middle, width, middle), kBlue);
            canvas.FillCircle(middle, middle, 28, kYellow);
            // Painted after the larger yellow circle, so that a yellow ring stays visible around
            // the black.
            canvas.FillCircle(middle, middle, 23.5, kBlack);
            return canvas.TakeImage();
        }
        if (designer.GetKind() != ItemType::JewelCaseBack) {
            const ttm::CRect front = designer.GetFront().rect;
            // The blocks end at 0.62 of the height and the bottom band starts at 0.86; the white
            // strip between them holds the black subtitle.
            canvas.FillRect(Part(front, 0, 0, 0.62, 0.62), kRed);
            canvas.FillRect(Part(front, 0.62, 0, 0.38, 0.34), kYellow);
            canvas.FillRect(Part(front, 0.62, 0.34, 0.38, 0.28), kBlue);
            const ttm::CRect blue = Part(front, 0.62, 0.34, 0.38, 0.28);
            canvas.FillCircle(blue.x + blue.width / 2, blue.y + blue.height / 2,
                              std::min(blue.width, blue.height) * 0.3, kWhite);
            canvas.FillRect(Part(front, 0, 0.86, 1, 0.14), kBlack);
            // Covers the right end of the black band, so it has to come second.
            canvas.FillRect(Part(front, 0.62, 0.86, 0.38, 0.14), kYellow);
        }
        if (const std::optional<CFace> back = designer.GetBack()) {
            // Titled backs need the deeper band: the subtitle box in DesignBack ends at 0.23 of
            // the height, just inside 0.24.
            const bool titled = designer.GetKind() == ItemType::JewelCaseBack
                || designer.GetKind() == ItemType::DVDCase
                || designer.GetKind() == ItemType::BluRayCase;
            canvas.FillRect(Part(back->rect, 0, 0, 1, titled ? 0.24 : 0.1), kBlue);
            canvas.FillRect(Part(back->rect, 0, titled ? 0.24 : 0.1, 0.3, 0.025), kYellow);
            canvas.FillRect(Part(back->rect, 0, 0.94, 1, 0.06), kRed);
        }
        // Comes last so that black covers any block reaching under a spine; the white and yellow
        // spine titles rely on it.
        for (const CFace& spine : designer.GetSpines())
            canvas.FillRect(spine.rect, kBlack);
        return canvas.TakeImage();
    }

    void DesignFront(CThemeDesigner& designer, const CFace& front) override
    {
        // Type sizes are set for a face 120 mm wide: at 60 mm the title drops from 27 to 13.5
        // points.
        const double scale = front.rect.width / 120;
        const ttm::CRect face = front.rect;
        designer.AddText("$title", heavy(27 * scale, kWhite), Part(face, 0.05, 0.06, 0.53, 0.54),
                         front.region);
        designer.AddText("$subtitle", heavy(10 * scale, kBlack), Part(face, 0.05, 0.68, 0.9, 0.14),
                         front.region);
    }

    void DesignBack(CThemeDesigner& designer, const CFace& back, bool withTitle) override
    {
        const ttm::CRect face = back.rect;
        const double margin = face.width * 0.07;
        if (withTitle) {
            const double points = face.height > 150 ? 24 : 17;
            designer.AddText("$title", heavy(points, kWhite),
                             Part(Inset(face, margin, 0), 0, 0.04, 1, 0.13), back.region);
            designer.AddText("$subtitle", heavy(points * 0.45, kYellow),
                             Part(Inset(face, margin, 0), 0, 0.16, 1, 0.07), back.region);
        }
        // Starts the list below the yellow bar, which ends at 0.265 with a title and 0.125
        // without. On a titled face 100 mm high the list runs from 31 to 90 mm, clear of the red
        // band at 94.
        const double top = withTitle ? 0.31 : 0.17;
        const ttm::CRect list(face.x + margin, face.y + face.height * top, face.width - 2 * margin,
                              face.height * (0.9 - top));
        CTrackListStyle style;
        style.text = {kFace, 8.5, false, false, false, kBlack, wxTEXT_ALIGNMENT_LEFT};
        style.figures = style.text.Coloured(kRed);
        // Set before the total is derived from the figures, which makes the total bold too.
        style.figures.bold = true;
        style.total = style.figures.Coloured(kBlue);
        designer.AddTrackList(style, list, back.region);
    }

    void DesignSpine(CThemeDesigner& designer, const CFace& spine) override
    {
        const double points = spine.rect.width > 8 ? 13 : 8;
        AddSpineTitles(designer, spine, Inset(spine.rect, 0, 6), heavy(points, kWhite),
                       heavy(points * 0.8, kYellow));
    }

    void DesignDisc(CThemeDesigner& designer) override
    {
        const double middle = designer.GetWidth() / 2;
        designer.AddText("$title", heavy(20, kWhite).Aligned(wxTEXT_ALIGNMENT_CENTRE),
                         ttm::CRect(middle - 32, middle - 48, 64, 18), wxString());
        designer.AddText("$subtitle", heavy(9, kWhite).Aligned(wxTEXT_ALIGNMENT_CENTRE),
                         ttm::CRect(middle - 34, middle + 33, 68, 8), wxString());
    }

private:
    static CTextStyle heavy(double points, const wxColour& colour)
    {
        return {kFace, points, true, false, true, colour, wxTEXT_ALIGNMENT_LEFT};
    }
};

} // namespace

std::unique_ptr<CShippedTheme> MakeColourBlocksTheme()
{
    return std::make_unique<CColourBlocksTheme>();
}

} // namespace slx::themes
