/*
 * Builds a complete theme from the pictures and face designs that a derived class supplies. Build
 * gives each item its dimensions, lets design add the background and then the faces that the
 * item's kind has, and paints the thumbnail from the result. The designer reads the geometry from
 * the item's format, so the format has to be in place before any design method runs.
 */
#include "resources/themes/CShippedTheme.h"

#include "resources/themes/ThemedItemPicture.h"

#include "app/document/CSheetItemFormat.h"

#include "app/core/Enumerations.h"

namespace slx::themes {

namespace {

/// The shipped paper formats' geometry of each kind and fold; the unfolded booklet, which
/// no shipped format offers, keeps its kind's default.
void useShippedFormat(CThemeItem& item)
{
    // Changes a copy and hands it back at the end; the early return for an unfolded booklet
    // therefore leaves the item untouched.
    tovu::P<CSheetItemFormat> format = item.GetFormat()->Clone();
    const bool folded = format->folded;
    switch (format->GetType()) {
    case ItemType::DVDCase:
        format->width = 273;
        // The width covers back, spine and front: (273 - 14) / 2 leaves 129.5 mm for each face.
        format->height = 183;
        format->widthFold = 14;
        break;
    case ItemType::BluRayCase:
        format->width = 273;
        format->height = 148;
        format->widthFold = 12;
        break;
    case ItemType::JewelCaseBack:
        format->width = 150;
        format->height = 118;
        format->widthFold = 6.5;
        break;
    case ItemType::Disc:
        format->width = 120;
        format->height = 120;
        format->innerDiameter = 41;
        break;
    case ItemType::Booklet:
        if (!folded)
            return;
        [[fallthrough]];
    default:
        // Folded, the sheet is two 120 mm faces with the fold position at 120; unfolded, it is a
        // single face.
        format->width = folded ? 240 : 120;
        format->height = 120;
        format->widthFold = folded ? 120 : 0;
        break;
    }
    item.SetItemFormat(format);
}

} // namespace

tovu::P<CTheme> CShippedTheme::Build()
{
    const tovu::P<CTheme> theme = CTheme::Create();
    for (int i = 0; i < theme->GetItemCount(); ++i) {
        const tovu::P<CThemeItem> item = theme->GetItem(i);
        useShippedFormat(*item);
        CThemeDesigner designer(item);
        design(designer);
    }
    // Comes after the loop because the thumbnail is painted from the designed items.
    theme->SetThumbnail(PaintThumbnail(theme));
    return theme;
}

void CShippedTheme::AddSpineTitles(CThemeDesigner& designer, const CFace& spine,
                                   const ttm::CRect& band, const CTextStyle& title,
                                   const CTextStyle& subtitle)
{
    // A spine read downwards starts at its top, one read upwards at its foot.
    const bool down = spine.rotation > 0;
    // The title takes 60% of the band and the subtitle 38%, leaving 2% between them. Read
    // downwards, the title spans 0 to 0.6 and the subtitle 0.62 to 1; read upwards, the title
    // spans 0.4 to 1 and the subtitle 0 to 0.38.
    designer.AddText("$title", title.Aligned(wxTEXT_ALIGNMENT_LEFT),
                     Part(band, 0, down ? 0 : 0.4, 1, 0.6), spine.region, spine.rotation);
    designer.AddText("$subtitle", subtitle.Aligned(wxTEXT_ALIGNMENT_RIGHT),
                     Part(band, 0, down ? 0.62 : 0, 1, 0.38), spine.region, spine.rotation);
}

void CShippedTheme::design(CThemeDesigner& designer)
{
    designer.AddBackground(PaintBackground(designer));
    const int kind = designer.GetKind();
    if (kind == ItemType::Disc) {
        DesignDisc(designer);
        return;
    }
    // The front of a jewel case back is the same body that GetBack returns, so designing both
    // would put two designs on one rectangle.
    if (kind != ItemType::JewelCaseBack)
        DesignFront(designer, designer.GetFront());
    if (const std::optional<CFace> back = designer.GetBack()) {
        const bool alone = kind == ItemType::JewelCaseBack || kind == ItemType::DVDCase
            || kind == ItemType::BluRayCase;
        DesignBack(designer, *back, alone);
    }
    for (const CFace& spine : designer.GetSpines())
        DesignSpine(designer, spine);
}

} // namespace slx::themes
