// Finds and reads the entries of an archive being read: its XML document and the
// attachments the XML names.
#pragma once

#include "app/document/ArchiveErrors.h"
#include "app/document/CInflater.h"
#include "app/document/CReadBudget.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/bitmap.h>
#include <wx/string.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class wxRichTextBuffer;
class wxZipEntry;
class wxZipInputStream;

namespace slx {

class CXmlDocument;
class CXmlNode;
class CSkinManager;
class KeptPicture;

/// A rich text as read from an archive, made into a buffer when it is first needed. A text
/// that cannot be read in full keeps its stored XML, to be written back unchanged.
struct StoredRichText
{
    /// The text's rich-text XML as stored, shared by every element that names its entry;
    /// null for none.
    std::shared_ptr<const std::string> xml;
    /// Its entry (UTF-8) and the archive it was read from, shared by all the archive's
    /// texts: how errors name it.
    std::string entry;
    std::shared_ptr<const wxString> archive;
    /// Read from what was copied, not from a file: named "on the clipboard".
    bool onClipboard = false;
    /// Why the text could not be read in full, once MakeBuffer found so; empty otherwise.
    wxString failure;

    /// Whether there is stored XML (an empty entry counts as none).
    bool HasXml() const { return xml && !xml->empty(); }
    /// Whether MakeBuffer found that the text cannot be read in full.
    bool IsUnreadable() const { return !failure.empty(); }
    /// The pixels of the pictures in the text an element writes: this stored XML when there
    /// is one, else `buffer` (which may be null), as CReadBudget counts them when the text is
    /// read back.
    uint64_t PicturePixels(const wxRichTextBuffer* buffer) const;
    /// How errors name the text ("'entry' in 'file'").
    wxString QuotedName() const;
    /// A buffer made from the text (CZipCatalogue::MakeRichText). A text that reads in full
    /// is dropped, the buffer taking its place; one that does not is kept, `failure` says
    /// why (and is logged), and the buffer holds what could be read, possibly nothing.
    std::unique_ptr<wxRichTextBuffer> MakeBuffer();
};

class CZipCatalogue : public tovu::CObject
{
public:
    /// Larger entries are refused, by their header and by what is read.
    static constexpr size_t kMaxEntrySize = size_t(64) << 20;
    /// Picture entries may be larger: every picture within the limits of CheckPictureSize,
    /// stored as the program stores it (PNG or JPEG), takes less.
    static constexpr size_t kMaxPictureEntrySize = size_t(512) << 20;

    /// The stream is borrowed and must outlive the object; nothing is read yet. New rich-text
    /// buffers take their basic style from `skin`, the program's skin manager when null.
    /// Errors name the archive as `archiveName` (a file's path) where it is given; its size
    /// in bytes sets what it may unpack, decode and declare (CReadBudget), whose refusals
    /// speak of it as `source`.
    static tovu::P<CZipCatalogue> Create(wxZipInputStream& stream, CSkinManager* skin = nullptr,
                                         const wxString& archiveName = wxString(),
                                         uint64_t archiveSize = 0,
                                         CReadBudget::Source source = CReadBudget::Source::kFile);
    /// As above, over a whole archive in memory (borrowed, must outlive the object): the
    /// directory is read in place and entries are inflated straight from the bytes.
    static tovu::P<CZipCatalogue> Create(std::string_view archive, CSkinManager* skin = nullptr,
                                         const wxString& archiveName = wxString());

    /// Where an archive's directory lies, as its end record gives it.
    struct Directory
    {
        uint64_t at;
        uint64_t size;
        uint64_t count;
    };
    /// The directory of the archive `bytes`, found from the end record, reading nothing
    /// before `readFrom`; none when that does not find it (a damaged archive, or one whose
    /// records lie further back).
    static std::optional<Directory> FindDirectory(std::string_view bytes, uint64_t readFrom);
    /// The entries of an archive in memory stored as they are (not encrypted), of at least
    /// `atLeast` bytes: the offset of each one's local header and its size, by offset, each
    /// once. Reads the directory as FindEntry does.
    std::vector<std::pair<uint64_t, uint64_t>> StoredEntries(uint64_t atLeast);
    /// The data of a stored entry starting at `offset` of the archive in memory, read apart
    /// into `bytes` and not into the archive's memory: the entry gives these bytes without a
    /// copy, and another entry reaching into them is damaged.
    void SetReadApart(uint64_t offset, std::shared_ptr<const std::string> bytes);
    ~CZipCatalogue() override;

    /// The entry stored under exactly that name (case-sensitive; a later entry of the same
    /// name wins); null when none. Stays owned by the catalogue. The first call reads the
    /// archive's directory and throws CArchiveError when it is damaged or no zip.
    wxZipEntry* FindEntry(const wxString& name);
    /// Called before each entry is read with the number of entries read so far, that one
    /// included, and the number in the archive; what it throws passes out of ReadEntry.
    using Progress = std::function<void(size_t read, size_t total)>;
    void SetProgress(Progress progress) { m_progress = std::move(progress); }

    /// The whole entry. Throws CArchiveError when it is above kMaxEntrySize, its data is
    /// damaged or the archive's budget is spent; false when it cannot be opened (encrypted,
    /// compressed by another method).
    bool ReadEntry(wxZipEntry& entry, std::string& bytes);

    /// A new buffer with the rich text named by the first child `elementName` of `node`;
    /// null when there is none or its entry cannot be opened. A text that does not parse is
    /// logged and gives the (possibly empty) buffer. Throws as ReadRichTextXml.
    std::unique_ptr<wxRichTextBuffer> ReadRichText(const CXmlNode* node, const char* elementName);
    /// The stored XML of the rich text named as for ReadRichText, with its names (the entry
    /// and the archive); false when there is none or its entry cannot be opened. Every
    /// element naming a text counts it against the budget, with the pictures, paragraphs
    /// and runs it holds (a buffer made of it holds no more). Throws as ReadEntry, and
    /// CArchiveError for a text nested deeper than kMaxXmlDepth.
    bool ReadRichTextXml(const CXmlNode* node, const char* elementName, StoredRichText& text);
    /// A new buffer (basic style from `skin`, the program's skin manager when null) filled
    /// from stored rich-text XML. A text that does not parse gives an empty buffer, one with
    /// pictures that are left out a buffer without them; either is logged, and `failure`
    /// (when given) says why (it is left empty for a text read in full). Throws CArchiveError
    /// for a text nested deeper than kMaxXmlDepth.
    static std::unique_ptr<wxRichTextBuffer> MakeRichText(const StoredRichText& text,
                                                          CSkinManager* skin = nullptr,
                                                          wxString* failure = nullptr);
    /// The bitmap named by the first child `elementName` of `node` (extension bmp, jpg or
    /// png in any case); null when there is none or it does not decode. Throws as
    /// ReadEntry, for a picture beyond the limits of CheckPictureSize, and once the
    /// archive's pictures pass their budget.
    std::unique_ptr<wxBitmap> ReadBitmap(const CXmlNode* node, const char* elementName);
    /// The entry decoded as an image of the toolkit bitmap type `type`; null as ReadBitmap.
    /// Names that share their stored bytes share the pixels, counted once.
    std::unique_ptr<wxBitmap> LoadBitmap(const wxString& name, int type);
    /// The picture named by the first child `elementName` of `node`, kept as its stored bytes
    /// (KeptPicture::Stored), to be written back as they are: only its header is read and
    /// what decoding it will take counted; it is decoded at the size it is drawn where it is
    /// first needed. One that cannot be shown (in a form designs do not show, its header
    /// unreadable, beyond the limits) is kept all the same, saying why. Null when the child or
    /// its entry is missing; throws as ReadEntry and once the archive's pictures pass their
    /// budget. Elements naming the same stored bytes share one picture, counted once.
    std::shared_ptr<const KeptPicture> ReadPicture(const CXmlNode* node, const char* elementName);

    /// What this archive unpacked, decoded and declared so far.
    const CReadBudget& GetBudget() const { return m_budget; }
    /// Counts parts the archive declares (CReadBudget::SpendParts), which throws.
    void SpendParts(uint64_t parts) { m_budget.SpendParts(parts); }
    /// Parses the XML document `bytes` named `name` into `document`, its elements counted as
    /// parts; false when it is no document. Throws CBudgetError, leaving `document` as it
    /// was, when it has more elements than the budget has left, and as ParseXmlDocument.
    bool ParseDocument(CXmlDocument& document, const std::string& bytes, const wxString& name);
    /// ReadEntry, then ParseDocument of its bytes; a deflated entry of an archive in memory
    /// is unpacked straight into the parser's input instead of a buffer of its own. `opened`
    /// is false when ReadEntry would be false. Throws as both.
    bool ParseEntry(wxZipEntry& entry, CXmlDocument& document, const wxString& name, bool& opened);

private:
    CZipCatalogue(wxZipInputStream* stream, const std::string_view* archive, CSkinManager* skin,
                  const wxString& archiveName, uint64_t archiveSize, CReadBudget::Source source);

    /// How errors name the entry: with the archive where its name is known.
    wxString quoteEntry(const wxString& entry) const;

    void buildIndex();
    /// Reads the directory of the archive in memory; false when it is damaged.
    bool indexArchive();
    /// An entry of the archive in memory as its directory gives it: a toolkit entry is only
    /// made of it when FindEntry hands one out.
    struct DirectoryEntry
    {
        /// As wxZipEntry::GetInternalName gives it, in UTF-8.
        std::string name;
        uint64_t offset = 0;
        uint64_t packed = 0;
        uint64_t size = 0;
        uint32_t crc = 0;
        uint16_t flags = 0;
        uint16_t method = 0;
        bool isDir = false;
        /// Its place in the archive's directory (a 32-bit count: FindDirectory bounds it by
        /// bytes), which orders entries of the same name.
        uint32_t order = 0;
    };
    /// Where an entry's bytes lie and what its directory says of them: entries alike here
    /// hold the same bytes, which are read once.
    struct DataKey
    {
        uint64_t offset;
        uint64_t packed;
        uint64_t size;
        uint32_t crc;
        uint16_t flags;
        uint16_t method;
        auto operator<=>(const DataKey&) const = default;
    };
    /// What a text's XML holds that each element naming it counts again.
    struct TextCost
    {
        uint64_t pixels = 0;
        uint64_t parts = 0;
    };
    /// An entry's bytes as read once for every name that shares them, and, once they were
    /// read as a text, what that text costs.
    struct KeptEntry
    {
        std::shared_ptr<const std::string> bytes;
        std::optional<TextCost> textCost;
    };
    /// The bytes of a read entry; `fresh` when they were unpacked by this read (and counted).
    /// `kept` is where the catalogue keeps them, null for bytes read only once.
    struct EntryData
    {
        std::shared_ptr<const std::string> bytes;
        bool fresh = false;
        KeptEntry* kept = nullptr;
    };
    /// The entry of the archive in memory stored under `name` (in UTF-8 in the first form);
    /// null when none.
    const DirectoryEntry* findStored(std::string_view name);
    const DirectoryEntry* findStored(const wxString& name)
    {
        return findStored(std::string_view(name.utf8_string()));
    }
    /// An entry found in the directory, unpacked once while `keep` holds it for the names
    /// read later (not so what is read only once, the XML document); no bytes when it
    /// cannot be opened. Throws CArchiveError above `limit`, for damage, and past the budget.
    EntryData readStored(const DirectoryEntry& entry, size_t limit, bool keep = true);
    /// Counts `entry` as read for the progress; false when it cannot be opened (encrypted,
    /// an unknown method). Throws CArchiveError above `limit`.
    bool openStored(const DirectoryEntry& entry, size_t limit);
    /// Where the packed data of `entry` lies in the archive's memory, its unpacked size
    /// counted against the budget; `readApart` is set to the bytes read apart when they are
    /// its data. Throws CArchiveError when its header or data is damaged or out of place.
    const char* storedData(const DirectoryEntry& entry,
                           std::shared_ptr<const std::string>& readApart);
    /// An entry through the stream, as readStored.
    EntryData readStreamed(wxZipEntry& entry, size_t limit, bool keep = true);
    /// The entry named `name` (UTF-8), as readStored; no bytes when it is missing too.
    EntryData readNamed(std::string_view name, size_t limit);
    size_t entryCount() const { return m_inMemory ? m_directory.size() : m_index.size(); }
    CArchiveError damagedEntry(const wxString& name) const;
    CArchiveError tooLarge(const wxString& name, size_t limit) const;
    /// readNamed for a picture of the toolkit bitmap type `type`, its pixels counted when it
    /// is first read: no bytes also when the decoder cannot read its header.
    EntryData readPictureEntry(const wxString& name, int type);
    /// The "name" of the first child `elementName` as stored (UTF-8); empty when none.
    static std::string_view attachmentName(const CXmlNode* node, const char* elementName);

    wxZipInputStream* m_stream;
    std::string_view m_archive;
    bool m_inMemory;
    /// Data read apart (SetReadApart) by where it starts: its end and its bytes.
    struct Apart
    {
        uint64_t end;
        std::shared_ptr<const std::string> bytes;
    };
    std::map<uint64_t, Apart> m_apart;
    CSkinManager* m_skin;
    wxString m_archiveName;
    /// What was copied: its parts are named on the clipboard, which is no file.
    bool m_onClipboard;
    /// The archive's name as stored texts share it; null when it has none.
    std::shared_ptr<const wxString> m_sharedArchiveName;
    CReadBudget m_budget;
    bool m_indexed = false;
    /// The entries read through the stream.
    std::map<wxString, std::unique_ptr<wxZipEntry>> m_index;
    /// The entries of an archive in memory, sorted by name, one a name.
    std::vector<DirectoryEntry> m_directory;
    /// The toolkit entries FindEntry made of them, by their place in m_directory.
    std::map<size_t, std::unique_ptr<wxZipEntry>> m_made;
    /// Every entry's bytes read so far with what its text costs, and what was made of them:
    /// the checked pictures and the bitmaps (by bytes and type).
    std::map<DataKey, KeptEntry> m_read;
    std::map<std::pair<const std::string*, int>, std::shared_ptr<const KeptPicture>> m_pictures;
    std::map<std::pair<const std::string*, int>, wxBitmap> m_bitmaps;
    Progress m_progress;
    size_t m_entriesRead = 0;
    /// Unpacks the entries of an archive in memory.
    CInflater m_inflater;
};

} // namespace slx
