/*
 * Keeps the printable items of one target in step with the paper format they are laid out on.
 * SetFormat rebuilds the list from the types of TargetItemTypes, drawing on the current items
 * first and then on those set aside, while DesignsWithoutPlace foretells what it would set aside.
 * ReadXml follows the child elements of the file instead, and puts its result in place only once
 * everything has been read.
 */
#include "app/document/CDocument.h"

#include "app/document/CFormatsManager.h"

#include "app/core/Enumerations.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"

#include <algorithm>

namespace slx {

// The order here becomes the order of the items in SetFormat. The jewel case is the one target
// with two pieces, front before back.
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

namespace {

/// Takes the first item of the ItemType out of `items`; null when none has it.
tovu::P<CItem> takeItemOfType(std::vector<tovu::P<CItem>>& items, int type)
{
    // An item that has no format yet matches no type. Taking the match out of the caller's list
    // keeps one item from filling two places.
    const auto found = std::find_if(items.begin(), items.end(), [type](const auto& item) {
        return item->GetFormat() && item->GetFormat()->GetType() == type;
    });
    if (found == items.end())
        return nullptr;
    // The pointer is copied first because erase makes `found` invalid.
    tovu::P<CItem> item = *found;
    items.erase(found);
    return item;
}

} // namespace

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
    // A negative index turns into a huge unsigned one, so at() throws for it as it does for one
    // past the end.
    return m_items.at(static_cast<size_t>(index));
}

void CDocument::SetFormat(const tovu::P<CDocumentFormat>& format)
{
    wxASSERT(format);
    m_format = format;
    std::vector<tovu::P<CItem>> previous;
    // With m_items emptied, whatever the loop leaves in `previous` is what the new format has no
    // place for.
    previous.swap(m_items);
    for (const int type : TargetItemTypes(targetType)) {
        const tovu::P<CSheetItemFormat> itemFormat = format->FindItemFormat(type);
        if (!itemFormat)
            continue;
        tovu::P<CItem> item = takeItemOfType(previous, type);
        // Items in use win over those set aside. A jewel case changed to a format with only a
        // front sets its back aside; a later format with both gets that back again, design
        // included.
        if (!item)
            item = takeItemOfType(m_setAside, type);
        if (!item)
            item = CItem::Create();
        // Kept and returning items need this as well, since they still refer to the item format of
        // an earlier paper.
        item->SetItemFormat(itemFormat);
        m_items.push_back(item);
    }
    // Also takes surplus items of one type, which a read file may have brought. Appending keeps
    // the oldest first, and that one comes back first.
    m_setAside.insert(m_setAside.end(), previous.begin(), previous.end());
}

std::vector<tovu::P<CItem>> CDocument::DesignsWithoutPlace(const CDocumentFormat& format) const
{
    // Works on a copy of the list, so the document stays unchanged. The matching below has to
    // follow the one in SetFormat, or the answer would no longer fit what SetFormat does.
    std::vector<tovu::P<CItem>> left = m_items;
    for (const int type : TargetItemTypes(targetType)) {
        if (format.FindItemFormat(type))
            takeItemOfType(left, type);
    }
    // Empty items go only after the matching: the first item of a type takes the place even
    // without a design, so a second one with a design is still reported.
    std::erase_if(left,
                  [](const tovu::P<CItem>& item) { return item->GetDocument()->GetCount() == 0; });
    return left;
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
    m_setAside.clear();
}

void CDocument::WriteXml(CXmlNode* node, CZipResources* resources)
{
    SetXmlString(node, "format", m_format->id);
    // Relies on each item having a format; SetFormat and ReadXml both set one before they add an
    // item.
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
        // Makes CDocumentFormat::GetDisplayName mark the name as temporary.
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
        // Set before reading, so that the item already has its format when its design is read.
        item->SetItemFormat(itemFormat);
        item->ReadXml(child, catalogue);
        items.push_back(item);
    }

    // No member has been touched up to here, so an exception above leaves the document as it was.
    m_format = format;
    m_items.swap(items);
    m_setAside.clear();
}

void CDocument::TakeOver(CDocument& source)
{
    m_format = source.m_format;
    // Emptied before the swap, so that the source ends up with no items rather than with this
    // document's old ones. The target type is not taken over.
    m_items.clear();
    m_items.swap(source.m_items);
    m_setAside.clear();
    m_setAside.swap(source.m_setAside);
    enabled = source.enabled;
}

} // namespace slx
