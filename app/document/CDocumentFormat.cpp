/*
 * Describes a paper format as names, a media type and a list of sheets, each carrying the formats
 * of the items printed on it. Searches go through the sheets in order and through the items of
 * each sheet in order, and the first match counts. The class also draws a preview with its sheets
 * placed one after another along the y axis, and stores itself in XML with one child element per
 * sheet.
 */
#include "app/document/CDocumentFormat.h"

#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CMatrix.h"

#include "app/core/CSkinManager.h"
#include "app/core/CTranslationManager.h"
#include "app/core/Enumerations.h"
#include "app/core/LocalText.h"
#include "app/core/NumberFormatting.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"

#include <algorithm>

namespace slx {

tovu::P<CDocumentFormat> CDocumentFormat::Create()
{
    return tovu::adopt(new CDocumentFormat);
}

CDocumentFormat::CDocumentFormat()
{
    // A new format has one sheet to work with; ReadXml removes it before adding those of the file.
    m_sheets.push_back(CSheetFormat::Create());
}

tovu::P<CSheetFormat> CDocumentFormat::GetSheet(int index) const
{
    return m_sheets.at(static_cast<size_t>(index));
}

void CDocumentFormat::SetSheetCount(int count)
{
    // A negative count is taken as 0, since the cast would otherwise make it huge.
    const size_t wanted = static_cast<size_t>(std::max(count, 0));
    if (m_sheets.size() > wanted)
        m_sheets.resize(wanted);
    // Sheets are created one by one because resize would add pointers with no sheet behind them.
    // Those already present keep their contents.
    while (m_sheets.size() < wanted)
        m_sheets.push_back(CSheetFormat::Create());
}

void CDocumentFormat::Assign(const CDocumentFormat& source)
{
    id = source.id;
    name = source.name;
    vendor = source.vendor;
    printerName = source.printerName;
    mediaType = source.mediaType;
    // The counts must agree before the loop pairs the sheets by index. This object fills its own
    // sheets and does not share those of the source. The default, standard and temporary flags are
    // not copied.
    SetSheetCount(source.GetSheetCount());
    for (size_t i = 0; i < m_sheets.size(); ++i)
        m_sheets[i]->Assign(*source.m_sheets[i]);
}

wxString CDocumentFormat::GetDisplayName() const
{
    wxString text;
    if (!vendor.empty())
        text = vendor + " ";
    wxString translated;
    // The name may hold variables, so the translated text is what gets shown. The vendor is put in
    // front as it is.
    CTranslationManager::GetInstance()->TranslateVariables(name, translated);
    text += translated;
    if (isTemporary)
        text += LocalText("slx.CDocumentFormat.Temporary", " (Temporary) ");
    if (mediaType == MediaType::cd)
        text += " " + LocalText("slx.CDocumentFormat.DirectOnCd", "(Print direct on CD)");
    return text;
}

wxString CDocumentFormat::GetSizeText() const
{
    // The list is empty after SetSheetCount(0) or after reading a node without sheets, and front()
    // needs an element. With several sheets the first one stands for the whole format.
    if (m_sheets.empty())
        return wxString();
    const CSheetFormat& sheet = *m_sheets.front();
    return FormatPlaceholders(LocalText("slx.CDocumentFormat.SheetSize", "%WIDTH% x %HEIGHT%"),
                              "WIDTH", FormatLength(sheet.width, 2, true), "HEIGHT",
                              FormatLength(sheet.height, 2, true));
}

tovu::P<CSheetItemFormat> CDocumentFormat::FindItemFormat(int type) const
{
    for (const auto& sheet : m_sheets) {
        for (int i = 0; i < sheet->GetItemCount(); ++i) {
            auto item = sheet->GetItem(i);
            if (item->GetType() == type)
                return item;
        }
    }
    return nullptr;
}

tovu::P<CSheetItemFormat> CDocumentFormat::FindItemFormat(int type, bool isFolded) const
{
    for (const auto& sheet : m_sheets) {
        for (int i = 0; i < sheet->GetItemCount(); ++i) {
            auto item = sheet->GetItem(i);
            // Compares the plain flag for every type, unlike IsItemFolded, which lets it count for
            // three types only.
            if (item->GetType() == type && item->folded == isFolded)
                return item;
        }
    }
    return nullptr;
}

// One matching item on one of the sheets is enough, and for a jewel case either half will do. The
// cases have to agree with TargetItemTypes, from which CDocument takes the pieces of a target.
bool CDocumentFormat::HasTargetType(int target) const
{
    const auto served = [this](int type) {
        return std::any_of(m_sheets.begin(), m_sheets.end(),
                           [type](const auto& sheet) { return sheet->HasItemType(type); });
    };
    switch (target) {
    case TargetType::DVDCase:
        return served(ItemType::DVDCase);
    case TargetType::Booklet:
        return served(ItemType::Booklet);
    case TargetType::SlimCase:
        return served(ItemType::SlimCase);
    case TargetType::JewelCase:
        return served(ItemType::JewelCaseFront) || served(ItemType::JewelCaseBack);
    case TargetType::BluRay:
        return served(ItemType::BluRayCase);
    case TargetType::Disc:
        return served(ItemType::Disc);
    default:
        return false;
    }
}

bool CDocumentFormat::HasItems(const std::vector<int>& types,
                               const std::vector<bool>& foldedFlags) const
{
    // Types and flags are paired by position and the surplus of the longer list is ignored. Empty
    // lists give true, and two equal pairs are met by the same item format.
    const size_t count = std::min(types.size(), foldedFlags.size());
    for (size_t i = 0; i < count; ++i) {
        if (!FindItemFormat(types[i], foldedFlags[i]))
            return false;
    }
    return true;
}

bool CDocumentFormat::CreatePreviewDocument(CGraphicContainer& target, bool flag) const
{
    // The gap between two sheets, in millimetres.
    constexpr double kSheetGap = 10;
    double offsetY = 0;
    for (const auto& sheet : m_sheets) {
        const auto page = CGraphicDocument::Create();
        // The paper goes in first, so it comes before the item pictures in the page's elements.
        sheet->CreatePaper(*page, flag);
        for (int i = 0; i < sheet->GetItemCount(); ++i) {
            const tovu::P<CSheetItemFormat> item = sheet->GetItem(i);
            const auto picture = CGraphicDocument::Create();
            // The regions only tell the names and places of the skin's pictures.
            const auto regions = CGraphicControls::Create();
            item->AddRegions(*regions);
            for (int r = 0; r < regions->GetCount(); ++r) {
                const tovu::P<CGraphicControl> region = regions->GetControl(r);
                const wxBitmap* bitmap = CSkinManager::GetInstance()->GetRegionBitmap(
                    item->GetType(), region->GetName());
                // A region without a usable picture is skipped, and the others still count.
                if (!bitmap || !bitmap->IsOk())
                    continue;
                const ttm::CPoint topLeft = region->GetTopLeft();
                const ttm::CPoint size = region->GetSize();
                picture->AddElement(
                    CGraphicImage::Create({topLeft.x, topLeft.y, size.x, size.y}, *bitmap));
            }
            // The drawn shape is only a fallback: a single region with a picture is enough to
            // leave it out.
            if (picture->GetCount() == 0)
                item->CreatePreviewShape(*picture, 0);
            // The picture is built relative to the item's own corner and is moved to the item's
            // place on the sheet here.
            picture->TransformAll(ttm::CMatrix::translation(item->leftDistance, item->topDistance));
            page->AppendElements(*picture);
        }
        // The page must be moved before its box is taken, as the next offset builds on the moved
        // position. A first page from 0 to 297 puts the second one at 297 + 10 = 307.
        page->TransformAll(ttm::CMatrix::translation(0, offsetY));
        target.AppendElements(*page);
        const ttm::CRect box = page->GetBoundingBox();
        offsetY = box.y + box.height + kSheetGap;
    }
    return true;
}

void CDocumentFormat::ReadXml(const CXmlNode* node)
{
    m_sheets.clear();
    const auto readText = [node](const char* attribute, wxString& value) {
        // An attribute that is present but empty clears the value, a missing one keeps it. The
        // media type below differs: empty counts as missing.
        if (node->HasAttribute(attribute))
            value = node->GetAttribute(attribute);
    };
    readText("id", id);
    readText("name", name);
    readText("vendor", vendor);
    readText("printer-name", printerName);
    GetXmlBool(node, "default", isDefault);
    GetXmlBool(node, "standard", isStandard);
    const wxString media = node->GetAttribute("media-type", wxString());
    if (!media.empty())
        mediaType = MediaTypeFromXml(media);
    for (const CXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        // Any child element is read as a sheet, whatever its name.
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        auto sheet = CSheetFormat::Create();
        sheet->ReadXml(child);
        m_sheets.push_back(sheet);
    }
}

void CDocumentFormat::WriteXml(CXmlNode* node) const
{
    SetXmlString(node, "id", id);
    SetXmlString(node, "name", name);
    SetXmlString(node, "media-type", MediaTypeToXml(mediaType));
    // Flags that are false and texts that are empty are left out of the file. The temporary flag
    // is not written at all.
    if (isDefault)
        SetXmlString(node, "default", "true");
    if (isStandard)
        SetXmlString(node, "standard", "true");
    if (!vendor.empty())
        SetXmlString(node, "vendor", vendor);
    if (!printerName.empty())
        SetXmlString(node, "printer-name", printerName);
    for (const auto& sheet : m_sheets)
        sheet->WriteXml(AppendXmlChild(node, "sheet"));
}

} // namespace slx
