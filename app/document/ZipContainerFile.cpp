#include "app/document/ZipContainerFile.h"

#include "app/document/CZipResources.h"

#include "app/core/CFileReplacementStream.h"
#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/ToolkitText.h"
#include "app/core/XmlConversion.h"

#include <wx/datetime.h>
#include <wx/file.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <string>

namespace slx {

namespace {

wxutil::CWXError ContainerError(const char* key, const char* english, const wxString& path,
                                const wxString& entry = wxString())
{
    // The path comes last: its text is not scanned for placeholders again.
    return wxutil::CWXError(
        FormatPlaceholders(LocalText(key, english), "ENTRY", entry, "FILE", path));
}

} // namespace

void SaveZipContainer(const wxFileName& file, const wxString& xmlEntry, const wxString& rootName,
                      const std::function<void(wxXmlNode* root, wxZipOutputStream& zip,
                                               CZipResources& resources)>& writeRoot)
{
    wxXmlDocument document;
    document.SetFileEncoding("utf-8");
    document.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, rootName));
    CFileReplacementStream out(file);
    try {
        wxZipOutputStream zip(out, -1, wxConvUTF8);
        const tovu::P<CZipResources> resources = CZipResources::Create(zip);
        writeRoot(document.GetRoot(), zip, *resources);
        const bool written = zip.PutNextEntry(xmlEntry, wxDateTime::Now()) && document.Save(zip, 1)
            && zip.CloseEntry() && zip.Close();
        if (!written)
            throw ContainerError("slx.ZipContainer.WriteFailed",
                                 "The file '%FILE%' cannot be written.", file.GetFullPath());
    } catch (const wxutil::CWXError&) {
        // The archive only sees that a write failed; the file's own error says why.
        out.CheckWritten();
        throw;
    }
    out.Commit();
}

CZipContainerReader::CZipContainerReader(const wxFileName& file) : m_path(file.GetFullPath())
{
    bool read = false;
    {
        wxLogNull quiet;
        wxFile in;
        if (in.Open(m_path)) {
            const wxFileOffset length = in.Length();
            if (length > kMaxFileSize)
                throw ContainerError("slx.ZipContainer.TooLarge", "The file '%FILE%' is too large.",
                                     m_path);
            if (length >= 0) {
                m_bytes.resize(static_cast<size_t>(length));
                read = in.Read(m_bytes.data(), m_bytes.size()) == static_cast<ssize_t>(length);
            }
        }
    }
    if (!read)
        throw ContainerError("slx.ZipContainer.OpenFailed", "The file '%FILE%' cannot be opened.",
                             m_path);
    m_memory = std::make_unique<wxMemoryInputStream>(m_bytes.data(), m_bytes.size());
    m_zip = std::make_unique<wxZipInputStream>(*m_memory, wxConvUTF8);
    m_catalogue = CZipCatalogue::Create(*m_zip);
    try {
        // Reads the directory, which a file that is no archive lacks.
        m_catalogue->FindEntry(wxString());
    } catch (const wxutil::CWXError&) {
        throw ContainerError("slx.ZipContainer.NoArchive",
                             "The file '%FILE%' is no zip archive or is damaged.", m_path);
    }
}

CZipContainerReader::~CZipContainerReader() = default;

const wxXmlNode* CZipContainerReader::ReadXml(const wxString& xmlEntry)
{
    wxZipEntry* entry = m_catalogue->FindEntry(xmlEntry);
    std::string bytes;
    if (!entry || !m_catalogue->ReadEntry(*entry, bytes))
        throw ContainerError("slx.ZipContainer.EntryMissing",
                             "The file '%FILE%' holds no '%ENTRY%'.", m_path, xmlEntry);
    wxMemoryInputStream in(bytes.data(), bytes.size());
    bool parsed = false;
    {
        wxLogNull quiet;
        parsed = m_document.Load(in, "UTF-8") && m_document.GetRoot();
    }
    if (!parsed)
        throw ContainerError("slx.ZipContainer.NoXml",
                             "The '%ENTRY%' of the file '%FILE%' is no XML document.", m_path,
                             xmlEntry);
    return m_document.GetRoot();
}

} // namespace slx
