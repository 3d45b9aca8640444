#include "app/document/ZipContainerFile.h"

#include "app/document/CReadBudget.h"
#include "app/document/CZipResources.h"
#include "app/document/CZipWriter.h"

#include "app/core/CFileReplacementStream.h"
#include "app/core/CWXError.h"
#include "app/core/LocalFiles.h"
#include "app/core/LocalText.h"
#include "app/core/NumberFormatting.h"
#include "app/core/PresentPages.h"
#include "app/core/ToolkitText.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/XmlParsing.h"

#include <wx/log.h>

#include "framework/platform/LocalFile.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace slx {

namespace {

CArchiveError ContainerError(const char* key, const char* english, const wxString& path,
                             const wxString& entry = wxString())
{
    return CArchiveError(FormatPlaceholders(LocalText(key, english), "ENTRY", entry, "FILE", path));
}

/// The tree a save builds. Its memory is kept from one save to the next on the thread, so
/// that saving a large project again does not take it fresh from the system; a save within
/// a save makes a tree of its own.
class CSaveTree
{
public:
    CSaveTree() : m_document(std::move(kept()))
    {
        if (!m_document)
            m_document = std::make_unique<CXmlDocument>();
    }
    ~CSaveTree()
    {
        m_document->Reuse();
        kept() = std::move(m_document);
    }
    CSaveTree(const CSaveTree&) = delete;
    CSaveTree& operator=(const CSaveTree&) = delete;

    CXmlDocument& Get() { return *m_document; }

private:
    static std::unique_ptr<CXmlDocument>& kept()
    {
        thread_local std::unique_ptr<CXmlDocument> document;
        return document;
    }

    std::unique_ptr<CXmlDocument> m_document;
};

/// What reading an archive back counts: its size, what its XML document `xmlEntry` takes,
/// what all its entries unpack to, and the pixels and parts they hold.
struct ArchiveCounts
{
    uint64_t size;
    uint64_t xmlSize;
    uint64_t unpacked;
    uint64_t pixels;
    uint64_t parts;
};

/// Throws wxutil::CWXError, saying what is too large, when the reader would refuse the
/// archive `path` so counted.
void checkReadable(const wxString& path, const wxString& xmlEntry, const ArchiveCounts& counts)
{
    const uint64_t size = counts.size;
    const auto refuse = [&](const char* key, const char* english, const wxString& amount,
                            const wxString& limit) {
        const wxString text = FormatPlaceholders(LocalText(key, english),
                                                 {{"AMOUNT", amount},
                                                  {"LIMIT", limit},
                                                  {"SIZE", CReadBudget::FormatSize(size)},
                                                  {"ENTRY", xmlEntry}});
        return wxutil::CWXError(FormatPlaceholder(text, "FILE", path));
    };
    if (counts.xmlSize > CZipCatalogue::kMaxEntrySize)
        throw refuse("slx.ZipContainer.XmlTooLarge",
                     "The file '%FILE%' cannot be saved: its '%ENTRY%' would take %AMOUNT%, "
                     "more than the %LIMIT% that can be read back.",
                     CReadBudget::FormatSize(counts.xmlSize),
                     CReadBudget::FormatSize(CZipCatalogue::kMaxEntrySize));
    if (size > static_cast<uint64_t>(CZipContainerReader::kMaxFileSize))
        throw refuse("slx.ZipContainer.FileTooLarge",
                     "The file '%FILE%' cannot be saved: it would take %SIZE%, more than the "
                     "%LIMIT% that can be read back.",
                     wxString(), CReadBudget::FormatSize(CZipContainerReader::kMaxFileSize));
    if (counts.unpacked > CReadBudget::ByteLimit(size))
        throw refuse("slx.ZipContainer.UnpacksTooLarge",
                     "The file '%FILE%' cannot be saved: its texts and pictures would unpack to "
                     "%AMOUNT%, more than the %LIMIT% a file of %SIZE% may unpack to when it "
                     "is read back.",
                     CReadBudget::FormatSize(counts.unpacked),
                     CReadBudget::FormatSize(CReadBudget::ByteLimit(size)));
    if (counts.parts > CReadBudget::PartLimit(size))
        throw refuse("slx.ZipContainer.TooManyParts",
                     "The file '%FILE%' cannot be saved: it would declare %AMOUNT% elements, "
                     "table cells and text paragraphs, more than the %LIMIT% a file of %SIZE% "
                     "may hold when it is read back.",
                     wxString::Format("%llu", static_cast<unsigned long long>(counts.parts)),
                     wxString::Format(
                         "%llu", static_cast<unsigned long long>(CReadBudget::PartLimit(size))));
    if (counts.pixels > CReadBudget::PixelLimit(size)) {
        const auto [amount, limit] =
            FormatMillionsApart(counts.pixels, CReadBudget::PixelLimit(size));
        throw refuse("slx.ZipContainer.TooManyPixels",
                     "The file '%FILE%' cannot be saved: its pictures would hold %AMOUNT% "
                     "million pixels, more than the %LIMIT% million a file of %SIZE% may hold "
                     "when it is read back.",
                     amount, limit);
    }
}

} // namespace

void SaveZipContainer(
    const wxFileName& file, const wxString& xmlEntry, const wxString& rootName,
    const std::function<void(CXmlNode* root, CZipResources& resources)>& writeRoot)
{
    // An archive that packs tighter than the reader admits is written again without
    // compression: it then takes at least what it unpacks to, which the reader always admits.
    for (const bool compressed : {true, false}) {
        CSaveTree tree;
        CXmlDocument& document = tree.Get();
        document.SetFileEncoding("utf-8");
        CXmlNode* root = document.SetRoot(rootName);
        CFileReplacementStream out(file);
        try {
            CZipWriter zip(out);
            zip.SetCompressed(compressed);
            const tovu::P<CZipResources> resources = CZipResources::Create(zip);
            writeRoot(root, *resources);
            zip.BeginEntry(xmlEntry);
            uint64_t xmlSize = 0;
            const bool written = document.Write(1, [&](const std::string& piece) {
                zip.WriteEntry(piece.data(), piece.size());
                xmlSize += piece.size();
            });
            if (!written)
                throw ContainerError("slx.ZipContainer.WriteFailed",
                                     "The file '%FILE%' cannot be written.", file.GetFullPath());
            zip.EndEntry();
            zip.Close();
            const ArchiveCounts counts{
                zip.GetSize(), xmlSize, resources->GetBytes() + xmlSize, resources->GetPixels(),
                CReadBudget::DocumentParts(document.GetDocumentNode()) + resources->GetParts()};
            if (compressed && !CReadBudget::Admits(counts.size, counts.unpacked, counts.parts))
                continue;
            // Before the old file is replaced: a file the reader would refuse is not written.
            checkReadable(file.GetFullPath(), xmlEntry, counts);
        } catch (const wxutil::CWXError&) {
            // The archive only sees that a write failed; the file's own error says why.
            out.CheckWritten();
            throw;
        }
        out.Commit();
        return;
    }
}

CZipContainerReader::CZipContainerReader(const wxFileName& file, const wxString& otherKind)
    : m_path(file.GetFullPath()), m_otherKind(otherKind)
{
    try {
        readArchive(file);
    } catch (const wxutil::CWXError&) {
        throw;
    } catch (const tovu::CException& error) {
        // The system's reason (missing, no regular file, too large) with the file's name.
        throw CArchiveError(wxutil::ToWx(error.getDescription()));
    }
    try {
        // Reads the directory, which a file that is no archive lacks.
        m_catalogue->FindEntry(wxString());
    } catch (const wxutil::CWXError&) {
        // A file that begins as an archive does ("PK") is a damaged one.
        if (!m_otherKind.empty() && std::string_view(m_bytes.get(), m_size).substr(0, 2) != "PK")
            throw CArchiveError(FormatPlaceholder(m_otherKind, "FILE", m_path));
        throw ContainerError("slx.ZipContainer.NoArchive",
                             "The file '%FILE%' is no zip archive or is damaged.", m_path);
    }
}

void CZipContainerReader::readArchive(const wxFileName& file)
{
    // Stored entries from this size on (pictures) are read straight into buffers of their own.
    constexpr uint64_t kReadApartSize = 64 * 1024;
    // The end record after a comment of at most 64 KiB, and a Zip64 locator before it.
    constexpr uint64_t kTailSize = 64 * 1024 + 22 + 20;
    const tovu::P<tovu::IURI> uri = LocalFileURI(file);
    const tovu::CLocalFileReader reader(uri.get(), static_cast<size_t>(kMaxFileSize));
    const uint64_t size = reader.size();
    m_size = size;
    // Not filled in: memory where nothing is read (the entries read apart) is never touched.
    m_bytes.reset(new char[std::max<uint64_t>(size, 1)]);
    char* bytes = m_bytes.get();
    const std::string_view archive(bytes, size);
    // Fresh memory filled whole: its pages are made present as one batch, not one by one.
    const auto read = [&](uint64_t from, uint64_t to) {
        if (to <= from)
            return;
        MakePagesPresent(bytes + from, static_cast<size_t>(to - from));
        reader.read(from, static_cast<size_t>(to - from), bytes + from);
    };
    const uint64_t tail = size - std::min(size, kTailSize);
    read(tail, size);
    m_catalogue = CZipCatalogue::Create(archive, nullptr, m_path);
    const std::optional<CZipCatalogue::Directory> directory =
        CZipCatalogue::FindDirectory(archive, tail);
    if (!directory) {
        read(0, tail);
        return;
    }
    const uint64_t rest = std::min(directory->at, tail);
    read(rest, tail);
    const auto little16 = [bytes](uint64_t at) {
        return uint64_t(static_cast<unsigned char>(bytes[at]))
            | uint64_t(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    // Entries before the directory; the end of one may lie in the tail, read already.
    const uint64_t entriesEnd = directory->at;
    uint64_t done = 0;
    uint64_t readApart = 0;
    for (const auto& [header, packed] : m_catalogue->StoredEntries(kReadApartSize)) {
        // Records that overlap are read as they lie, for the catalogue to refuse.
        if (header < done || header + 30 > entriesEnd)
            continue;
        read(done, header + 30);
        done = header + 30;
        const uint64_t data = done + little16(header + 26) + little16(header + 28);
        if (data > entriesEnd || packed > entriesEnd - data)
            continue;
        read(done, data);
        auto apart = std::make_shared<std::string>();
        apart->reserve(static_cast<size_t>(packed));
        MakePagesPresent(apart->data(), static_cast<size_t>(packed));
        apart->resize(static_cast<size_t>(packed));
        reader.read(data, apart->size(), apart->data());
        m_catalogue->SetReadApart(data, std::move(apart));
        readApart += packed;
        done = data + packed;
    }
    read(done, rest);
    // What reading the rest of the archive takes from the heap, about four times its bytes
    // here (its tree, texts, cells and the catalogue), faulted in as one batch where the
    // heap does not hold it yet: a first load finds no memory freed by a load before it.
    constexpr uint64_t kHeapPerByte = 4;
    constexpr uint64_t kMostHeapRoom = uint64_t(32) << 20;
    MakeHeapRoomPresent(
        static_cast<size_t>(std::min((size - readApart) * kHeapPerByte, kMostHeapRoom)));
}

CZipContainerReader::~CZipContainerReader() = default;

const CXmlNode* CZipContainerReader::ReadXml(const wxString& xmlEntry)
{
    wxZipEntry* entry = m_catalogue->FindEntry(xmlEntry);
    if (!entry && !m_otherKind.empty())
        throw CArchiveError(FormatPlaceholder(m_otherKind, "FILE", m_path));
    if (!entry)
        throw ContainerError("slx.ZipContainer.EntryMissing",
                             "The file '%FILE%' holds no '%ENTRY%'.", m_path, xmlEntry);
    bool opened = false;
    bool parsed = false;
    try {
        parsed =
            m_catalogue->ParseEntry(*entry, m_document, QuoteEntryInFile(xmlEntry, m_path), opened);
    } catch (const CArchiveError&) {
        throw;
    } catch (const wxutil::CWXError& error) {
        throw CArchiveError(error.GetMessage());
    }
    // Encrypted, or compressed by a method other than storing or deflating.
    if (!opened)
        throw ContainerError("slx.ZipContainer.EntryUnreadable",
                             "The '%ENTRY%' of the file '%FILE%' is encrypted or compressed in a "
                             "form that cannot be read.",
                             m_path, xmlEntry);
    if (!parsed)
        throw ContainerError("slx.ZipContainer.NoXml",
                             "The '%ENTRY%' of the file '%FILE%' is no XML document.", m_path,
                             xmlEntry);
    return m_document.GetRoot();
}

void CZipContainerReader::Read(const std::function<void()>& read) const
{
    try {
        read();
    } catch (const CArchiveError&) {
        throw;
    } catch (const tovu::CException& error) {
        const wxString reason =
            error.getDescription().isNull() ? wxString() : wxutil::ToWx(error.getDescription());
        throw CArchiveError(FormatPlaceholders(
            LocalText("slx.ZipContainer.ReadFailed", "The file '%FILE%' cannot be read: %REASON%"),
            "REASON", reason, "FILE", m_path));
    }
}

} // namespace slx
