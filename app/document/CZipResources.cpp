#include "app/document/CZipResources.h"

#include "app/document/CRichTextXMLHandler.h"
#include "app/document/CZipWriter.h"
#include "app/document/StoredPictures.h"

#include "app/core/CStringOutputStream.h"
#include "app/core/CWXError.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <string>

namespace slx {

namespace {

/// "<stem><number>.<extension>", made without a format's conversions: one per entry.
wxString entryName(const char* stem, int number, const wxString& extension)
{
    return wxString::FromAscii(stem) + wxString::FromAscii(std::to_string(number).c_str()) + '.'
        + extension;
}

} // namespace

tovu::P<CZipResources> CZipResources::Create(CZipWriter& zip)
{
    return tovu::adopt(new CZipResources(zip));
}

CZipResources::CZipResources(CZipWriter& zip) : m_zip(zip) {}

void CZipResources::WriteRichText(CXmlNode* parent, const wxString& elementName,
                                  wxRichTextBuffer& buffer)
{
    const wxString name = entryName("text", m_ids->NextId(), "xml");
    std::string& bytes = m_zip.EntryBuffer();
    CStringOutputStream stream(bytes);
    if (!CRichTextXMLHandler().DoSaveFile(&buffer, stream))
        throw wxutil::CWXError("The archive entry '" + name + "' cannot be written.");
    addEntry(name, bytes, parent, elementName);
}

void CZipResources::WriteRichTextXml(CXmlNode* parent, const wxString& elementName,
                                     const std::string& xml)
{
    addEntry(entryName("text", m_ids->NextId(), "xml"), xml, parent, elementName);
}

void CZipResources::WriteBitmap(const wxBitmap& bitmap, CXmlNode* parent,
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
    const wxString name = entryName("image", number, png ? "png" : "jpg");
    const wxBitmapType type = png ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_JPEG;
    if (!wxImage::FindHandler(type))
        wxInitAllImageHandlers();
    std::string& bytes = m_zip.EntryBuffer();
    CStringOutputStream stream(bytes);
    if (!image.IsOk() || !image.SaveFile(stream, type))
        throw wxutil::CWXError("The archive entry '" + name + "' cannot be written.");
    addEntry(name, bytes, parent, elementName);
}

bool CZipResources::WriteEncodedPicture(const CheckedPicture& picture, CXmlNode* parent,
                                        const wxString& elementName)
{
    const bool png = picture.type == wxBITMAP_TYPE_PNG;
    if (!png && (picture.type != wxBITMAP_TYPE_JPEG || pngOnly))
        return false;
    writePictureBytes(picture.bytes, png ? "png" : "jpg", parent, elementName);
    return true;
}

void CZipResources::writePictureBytes(const std::string& bytes, const wxString& extension,
                                      CXmlNode* parent, const wxString& elementName)
{
    addEntry(entryName("image", m_ids->NextId(), extension), bytes, parent, elementName);
}

void CZipResources::addEntry(const wxString& name, const std::string& bytes, CXmlNode* parent,
                             const wxString& elementName)
{
    m_zip.AddEntry(name, bytes);
    SetXmlString(AppendXmlChild(parent, elementName), "name", name);
}

} // namespace slx
