#include "app/document/CZipResources.h"

#include "app/document/CRichTextXMLHandler.h"
#include "app/document/StoredPictures.h"

#include "app/core/CWXError.h"
#include "app/core/XmlConversion.h"

#include <wx/bitmap.h>
#include <wx/datetime.h>
#include <wx/image.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

namespace slx {

tovu::P<CZipResources> CZipResources::Create(wxZipOutputStream& stream)
{
    return tovu::adopt(new CZipResources(stream));
}

CZipResources::CZipResources(wxZipOutputStream& stream) : m_stream(stream) {}

void CZipResources::WriteRichText(wxXmlNode* parent, const wxString& elementName,
                                  wxRichTextBuffer& buffer)
{
    const wxString name = wxString::Format("text%d.xml", m_ids->NextId());
    openEntry(name, parent, elementName);
    checkWritten(name, CRichTextXMLHandler().DoSaveFile(&buffer, m_stream));
}

void CZipResources::WriteRichTextXml(wxXmlNode* parent, const wxString& elementName,
                                     const std::string& xml)
{
    const wxString name = wxString::Format("text%d.xml", m_ids->NextId());
    openEntry(name, parent, elementName);
    m_stream.Write(xml.data(), xml.size());
    checkWritten(name, m_stream.LastWrite() == xml.size());
}

void CZipResources::WriteBitmap(const wxBitmap& bitmap, wxXmlNode* parent,
                                const wxString& elementName)
{
    const wxImage image = bitmap.ConvertToImage();
    const EncodedPicture* stored = FindEncodedPicture(bitmap, image);
    if (stored && pngOnly && stored->extension != "png")
        stored = nullptr;
    if (stored) {
        writePictureBytes(stored->bytes, stored->extension, parent, elementName);
        return;
    }

    const int number = m_ids->NextId();
    const bool png = pngOnly || image.HasMask() || image.HasAlpha();
    const wxString name = wxString::Format("image%d.%s", number, png ? "png" : "jpg");
    openEntry(name, parent, elementName);
    const wxBitmapType type = png ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_JPEG;
    if (!wxImage::FindHandler(type))
        wxInitAllImageHandlers();
    checkWritten(name, image.IsOk() && image.SaveFile(m_stream, type));
}

bool CZipResources::WriteEncodedPicture(const CheckedPicture& picture, wxXmlNode* parent,
                                        const wxString& elementName)
{
    const bool png = picture.type == wxBITMAP_TYPE_PNG;
    if (!png && (picture.type != wxBITMAP_TYPE_JPEG || pngOnly))
        return false;
    writePictureBytes(picture.bytes, png ? "png" : "jpg", parent, elementName);
    return true;
}

void CZipResources::writePictureBytes(const std::string& bytes, const wxString& extension,
                                      wxXmlNode* parent, const wxString& elementName)
{
    const wxString name = wxString::Format("image%d.%s", m_ids->NextId(), extension);
    openEntry(name, parent, elementName);
    m_stream.Write(bytes.data(), bytes.size());
    checkWritten(name, m_stream.LastWrite() == bytes.size());
}

void CZipResources::openEntry(const wxString& name, wxXmlNode* parent, const wxString& elementName)
{
    if (!m_stream.PutNextEntry(name, wxDateTime::Now()))
        throw wxutil::CWXError("The archive entry '" + name + "' cannot be created.");
    SetXmlString(AppendXmlChild(parent, elementName), "name", name);
}

void CZipResources::checkWritten(const wxString& name, bool written)
{
    // Closing flushes the compressor, whose buffered output would hide a failing stream.
    const bool closed = m_stream.CloseEntry();
    if (!written || !closed || !m_stream.IsOk())
        throw wxutil::CWXError("The archive entry '" + name + "' cannot be written.");
}

} // namespace slx
