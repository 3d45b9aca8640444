#include "app/document/CThemeItem.h"

#include "app/core/Enumerations.h"
#include "app/core/XmlConversion.h"

#include <wx/xml/xml.h>

namespace slx {

tovu::P<CThemeItem> CThemeItem::Create()
{
    return tovu::adopt(new CThemeItem());
}

wxString CThemeItem::GetDisplayName() const
{
    return m_format ? m_format->GetDisplayName() : wxString();
}

void CThemeItem::WriteXml(wxXmlNode* node, wxZipOutputStream* zip, CZipResources* resources)
{
    m_format->WriteXml(AppendXmlChild(node, "format"));
    CItemBase::WriteXml(node, zip, resources);
}

void CThemeItem::ReadXml(const wxXmlNode* node, wxZipInputStream* zip, CZipCatalogue* catalogue)
{
    tovu::P<CSheetItemFormat> format =
        CSheetItemFormat::NewInstance(ItemTypeFromXml(node->GetName()));
    if (const wxXmlNode* formatNode = FindXmlChild(node, "format"))
        format->ReadXml(formatNode);
    m_format = format;
    CItemBase::ReadXml(node, zip, catalogue);
}

} // namespace slx
