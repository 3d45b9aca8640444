// Theme application: a theme item's design replaces an item's design, fitted to the item's
// content box and regions, with its "_(" key ")" texts translated.
#include "app/document/CGraphicControls.h"
#include "app/document/CPictureTally.h"
#include "app/document/CItem.h"
#include "app/document/CThemeItem.h"

#include <algorithm>
#include <map>
#include <vector>

namespace slx {
namespace {

const wxString kThemeTag = "theme";
const wxString kBackgroundTag = "background";

/// Maps `from` onto `to`, each axis stretched on its own; a flat axis of `from` keeps scale 1
/// so that no NaN enters the design.
ttm::CMatrix fitMatrix(const ttm::CRect& from, const ttm::CRect& to)
{
    const double sx = IsZeroLength(from.width) ? 1 : to.width / from.width;
    const double sy = IsZeroLength(from.height) ? 1 : to.height / from.height;
    return ttm::CMatrix::translation(to.x + 0.5 * to.width, to.y + 0.5 * to.height)
        * ttm::CMatrix::scaling(sx, sy)
        * ttm::CMatrix::translation(-(from.x + 0.5 * from.width), -(from.y + 0.5 * from.height));
}

/// The named regions of an item format; none without a format.
tovu::P<CGraphicControls> regionsOf(const tovu::P<CSheetItemFormat>& format)
{
    tovu::P<CGraphicControls> regions = CGraphicControls::Create();
    if (format)
        format->AddRegions(*regions);
    return regions;
}

/// For every region key the transform from the theme's region to the item's region of the
/// same position; positions beyond the shorter list have no partner.
std::map<wxString, ttm::CMatrix> regionTransforms(const CGraphicControls& themeRegions,
                                                  const CGraphicControls& itemRegions)
{
    std::map<wxString, ttm::CMatrix> transforms;
    const int count = std::min(themeRegions.GetCount(), itemRegions.GetCount());
    for (int k = 0; k < count; ++k) {
        const tovu::P<CGraphicControl> from = themeRegions.GetControl(k);
        const ttm::CMatrix transform =
            fitMatrix(from->GetBounds(), itemRegions.GetControl(k)->GetBounds());
        for (const wxString& tag : from->GetTags())
            transforms.insert_or_assign(tag, transform);
    }
    return transforms;
}

/// Whether applying a theme keeps the element: the user's own, and theme elements the user
/// changed unless they show content.
bool keptByTheme(const CGraphicElement& element)
{
    if (!element.HasTag(kThemeTag))
        return !element.HasTag(kBackgroundTag);
    return element.IsModified() && !element.GetContentId().StartsWith("$") && !element.IsEmpty();
}

} // namespace

CPictureTally CItem::TallyThemedPictures(const CThemeItem& themeItem) const
{
    CPictureTally tally;
    themeItem.GetDocument()->TallyPictures(tally);
    for (int i = 0; i < m_design->GetCount(); ++i) {
        const tovu::P<CGraphicElement> element = m_design->GetElement(i);
        if (keptByTheme(*element))
            element->TallyPictures(tally);
    }
    return tally;
}

bool CItem::ApplyTheme(const CContent& content, const CThemeItem& themeItem,
                       const tovu::P<CTheme>& theme)
{
    m_theme = nullptr;
    CGraphicDocument& design = *m_design;
    {
        UpdateBracket bracket(design);

        // Theme elements the user changed stay, as the user's own, unless they show content.
        std::vector<tovu::P<CGraphicElement>> kept;
        for (int i = 0; i < design.GetCount(); ++i) {
            const tovu::P<CGraphicElement> element = design.GetElement(i);
            if (element->HasTag(kThemeTag) && keptByTheme(*element))
                kept.push_back(element);
        }
        design.RemoveTagged(kThemeTag);
        design.RemoveTagged(kBackgroundTag);
        // The bracket keeps the old bounds; the fit needs those of the user's own elements.
        design.UpdateBounds();

        const tovu::P<CGraphicDocument> fresh = CGraphicDocument::Create();
        CGraphicDocument& themeDesign = *themeItem.GetDocument();
        fresh->CopyElementsFrom(themeDesign);
        fresh->SetContentBox(themeDesign.GetBounds());
        fresh->TagAllAsTheme();
        fresh->ClearModified();
        for (int i = 0; i < fresh->GetCount(); ++i) {
            const tovu::P<CGraphicElement> element = fresh->GetElement(i);
            if (!element->IsEmpty())
                TranslateElement(*element);
        }

        const ttm::CMatrix whole = fitMatrix(fresh->GetBounds(), design.GetBounds());
        const tovu::P<CGraphicControls> themeRegions = regionsOf(themeItem.GetFormat());
        const tovu::P<CGraphicControls> itemRegions = regionsOf(m_format);
        const std::map<wxString, ttm::CMatrix> byRegion =
            regionTransforms(*themeRegions, *itemRegions);
        for (int i = 0; i < fresh->GetCount(); ++i) {
            const tovu::P<CGraphicElement> element = fresh->GetElement(i);
            const ttm::CMatrix* transform = &whole;
            for (const wxString& tag : element->GetTags()) {
                const auto found = byRegion.find(tag);
                if (found != byRegion.end()) {
                    transform = &found->second;
                    break;
                }
            }
            element->Transform(*transform);
        }

        fresh->AppendElements(design);
        for (const tovu::P<CGraphicElement>& element : kept) {
            element->SetModified(false);
            element->SetContentId(wxString());
            element->SetTag(kThemeTag, false);
            fresh->AddElement(element);
        }
        design.RemoveAll();
        design.AppendElements(*fresh);
    }
    UpdateTableColumns(content);
    // Set first: a refused table of contents leaves the theme applied all the same.
    m_theme = theme;
    ApplyContent(content);
    return true;
}

} // namespace slx
