#include "app/document/CItemBase.h"

#include "app/core/XmlConversion.h"

#include <wx/xml/xml.h>

namespace slx {

CItemBase::CItemBase() : m_design(CGraphicDocument::Create()) {}

void CItemBase::Clear()
{
    m_design->RemoveAll();
}

void CItemBase::SetItemFormat(const tovu::P<CSheetItemFormat>& format)
{
    m_format = format;
    m_design->SetContentBox(ttm::CRect(0, 0, format->width, format->height));
}

void CItemBase::WriteXml(wxXmlNode* node, wxZipOutputStream* zip, CZipResources* resources)
{
    m_design->WriteXml(AppendXmlChild(node, "graphic-document"), zip, resources);
}

void CItemBase::ReadXml(const wxXmlNode* node, wxZipInputStream* zip, CZipCatalogue* catalogue)
{
    if (const wxXmlNode* design = FindXmlChild(node, "graphic-document"))
        m_design->ReadXml(design, zip, catalogue);
    else
        m_design->RemoveAll();
}

} // namespace slx
