/*
 * Keeps one graphic document for the item's whole life and routes clearing, sizing and XML through
 * it, so holders of that document see the changes in place.
 */
#include "app/document/CItemBase.h"

#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"

namespace slx {

CItemBase::CItemBase() : m_design(CGraphicDocument::Create()) {}

void CItemBase::Clear()
{
    m_design->RemoveAll();
}

void CItemBase::SetItemFormat(const tovu::P<CSheetItemFormat>& format)
{
    m_format = format;
    // The format is dereferenced here, so callers must not pass null.
    m_design->SetContentBox(ttm::CRect(0, 0, format->width, format->height));
}

void CItemBase::WriteXml(CXmlNode* node, CZipResources* resources)
{
    m_design->WriteXml(AppendXmlChild(node, "graphic-document"), resources);
}

void CItemBase::ReadXml(const CXmlNode* node, CZipCatalogue* catalogue)
{
    if (const CXmlNode* design = FindXmlChild(node, "graphic-document"))
        m_design->ReadXml(design, catalogue);
    else
        m_design->RemoveAll();
}

} // namespace slx
