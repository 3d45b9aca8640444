#include "app/document/CItem.h"

#include "app/document/CThemeManager.h"

#include "app/core/XmlConversion.h"

#include <wx/xml/xml.h>

namespace slx {

tovu::P<CItem> CItem::Create()
{
    return tovu::adopt(new CItem());
}

void CItem::Clear()
{
    CItemBase::Clear();
    m_theme = nullptr;
}

void CItem::WriteXml(wxXmlNode* node, wxZipOutputStream* zip, CZipResources* resources)
{
    if (m_theme)
        SetXmlString(node, "theme-name", m_theme->GetName());
    CItemBase::WriteXml(node, zip, resources);
}

void CItem::ReadXml(const wxXmlNode* node, wxZipInputStream* zip, CZipCatalogue* catalogue)
{
    const wxString themeName = node->GetAttribute("theme-name");
    if (!themeName.empty())
        m_theme = CThemeManager::GetInstance()->FindTheme(themeName);
    CItemBase::ReadXml(node, zip, catalogue);
}

} // namespace slx
