#include "app/document/CDocument.h"

#include "app/document/CFormatsManager.h"

#include "app/core/Enumerations.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"

#include <algorithm>

namespace slx {

std::vector<int> TargetItemTypes(int target)
{
    switch (target) {
    case TargetType::DVDCase:
        return {ItemType::DVDCase};
    case TargetType::Booklet:
        return {ItemType::Booklet};
    case TargetType::SlimCase:
        return {ItemType::SlimCase};
    case TargetType::JewelCase:
        return {ItemType::JewelCaseFront, ItemType::JewelCaseBack};
    case TargetType::BluRay:
        return {ItemType::BluRayCase};
    case TargetType::Disc:
        return {ItemType::Disc};
    default:
        return {};
    }
}

bool IsItemFolded(const CSheetItemFormat& format)
{
    switch (format.GetType()) {
    case ItemType::Booklet:
    case ItemType::SlimCase:
    case ItemType::JewelCaseFront:
        return format.folded;
    default:
        return false;
    }
}

CDocument::CDocument(int target) : targetType(target), m_format(CDocumentFormat::Create()) {}

tovu::P<CDocument> CDocument::Create(int targetType)
{
    return tovu::adopt(new CDocument(targetType));
}

tovu::P<CItem> CDocument::GetItem(int index) const
{
    return m_items.at(static_cast<size_t>(index));
}

void CDocument::SetFormat(const tovu::P<CDocumentFormat>& format)
{
    wxASSERT(format);
    m_format = format;
    std::vector<tovu::P<CItem>> previous;
    previous.swap(m_items);
    for (const int type : TargetItemTypes(targetType)) {
        const tovu::P<CSheetItemFormat> itemFormat = format->FindItemFormat(type);
        if (!itemFormat)
            continue;
        const auto reused =
            std::find_if(previous.begin(), previous.end(), [type](const auto& item) {
                return item->GetFormat() && item->GetFormat()->GetType() == type;
            });
        tovu::P<CItem> item;
        if (reused != previous.end()) {
            item = *reused;
            previous.erase(reused);
        } else {
            item = CItem::Create();
        }
        item->SetItemFormat(itemFormat);
        m_items.push_back(item);
    }
}

tovu::P<CItem> CDocument::FindItem(int itemType, bool folded) const
{
    for (const tovu::P<CItem>& item : m_items) {
        const tovu::P<CSheetItemFormat> format = item->GetFormat();
        if (format && format->GetType() == itemType && IsItemFolded(*format) == folded)
            return item;
    }
    return nullptr;
}

void CDocument::Clear()
{
    enabled = false;
    m_items.clear();
}

void CDocument::WriteXml(CXmlNode* node, CZipResources* resources)
{
    SetXmlString(node, "format", m_format->id);
    for (const tovu::P<CItem>& item : m_items)
        item->WriteXml(AppendXmlChild(node, ItemTypeToXml(item->GetFormat()->GetType())),
                       resources);
}

void CDocument::ReadXml(const CXmlNode* node, CZipCatalogue* catalogue)
{
    ReadXml(node, catalogue, [](const wxString& id) {
        return tovu::P<CDocumentFormat>(CFormatsManager::GetInstance()->FindFormat(id));
    });
}

void CDocument::ReadXml(const CXmlNode* node, CZipCatalogue* catalogue,
                        const FormatLookup& findFormat)
{
    const wxString id = node->GetAttribute("format");
    tovu::P<CDocumentFormat> format = findFormat(id);
    if (!format) {
        // Items need a format to be laid out on: keep the id so that the next save names it.
        format = CDocumentFormat::Create();
        format->id = id;
        format->isTemporary = true;
    }

    std::vector<tovu::P<CItem>> items;
    for (const CXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const int type = ItemTypeFromXml(child->GetName());
        tovu::P<CSheetItemFormat> itemFormat = format->FindItemFormat(type);
        if (!itemFormat)
            itemFormat = CSheetItemFormat::NewInstance(type);
        const tovu::P<CItem> item = CItem::Create();
        item->SetItemFormat(itemFormat);
        item->ReadXml(child, catalogue);
        items.push_back(item);
    }

    m_format = format;
    m_items.swap(items);
}

void CDocument::TakeOver(CDocument& source)
{
    m_format = source.m_format;
    m_items.clear();
    m_items.swap(source.m_items);
    enabled = source.enabled;
}

} // namespace slx
