/*
 * Adds a theme to the design kept by CItemBase. Only the theme's name is saved, and reading looks
 * it up again through CThemeManager; clearing, writing and reading the design itself are left to
 * the base class.
 */
#include "app/document/CItem.h"

#include "app/document/CThemeManager.h"

#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"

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

void CItem::WriteXml(CXmlNode* node, CZipResources* resources)
{
    if (m_theme)
        SetXmlString(node, "theme-name", m_theme->GetName());
    CItemBase::WriteXml(node, resources);
}

void CItem::ReadXml(const CXmlNode* node, CZipCatalogue* catalogue)
{
    const wxString themeName = node->GetAttribute("theme-name");
    if (!themeName.empty())
        m_theme = CThemeManager::GetInstance()->FindTheme(themeName);
    CItemBase::ReadXml(node, catalogue);
}

} // namespace slx
