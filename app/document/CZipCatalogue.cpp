#include "app/document/CZipCatalogue.h"

#include "app/document/CRichTextXMLHandler.h"
#include "app/document/StoredPictures.h"

#include "app/core/CSkinManager.h"
#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlParsing.h"

#include <wx/bitmap.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

namespace slx {

tovu::P<CZipCatalogue> CZipCatalogue::Create(wxZipInputStream& stream, CSkinManager* skin,
                                             const wxString& archiveName)
{
    return tovu::adopt(new CZipCatalogue(stream, skin, archiveName));
}

CZipCatalogue::CZipCatalogue(wxZipInputStream& stream, CSkinManager* skin,
                             const wxString& archiveName)
    : m_stream(stream), m_skin(skin), m_archiveName(archiveName)
{}

CZipCatalogue::~CZipCatalogue() = default;

void CZipCatalogue::buildIndex()
{
    wxLogNull quiet;
    while (wxZipEntry* raw = m_stream.GetNextEntry()) {
        std::unique_ptr<wxZipEntry> entry(raw);
        const wxString key = entry->GetInternalName();
        m_index[key] = std::move(entry);
    }
    m_indexed = true;
    if (m_stream.GetLastError() != wxSTREAM_EOF) {
        if (m_archiveName.empty())
            throw CArchiveError(LocalText("slx.CZipCatalogue.NoArchive",
                                          "The archive is damaged or is no zip archive."));
        throw CArchiveError(
            FormatPlaceholder(LocalText("slx.ZipContainer.NoArchive",
                                        "The file '%FILE%' is no zip archive or is damaged."),
                              "FILE", m_archiveName));
    }
}

wxString CZipCatalogue::quoteEntry(const wxString& entry) const
{
    return m_archiveName.empty() ? "'" + entry + "'" : QuoteEntryInFile(entry, m_archiveName);
}

wxZipEntry* CZipCatalogue::FindEntry(const wxString& name)
{
    if (!m_indexed)
        buildIndex();
    const auto found = m_index.find(wxZipEntry::GetInternalName(name, wxPATH_NATIVE));
    return found == m_index.end() ? nullptr : found->second.get();
}

bool CZipCatalogue::ReadEntry(wxZipEntry& entry, std::string& bytes)
{
    const wxString name = entry.GetName(wxPATH_UNIX);
    const wxFileOffset announced = entry.GetSize();
    auto tooLarge = [this, &name] {
        return CArchiveError(FormatPlaceholders(
            LocalText("slx.CZipCatalogue.EntryTooLarge",
                      "The archive entry %ENTRY% is larger than %SIZE% MiB."),
            "SIZE", wxString::Format("%zu", kMaxEntrySize >> 20), "ENTRY", quoteEntry(name)));
    };
    if (announced != wxInvalidOffset && announced > static_cast<wxFileOffset>(kMaxEntrySize))
        throw tooLarge();

    wxLogNull quiet;
    if (!m_stream.OpenEntry(entry))
        return false;
    bytes.clear();
    char chunk[65536];
    for (;;) {
        m_stream.Read(chunk, sizeof chunk);
        const size_t got = m_stream.LastRead();
        if (bytes.size() + got > kMaxEntrySize)
            throw tooLarge();
        bytes.append(chunk, got);
        if (got == 0 || !m_stream.IsOk())
            break;
    }
    if (m_stream.GetLastError() != wxSTREAM_EOF)
        throw CArchiveError(FormatPlaceholder(
            LocalText("slx.CZipCatalogue.EntryDamaged", "The archive entry %ENTRY% is damaged."),
            "ENTRY", quoteEntry(name)));
    return true;
}

wxString CZipCatalogue::attachmentName(const wxXmlNode* node, const wxString& elementName)
{
    const wxXmlNode* child = FindXmlChild(node, elementName);
    return child ? child->GetAttribute("name") : wxString();
}

std::unique_ptr<wxRichTextBuffer> CZipCatalogue::ReadRichText(const wxXmlNode* node,
                                                              const wxString& elementName)
{
    const wxString name = attachmentName(node, elementName);
    wxZipEntry* entry = FindEntry(name);
    std::string bytes;
    if (!entry || !ReadEntry(*entry, bytes))
        return nullptr;
    CSkinManager* skin = m_skin ? m_skin : CSkinManager::GetInstance();
    std::unique_ptr<wxRichTextBuffer> buffer(skin->CreateRichTextBuffer());
    bool loaded = false;
    try {
        loaded =
            CRichTextXMLHandler().LoadDocument(buffer.get(), std::move(bytes), quoteEntry(name));
    } catch (const wxutil::CWXError& error) {
        throw CArchiveError(error.GetMessage());
    }
    // A text lost here would vanish from the next save: say so.
    if (!loaded)
        wxLogError("The rich text %s cannot be read and is left empty.", quoteEntry(name));
    buffer->Invalidate(wxRICHTEXT_ALL);
    return buffer;
}

std::unique_ptr<wxBitmap> CZipCatalogue::ReadBitmap(const wxXmlNode* node,
                                                    const wxString& elementName)
{
    const wxString name = attachmentName(node, elementName);
    const wxString extension = name.AfterLast('.');
    if (name.Find('.') == wxNOT_FOUND)
        return nullptr;
    if (extension.CmpNoCase("bmp") == 0)
        return LoadBitmap(name, wxBITMAP_TYPE_BMP);
    if (extension.CmpNoCase("jpg") == 0)
        return LoadBitmap(name, wxBITMAP_TYPE_JPEG);
    if (extension.CmpNoCase("png") == 0)
        return LoadBitmap(name, wxBITMAP_TYPE_PNG);
    return nullptr;
}

std::unique_ptr<wxBitmap> CZipCatalogue::LoadBitmap(const wxString& name, int type)
{
    wxZipEntry* entry = FindEntry(name);
    std::string bytes;
    if (!entry || !ReadEntry(*entry, bytes))
        return nullptr;
    // A picture whose header cannot be read is left out like one that does not decode.
    if (ReadPictureHeader(bytes.data(), bytes.size(), type) == wxDefaultSize)
        return nullptr;
    wxImage image;
    try {
        image = DecodePicture(bytes, type, quoteEntry(name));
    } catch (const wxutil::CWXError& error) {
        throw CArchiveError(error.GetMessage());
    }
    if (!image.IsOk())
        return nullptr;
    auto bitmap = std::make_unique<wxBitmap>(image);
    if (type == wxBITMAP_TYPE_PNG || type == wxBITMAP_TYPE_JPEG) {
        // Without alpha the bitmap gives back the decoded pixels: no second full-size copy.
        RememberEncodedPicture(*bitmap, image.HasAlpha() ? bitmap->ConvertToImage() : image,
                               {std::move(bytes), type == wxBITMAP_TYPE_PNG ? "png" : "jpg"});
    }
    return bitmap;
}

} // namespace slx
