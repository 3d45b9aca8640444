#include "app/editor/clipboard/CDataObjectGraphicDocument.h"

#include "app/document/CGraphicContainer.h"
#include "app/document/CZipCatalogue.h"
#include "app/document/CZipResources.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/XmlParsing.h"

#include <wx/datetime.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include <memory>
#include <string>

namespace slx {

namespace {

const char* const kDocumentEntry = "graphic-document.xml";

/// Whether the zip holds at most `limit` entries; reads only their headers, one at a time.
bool EntriesWithin(const void* bytes, size_t size, size_t limit)
{
    wxMemoryInputStream memory(bytes, size);
    wxZipInputStream zip(memory, wxConvUTF8);
    wxLogNull quiet;
    size_t count = 0;
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        if (++count > limit)
            return false;
    }
    return true;
}

} // namespace

const char* const CDataObjectGraphicDocument::kFormatName = "tormelin.slx.graphic-document";

wxDataFormat CDataObjectGraphicDocument::GetGraphicDocumentFormat()
{
    return wxDataFormat(kFormatName);
}

CDataObjectGraphicDocument::CDataObjectGraphicDocument(const wxDataFormat& format)
    : wxCustomDataObject(format)
{}

CDataObjectGraphicDocument::~CDataObjectGraphicDocument() = default;

bool CDataObjectGraphicDocument::SetData(size_t size, const void* data)
{
    if (size > maxSize)
        return false;
    return wxCustomDataObject::SetData(size, data);
}

void WriteGraphicDocumentZip(CDataObjectGraphicDocument& data, CGraphicContainer& document)
{
    wxXmlDocument xml;
    xml.SetFileEncoding("utf-8");
    xml.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "project"));
    wxMemoryOutputStream memory;
    {
        // Entry names are ASCII, so any conversion stores them alike.
        wxZipOutputStream zip(memory, -1, wxConvUTF8);
        const tovu::P<CZipResources> resources = CZipResources::Create(zip);
        resources->pngOnly = true;
        document.WriteXml(xml.GetRoot(), &zip, resources.get());
        const bool written = zip.PutNextEntry(kDocumentEntry, wxDateTime::Now()) && xml.Save(zip, 1)
            && zip.CloseEntry() && zip.Close();
        if (!written)
            throw wxutil::CWXError("The copied elements cannot be written for the clipboard.");
    }
    const size_t size = static_cast<size_t>(memory.GetLength());
    auto* bytes = static_cast<char*>(data.Alloc(size));
    memory.CopyTo(bytes, size);
    data.TakeData(size, bytes);
}

bool ReadGraphicDocumentZip(CDataObjectGraphicDocument& data, CGraphicContainer& document)
{
    const size_t size = data.GetSize();
    if (size == 0 || size > data.maxSize || !EntriesWithin(data.GetData(), size, data.maxEntries))
        return false;
    wxMemoryInputStream memory(data.GetData(), size);
    wxZipInputStream zip(memory, wxConvUTF8);
    const tovu::P<CZipCatalogue> catalogue =
        CZipCatalogue::Create(zip, nullptr, LocalText("slx.CClipboard.Name", "the clipboard"));
    wxZipEntry* entry = nullptr;
    try {
        entry = catalogue->FindEntry(kDocumentEntry);
    } catch (const wxutil::CWXError&) {
        // Not a zip archive.
        return false;
    }
    std::string bytes;
    if (!entry || !catalogue->ReadEntry(*entry, bytes))
        return false;
    wxXmlDocument xml;
    if (!ParseXmlDocument(
            xml, bytes.data(), bytes.size(),
            QuoteEntryInFile(kDocumentEntry, LocalText("slx.CClipboard.Name", "the clipboard"))))
        return false;
    const UpdateBracket update(document);
    document.ReadXml(xml.GetRoot(), &zip, catalogue.get());
    return true;
}

} // namespace slx
