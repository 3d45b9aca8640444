/*
 * Packs a graphic container into an in-memory zip and unpacks it again, with a data object that
 * carries the bytes. Writing lets the elements put their attachments in the zip while the XML tree
 * is built, then adds the XML as the last entry. Reading checks size and entry count, finds and
 * parses the XML entry, and touches the container only after that. Both sides share one entry
 * name, and the writer tests its result against CReadBudget, the limits a paste applies.
 */
#include "app/editor/clipboard/CDataObjectGraphicDocument.h"

#include "app/document/CGraphicContainer.h"
#include "app/document/CReadBudget.h"
#include "app/document/CZipCatalogue.h"
#include "app/document/CZipResources.h"
#include "app/document/CZipWriter.h"

#include "app/core/CStringOutputStream.h"
#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/XmlParsing.h"
#include "app/core/XmlTree.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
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
    // The loop owns each entry and frees it before asking for the next. Bytes that are no zip
    // yield no entry, so they pass with a count of 0 and are turned down later, when FindEntry
    // throws.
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
    // Holds the bytes of the latest pass; the second one, without compression, is kept as it is.
    std::string archive;
    // Copied elements that pack tighter than a paste admits go without compression, which it
    // always admits.
    for (const bool compressed : {true, false}) {
        CXmlDocument xml;
        xml.SetFileEncoding("utf-8");
        CXmlNode* root = xml.SetRoot("project");
        archive.clear();
        CStringOutputStream memory(archive);
        CZipWriter zip(memory);
        zip.SetCompressed(compressed);
        const tovu::P<CZipResources> resources = CZipResources::Create(zip);
        resources->pngOnly = true;
        document.WriteXml(root, resources.get());
        std::string& text = zip.EntryBuffer();
        if (!xml.Write(1, text))
            throw wxutil::CWXError("The copied elements cannot be written for the clipboard.");
        zip.AddEntry(kDocumentEntry, text);
        // The archive is measured only after Close, since a zip ends with its directory of
        // entries.
        zip.Close();
        if (CReadBudget::Admits(archive.size(), resources->GetBytes() + text.size(),
                                CReadBudget::DocumentParts(xml.GetDocumentNode())
                                    + resources->GetParts()))
            break;
    }
    const size_t size = archive.size();
    // The data object frees this block: TakeData keeps the pointer without copying, so it must
    // come from Alloc.
    auto* bytes = static_cast<char*>(data.Alloc(size));
    std::copy(archive.begin(), archive.end(), bytes);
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
        CZipCatalogue::Create(zip, nullptr, LocalText("slx.CClipboard.Name", "the clipboard"), size,
                              CReadBudget::Source::kClipboard);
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
    CXmlDocument xml;
    if (!catalogue->ParseDocument(xml, bytes, QuoteEntryOnClipboard(kDocumentEntry)))
        return false;
    // Opened after the last return of false, so refused data cause no update of the container.
    const UpdateBracket update(document);
    document.ReadXml(xml.GetRoot(), catalogue.get());
    return true;
}

} // namespace slx
