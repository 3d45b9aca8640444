/*
 * Moves one theme item to and from XML: the format goes into a "format" child, the design goes
 * through the base class, and on reading the element's name gives the item kind.
 */
#include "app/document/CThemeItem.h"

#include "app/core/Enumerations.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"

namespace slx {

tovu::P<CThemeItem> CThemeItem::Create()
{
    return tovu::adopt(new CThemeItem());
}

wxString CThemeItem::GetDisplayName() const
{
    return m_format ? m_format->GetDisplayName() : wxString();
}

void CThemeItem::WriteXml(CXmlNode* node, CZipResources* resources)
{
    m_format->WriteXml(AppendXmlChild(node, "format"));
    CItemBase::WriteXml(node, resources);
}

void CThemeItem::ReadXml(const CXmlNode* node, CZipCatalogue* catalogue)
{
    // Filled before it is assigned, so a throw here leaves the old format in place.
    tovu::P<CSheetItemFormat> format =
        CSheetItemFormat::NewInstance(ItemTypeFromXml(node->GetName()));
    if (const CXmlNode* formatNode = FindXmlChild(node, "format"))
        format->ReadXml(formatNode);
    m_format = format;
    CItemBase::ReadXml(node, catalogue);
}

} // namespace slx
