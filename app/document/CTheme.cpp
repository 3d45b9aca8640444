/*
 * Keeps a theme as a fixed set of item slots, one for each supported pair of kind and fold state,
 * plus an optional thumbnail. Loading reads a zip container aside and then puts the items read
 * into the slots they match; saving writes back only the slots that hold a design. The pair of
 * kind and fold state is the key throughout: for filtering, for filling slots and for lookup.
 * ConfirmSave is a separate step that a caller runs before Save, which asks nothing itself.
 */
#include "app/document/CTheme.h"

#include "app/document/CZipCatalogue.h"
#include "app/document/CZipResources.h"
#include "app/document/ZipContainerFile.h"

#include "app/core/CTranslationManager.h"
#include "app/core/Enumerations.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"
#include "framework/core/CException.h"

#include <wx/log.h>
#include <wx/zipstrm.h>

#include <string>

namespace slx {

namespace {

/// A kind's default format, folded in the middle when `folded`.
tovu::P<CSheetItemFormat> defaultFormat(int type, bool folded)
{
    tovu::P<CSheetItemFormat> format = CSheetItemFormat::NewInstance(type);
    if (folded) {
        // The fold takes the single width before that is doubled: a booklet of 110 gets its fold
        // at 110 and a width of 220.
        format->folded = true;
        format->widthFold = format->width;
        format->width *= 2;
    }
    return format;
}

bool sameKindAndFold(const CSheetItemFormat& a, const CSheetItemFormat& b)
{
    return a.GetType() == b.GetType() && a.folded == b.folded;
}

} // namespace

tovu::P<CTheme> CTheme::Create()
{
    // Each pair occurs once, so a lookup has one possible match. Loading adds no slots: an item of
    // a pair not listed here is dropped.
    static constexpr struct
    {
        int type;
        bool folded;
    } kItems[] = {
        {ItemType::DVDCase, false},       {ItemType::Booklet, false},
        {ItemType::Booklet, true},        {ItemType::SlimCase, false},
        {ItemType::SlimCase, true},       {ItemType::JewelCaseFront, false},
        {ItemType::JewelCaseFront, true}, {ItemType::JewelCaseBack, false},
        {ItemType::Disc, false},          {ItemType::BluRayCase, false},
    };
    tovu::P<CTheme> theme = tovu::adopt(new CTheme());
    for (const auto& entry : kItems) {
        tovu::P<CThemeItem> item = CThemeItem::Create();
        item->SetItemFormat(defaultFormat(entry.type, entry.folded));
        theme->m_items.push_back(item);
    }
    return theme;
}

bool CTheme::Load(const wxFileName& file, CTheme& theme, const CSheetItemFormat* filter,
                  bool thumbnailsOnly)
{
    // A damaged file is reported by the result alone, never by the toolkit's log boxes.
    wxLogNull quiet;
    try {
        CZipContainerReader reader(file);
        const CXmlNode* root = reader.ReadXml("theme.xml");
        reader.Read([&] { theme.readRoot(root, reader.GetCatalogue(), filter, thumbnailsOnly); });
    } catch (const tovu::CException&) {
        // A damaged archive or attachment makes the file unreadable as a whole.
        return false;
    }
    // Reached only after a complete read; a failed one keeps the earlier file name and modified
    // state.
    theme.m_fileName = file;
    theme.m_modified = false;
    return true;
}

void CTheme::readRoot(const CXmlNode* root, CZipCatalogue& catalogue,
                      const CSheetItemFormat* filter, bool onlyThumbnail)
{
    // Everything is read aside first, so that a failure leaves the theme untouched.
    std::unique_ptr<wxBitmap> thumbnail = catalogue.ReadBitmap(root, "attachment-thumbnail");
    std::vector<tovu::P<CThemeItem>> read;
    for (const CXmlNode* child = root->GetChildren(); child && !onlyThumbnail;
         child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE
            || child->GetName().CmpNoCase("attachment-thumbnail") == 0)
            continue;
        // The format alone is read first, so that the contents of items that do not match the
        // filter are never loaded.
        if (filter) {
            const CXmlNode* formatNode = FindXmlChild(child, "format");
            if (!formatNode)
                continue;
            tovu::P<CSheetItemFormat> format =
                CSheetItemFormat::NewInstance(ItemTypeFromXml(child->GetName()));
            format->ReadXml(formatNode);
            if (!sameKindAndFold(*format, *filter))
                continue;
        }
        tovu::P<CThemeItem> item = CThemeItem::Create();
        item->ReadXml(child, &catalogue);
        read.push_back(item);
        // With a filter the first match is enough, and later items of the same kind are not looked
        // at.
        if (filter)
            break;
    }

    thumbnailsOnly = onlyThumbnail;
    m_thumbnail = std::move(thumbnail);
    // Slots the file has no item for stay behind cleared. After a load of the thumbnail alone that
    // is all of them, as nothing was read.
    for (const tovu::P<CThemeItem>& item : m_items)
        item->Clear();
    for (const tovu::P<CThemeItem>& item : read) {
        for (tovu::P<CThemeItem>& slot : m_items) {
            // The slot gets the new object itself, so an item fetched earlier through GetItem or
            // FindItem is no longer the theme's. If a file holds two items of one pair, the later
            // one wins, since the replaced slot still matches.
            if (sameKindAndFold(*slot->GetFormat(), *item->GetFormat())) {
                slot = item;
                break;
            }
        }
    }
}

CPictureTally CTheme::TallyPictures(const CGraphicContainer* besides) const
{
    CPictureTally tally;
    // Widened before multiplying, as 50000 by 50000 pixels would overflow a 32-bit int.
    if (m_thumbnail && m_thumbnail->IsOk())
        tally.AddPixels(uint64_t(m_thumbnail->GetWidth()) * uint64_t(m_thumbnail->GetHeight()));
    for (const tovu::P<CThemeItem>& item : m_items) {
        // Left out by identity, not by content: only the very document passed in is skipped.
        if (item->GetDocument().get() != besides)
            item->GetDocument()->TallyPictures(tally);
    }
    return tally;
}

void CTheme::Save(const wxFileName& file)
{
    SaveZipContainer(file, "theme.xml", "theme", [this](CXmlNode* root, CZipResources& resources) {
        if (m_thumbnail)
            resources.WriteBitmap(*m_thumbnail, root, "attachment-thumbnail");
        for (const tovu::P<CThemeItem>& item : m_items) {
            // An empty design needs no entry, because loading clears the slots the file does not
            // mention.
            if (item->GetDocument()->GetCount() == 0)
                continue;
            item->WriteXml(AppendXmlChild(root, ItemTypeToXml(item->GetFormat()->GetType())),
                           &resources);
        }
    });
    // Set after the container is written, so an exception from the writing leaves name and
    // modified state alone.
    m_fileName = file;
    m_modified = false;
}

wxString CTheme::FindInexactItems() const
{
    wxString errors;
    for (const tovu::P<CThemeItem>& item : m_items) {
        const tovu::P<CGraphicDocument> design = item->GetDocument();
        if (design->GetCount() == 0)
            continue;
        const ttm::CRect content = design->GetBounds();
        ttm::CRect all = design->GetBoundingBox();
        // After the union this box encloses the content's bounds, so the test below measures how
        // far it reaches past them. Up to 0.5 on each side passes: 0.4 is exact, 0.6 is reported.
        all.unite(content);
        const bool exact = all.x - content.x <= 0.5 && content.x - all.x <= 0.5
            && all.y - content.y <= 0.5 && content.y - all.y <= 0.5
            && all.right() - content.right() <= 0.5 && content.right() - all.right() <= 0.5
            && all.bottom() - content.bottom() <= 0.5 && content.bottom() - all.bottom() <= 0.5;
        if (exact)
            continue;
        if (!errors.empty())
            errors += "\n";
        errors += FormatPlaceholder(
            LocalText("slx.CTheme.NotExact", "The value \"%VALUE%\" is not exact"), "VALUE",
            item->GetDisplayName());
    }
    return errors;
}

bool CTheme::ConfirmSave(const SaveAnywayQuestion& ask) const
{
    // An empty text means that every design is exact, and the question is then not asked.
    const wxString errors = FindInexactItems();
    if (errors.empty())
        return true;
    return ask(
        LocalText("slx.CTheme.Warning", "Warning"),
        FormatPlaceholder(LocalText("slx.CTheme.ErrorsFound",
                                    "The following errors were found:\n%ERRORS%\n Save anyway?"),
                          "ERRORS", errors));
}

// Null when no slot has the pair, as for a folded disc.
tovu::P<CThemeItem> CTheme::FindItem(const CSheetItemFormat& format) const
{
    for (const tovu::P<CThemeItem>& item : m_items) {
        if (sameKindAndFold(*item->GetFormat(), format))
            return item;
    }
    return nullptr;
}

tovu::P<CThemeItem> CTheme::GetItem(int index) const
{
    // The checked access throws for an index out of range; a negative one turns into a huge size_t
    // and throws as well.
    return m_items.at(static_cast<size_t>(index));
}

wxString CTheme::GetDisplayName() const
{
    wxString translation;
    CTranslationManager::GetInstance()->TranslateWord(GetName(), translation);
    return translation;
}

void CTheme::SetThumbnail(const wxBitmap& thumbnail)
{
    // An invalid bitmap removes the thumbnail, and Save then writes none.
    if (thumbnail.IsOk())
        m_thumbnail = std::make_unique<wxBitmap>(thumbnail);
    else
        m_thumbnail.reset();
}

} // namespace slx
