/*
 * Finds and reads the entries of a zip archive, either through a toolkit stream or straight from
 * an archive held in memory. The first lookup builds the index; after that a name leads to an
 * entry, whose bytes are unpacked, checked and usually kept, so that elements naming the same data
 * share one copy. XML documents, rich texts and pictures are made from those bytes. What they take
 * in bytes, elements and pixels is charged to one budget per catalogue, which is why the charges
 * stand where they do among the reading steps.
 */
#include "app/document/CZipCatalogue.h"

#include "app/document/CRichTextXMLHandler.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/RememberedPictures.h"
#include "app/document/ZipRecords.h"

#include "app/core/CSkinManager.h"
#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlParsing.h"
#include "app/core/XmlTree.h"

#include <wx/bitmap.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/zipstrm.h>

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

namespace slx {

namespace {

using namespace ziprecords;
constexpr int kEncrypted = 1;

/// A little-endian number of `size` bytes at `at` of `bytes`; false past the end.
bool ReadLittle(std::string_view bytes, uint64_t at, int size, uint64_t& value)
{
    // The position is compared first, so the subtraction cannot wrap. With 10 bytes, a 4-byte
    // number at 8 fails because only 2 bytes are left.
    if (at > bytes.size() || bytes.size() - at < static_cast<uint64_t>(size))
        return false;
    value = 0;
    // Runs from the last byte to the first, so the bytes 34 12 give 0x12 and then 0x1234.
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<uint64_t>(i)]);
    return true;
}

uint64_t Little(std::string_view bytes, uint64_t at, int size)
{
    uint64_t value = 0;
    // All ones stands for "past the end". No 2-byte or 4-byte field can hold it, so a signature
    // test fails on it, and as an offset it fails the bounds checks in FindDirectory.
    return ReadLittle(bytes, at, size, value) ? value : std::numeric_limits<uint64_t>::max();
}

/// An entry of an archive in memory: the fields the directory gives, set as its reader does,
/// and its place in the catalogue's directory.
class CStoredEntry : public wxZipEntry
{
public:
    explicit CStoredEntry(size_t place) : wxZipEntry(wxString(), wxDateTime()), place(place) {}
    using wxZipEntry::SetCompressedSize;
    using wxZipEntry::SetCrc;
    using wxZipEntry::SetFlags;
    using wxZipEntry::SetOffset;

    const size_t place;
};

/// Whether the toolkit stores an entry of the name `name` (UTF-8) under that very name, as a
/// file: a name of ASCII characters that neither starts with '/' or '.' nor ends with '/'.
/// Its rewriting of other names (wxZipEntry::GetInternalName) is costly for thousands of them.
bool isStoredAsGiven(std::string_view name)
{
    // The empty test must come first, as front() and back() need a character. A zero byte in the
    // name also sends it to the toolkit's rewriting.
    return !name.empty() && name.front() != '/' && name.front() != '.' && name.back() != '/'
        && std::all_of(name.begin(), name.end(),
                       [](char c) { return c > 0 && static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

tovu::P<CZipCatalogue> CZipCatalogue::Create(wxZipInputStream& stream, CSkinManager* skin,
                                             const wxString& archiveName, uint64_t archiveSize,
                                             CReadBudget::Source source)
{
    return tovu::adopt(new CZipCatalogue(&stream, nullptr, skin, archiveName, archiveSize, source));
}

tovu::P<CZipCatalogue> CZipCatalogue::Create(std::string_view archive, CSkinManager* skin,
                                             const wxString& archiveName)
{
    // The pointer to the parameter is used during construction only, where the view is copied out
    // of it. That it is not null selects the in-memory mode, so even an archive of no bytes is
    // handled as one in memory.
    return tovu::adopt(new CZipCatalogue(nullptr, &archive, skin, archiveName, archive.size(),
                                         CReadBudget::Source::kFile));
}

CZipCatalogue::CZipCatalogue(wxZipInputStream* stream, const std::string_view* archive,
                             CSkinManager* skin, const wxString& archiveName, uint64_t archiveSize,
                             CReadBudget::Source source)
    : m_stream(stream),
      m_archive(archive ? *archive : std::string_view()),
      m_inMemory(archive != nullptr),
      m_skin(skin),
      m_archiveName(archiveName),
      m_onClipboard(source == CReadBudget::Source::kClipboard),
      m_budget(archiveSize,
               archiveName.empty() ? LocalText("slx.CZipCatalogue.UnnamedArchive", "'archive'")
                                   : "'" + archiveName + "'",
               source)
{
    // Made once and shared by each rich text read from here. It stays null for an unnamed archive,
    // which StoredRichText::QuotedName takes as having no file to name.
    if (!archiveName.empty())
        m_sharedArchiveName = std::make_shared<const wxString>(archiveName);
}

CZipCatalogue::~CZipCatalogue() = default;

std::optional<CZipCatalogue::Directory> CZipCatalogue::FindDirectory(std::string_view bytes,
                                                                     uint64_t readFrom)
{
    // The end record, found from the back past a comment of at most 64 KiB.
    if (bytes.size() < 22 || bytes.size() - 22 < readFrom)
        return {};
    // The end record has 22 bytes without its comment, so the search begins where it would lie
    // with an empty comment and goes back at most 65535 bytes, but not before `readFrom`. With
    // 100000 bytes and `readFrom` 0 it starts at 99978 and gives up at 34443.
    uint64_t end = bytes.size() - 22;
    const uint64_t first = std::max(end > 0xffff ? end - 0xffff : 0, readFrom);
    while (Little(bytes, end, 4) != kEndOfDirectory) {
        // Tested before the step back, so `first` itself is still examined and `end` cannot wrap
        // below zero.
        if (end == first)
            return {};
        --end;
    }
    // The initializers follow the order place, size, count, while the record holds them the other
    // way round.
    Directory found{Little(bytes, end + 16, 4), Little(bytes, end + 12, 4),
                    Little(bytes, end + 10, 2)};
    // Zip64: a locator right before the end record names the larger end record.
    if (end >= readFrom + 20 && Little(bytes, end - 20, 4) == kZip64Locator) {
        // The locator has 20 bytes, with the place of the larger record at its byte 8. A place
        // past the end makes the signature test fail, so nothing is read outside the bytes.
        const uint64_t end64 = Little(bytes, end - 20 + 8, 8);
        if (end64 < readFrom || Little(bytes, end64, 4) != kZip64End)
            return {};
        found = {Little(bytes, end64 + 48, 8), Little(bytes, end64 + 40, 8),
                 Little(bytes, end64 + 32, 8)};
    } else if (end < readFrom + 20) {
        // Whether a locator lies before it is not known.
        return {};
    }
    // The size is compared with what is left, as a sum could wrap. A directory record takes at
    // least 46 bytes, so 460 bytes can hold 10 entries at most; indexArchive relies on this bound
    // when it reserves memory by the count.
    if (found.at > bytes.size() || found.size > bytes.size() - found.at
        || found.count > found.size / 46)
        return {};
    return found;
}

bool CZipCatalogue::indexArchive()
{
    const std::string_view bytes = m_archive;
    const std::optional<Directory> directory = FindDirectory(bytes, 0);
    if (!directory)
        return false;
    uint64_t at = directory->at;
    const uint64_t count = directory->count;
    // Sized once (FindDirectory bounds the count by the directory's bytes): grown by
    // doubling, the directory of thousands of entries took several fresh blocks in a process.
    m_directory.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t flags = 0, method = 0, crc = 0, packed = 0, size = 0, nameLength = 0;
        uint64_t extraLength = 0, commentLength = 0, offset = 0;
        if (Little(bytes, at, 4) != kDirectoryEntry || !ReadLittle(bytes, at + 8, 2, flags)
            || !ReadLittle(bytes, at + 10, 2, method) || !ReadLittle(bytes, at + 16, 4, crc)
            || !ReadLittle(bytes, at + 20, 4, packed) || !ReadLittle(bytes, at + 24, 4, size)
            || !ReadLittle(bytes, at + 28, 2, nameLength)
            || !ReadLittle(bytes, at + 30, 2, extraLength)
            || !ReadLittle(bytes, at + 32, 2, commentLength)
            || !ReadLittle(bytes, at + 42, 4, offset))
            return false;
        // The fixed part of a record has 46 bytes; name, extra fields and comment follow it. The
        // lengths have at most 16 bits each, so these sums cannot wrap, and the check of `next`
        // keeps the name and the extra fields inside the archive.
        const uint64_t name = at + 46;
        const uint64_t extra = name + nameLength;
        const uint64_t next = extra + extraLength + commentLength;
        if (next > bytes.size())
            return false;
        // Zip64 sizes and offset, each present when its field above is full.
        for (uint64_t field = extra; field + 4 <= extra + extraLength;) {
            const uint64_t id = Little(bytes, field, 2);
            const uint64_t length = Little(bytes, field + 2, 2);
            // Field 1 holds the wide values without labels, in the fixed order size, packed size,
            // offset, leaving out those whose 32-bit field was enough. The loop must keep that
            // order: if only the offset is full, the first 8 bytes are the offset.
            if (id == 1) {
                uint64_t value = field + 4;
                for (uint64_t* wide : {&size, &packed, &offset}) {
                    if (*wide != 0xffffffff)
                        continue;
                    // The value must lie within the field's own length, or bytes of the next field
                    // would be taken for it.
                    if (value + 8 > field + 4 + length || !ReadLittle(bytes, value, 8, *wide))
                        return false;
                    value += 8;
                }
                break;
            }
            // The 4 bytes of the field's head are always added, so the loop moves on even for a
            // field of length 0.
            field += 4 + length;
        }
        DirectoryEntry& entry = m_directory.emplace_back();
        // Plain names are taken as they are, others in the toolkit's form, which also tells
        // whether the entry is a directory. findStored makes the same choice for the name it looks
        // up; the two have to agree or such entries are not found.
        const std::string_view given(bytes.data() + name, nameLength);
        if (isStoredAsGiven(given))
            entry.name.assign(given);
        else
            entry.name = wxZipEntry::GetInternalName(wxString::FromUTF8(given.data(), given.size()),
                                                     wxPATH_UNIX, &entry.isDir)
                             .utf8_string();
        entry.flags = static_cast<uint16_t>(flags);
        entry.method = static_cast<uint16_t>(method);
        entry.crc = static_cast<uint32_t>(crc);
        entry.packed = packed;
        entry.size = size;
        entry.offset = offset;
        // Needed by the sort below: it is what tells an earlier entry from a later one of the same
        // name.
        entry.order = static_cast<uint32_t>(i);
        at = next;
    }
    // Sorted by name and, within a name, by place in the directory: in place, where a stable
    // sort takes a buffer as large again. Of entries of the same name the later one stays.
    std::sort(m_directory.begin(), m_directory.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) {
                  const int order = a.name.compare(b.name);
                  return order < 0 || (order == 0 && a.order < b.order);
              });
    // Closes the gaps in place. An entry is passed over when the next has the same name, so the
    // last of a run stays: a, b (place 1), b (place 4), c becomes a, b (place 4), c.
    auto kept = m_directory.begin();
    for (auto entry = m_directory.begin(); entry != m_directory.end(); ++entry) {
        if (std::next(entry) != m_directory.end() && std::next(entry)->name == entry->name)
            continue;
        // Moving an entry onto itself could empty its name.
        if (kept != entry)
            *kept = std::move(*entry);
        ++kept;
    }
    // Shrinking moves the entries, so it has to be done here, before findStored hands out pointers
    // to them and FindEntry notes their places.
    if (kept != m_directory.end()) {
        m_directory.erase(kept, m_directory.end());
        m_directory.shrink_to_fit();
    }
    return true;
}

void CZipCatalogue::buildIndex()
{
    bool damaged = false;
    if (m_inMemory) {
        damaged = !indexArchive();
    } else {
        // The toolkit's own messages are held back; damage is reported by the exception below.
        wxLogNull quiet;
        while (wxZipEntry* raw = m_stream->GetNextEntry()) {
            std::unique_ptr<wxZipEntry> entry(raw);
            const wxString key = entry->GetInternalName();
            // A later entry of the same name replaces the earlier one, as in indexArchive.
            m_index[key] = std::move(entry);
        }
        // Only the regular end of the directory leaves wxSTREAM_EOF; any other state means that
        // the walk broke off.
        damaged = m_stream->GetLastError() != wxSTREAM_EOF;
    }
    // Set before the throw, so the archive is walked once and the damage is reported once.
    m_indexed = true;
    if (damaged) {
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
    if (m_onClipboard)
        return QuoteEntryOnClipboard(entry);
    return m_archiveName.empty() ? "'" + entry + "'" : QuoteEntryInFile(entry, m_archiveName);
}

const CZipCatalogue::DirectoryEntry* CZipCatalogue::findStored(std::string_view name)
{
    if (!m_indexed)
        buildIndex();
    // Declared out here because `name` may view it until the search is done.
    std::string made;
    if (!isStoredAsGiven(name)) {
        made =
            wxZipEntry::GetInternalName(wxString::FromUTF8(name.data(), name.size()), wxPATH_NATIVE)
                .utf8_string();
        name = made;
    }
    // Gives the first entry that is not less than the name, which can be the end or an entry of
    // another name, so both are tested below. The comparison has to order names as the sort in
    // indexArchive does.
    const auto found = std::lower_bound(
        m_directory.begin(), m_directory.end(), name,
        [](const DirectoryEntry& entry, std::string_view wanted) { return entry.name < wanted; });
    return found == m_directory.end() || found->name != name ? nullptr : &*found;
}

wxZipEntry* CZipCatalogue::FindEntry(const wxString& name)
{
    if (!m_indexed)
        buildIndex();
    if (!m_inMemory) {
        const auto found = m_index.find(wxZipEntry::GetInternalName(name, wxPATH_NATIVE));
        return found == m_index.end() ? nullptr : found->second.get();
    }
    const DirectoryEntry* stored = findStored(name);
    if (!stored)
        return nullptr;
    // The index in m_directory serves as the key, and the made entry carries it, so that ReadEntry
    // and ParseEntry get back to the directory without a search by name.
    const size_t place = static_cast<size_t>(stored - m_directory.data());
    // Toolkit entries are made one at a time when asked for and stay owned here. A second call for
    // the name returns the same pointer, which the identity tests in ReadEntry and ParseEntry
    // depend on.
    std::unique_ptr<wxZipEntry>& made = m_made[place];
    if (!made) {
        auto entry = std::make_unique<CStoredEntry>(place);
        entry->SetName(wxString::FromUTF8(stored->name), wxPATH_UNIX);
        entry->SetIsDir(stored->isDir);
        entry->SetFlags(stored->flags);
        entry->SetMethod(stored->method);
        entry->SetCrc(stored->crc);
        entry->SetCompressedSize(static_cast<wxFileOffset>(stored->packed));
        entry->SetSize(static_cast<wxFileOffset>(stored->size));
        entry->SetOffset(static_cast<wxFileOffset>(stored->offset));
        made = std::move(entry);
    }
    return made.get();
}

// A name that is not in the archive gives data without bytes and no error; callers test `bytes`.
CZipCatalogue::EntryData CZipCatalogue::readNamed(std::string_view name, size_t limit)
{
    if (!m_inMemory) {
        wxZipEntry* entry = FindEntry(wxString::FromUTF8(name.data(), name.size()));
        return entry ? readStreamed(*entry, limit) : EntryData();
    }
    const DirectoryEntry* entry = findStored(name);
    return entry ? readStored(*entry, limit) : EntryData();
}

bool CZipCatalogue::ReadEntry(wxZipEntry& entry, std::string& bytes)
{
    EntryData data;
    if (m_inMemory) {
        // Entries of other archives cannot be opened.
        const auto* stored = dynamic_cast<const CStoredEntry*>(&entry);
        // The place alone proves nothing, as an entry of another catalogue can have the same
        // number. It must be the very object that this catalogue made for that place.
        const auto made = stored ? m_made.find(stored->place) : m_made.end();
        if (made == m_made.end() || made->second.get() != &entry) {
            // The step is counted here because openStored, which counts it otherwise, is not
            // reached.
            if (m_progress)
                m_progress(++m_entriesRead, entryCount());
            return false;
        }
        // Not kept in m_read, so freshly unpacked bytes have one owner and can be moved out below.
        // Bytes that m_read or m_apart holds as well have more owners and are copied.
        data = readStored(m_directory[stored->place], kMaxEntrySize, false);
    } else {
        data = readStreamed(entry, kMaxEntrySize, false);
    }
    if (!data.bytes)
        return false;
    // Bytes read for this call alone (made as a string that is not const) are handed over.
    if (data.bytes.use_count() == 1)
        bytes = std::move(const_cast<std::string&>(*data.bytes));
    else
        bytes = *data.bytes;
    return true;
}

CZipCatalogue::EntryData CZipCatalogue::readStreamed(wxZipEntry& entry, size_t limit, bool keep)
{
    if (m_progress)
        m_progress(++m_entriesRead, entryCount());
    const wxString name = entry.GetName(wxPATH_UNIX);
    // The size may be unknown until the entry is read; then the running total in the loop below is
    // what enforces the limit.
    const wxFileOffset announced = entry.GetSize();
    if (announced != wxInvalidOffset && announced > static_cast<wxFileOffset>(limit))
        throw tooLarge(name, limit);
    const DataKey key{
        static_cast<uint64_t>(entry.GetOffset()), static_cast<uint64_t>(entry.GetCompressedSize()),
        static_cast<uint64_t>(announced),         entry.GetCrc(),
        static_cast<uint16_t>(entry.GetFlags()),  static_cast<uint16_t>(entry.GetMethod())};
    // Data read before is marked as not fresh and charged nothing here. ReadRichTextXml charges it
    // again itself, since it makes a new text from it.
    if (const auto read = m_read.find(key); read != m_read.end())
        return {read->second.bytes, false, &read->second};

    wxLogNull quiet;
    if (!m_stream->OpenEntry(entry))
        return {};
    auto bytes = std::make_shared<std::string>();
    char chunk[65536];
    for (;;) {
        m_stream->Read(chunk, sizeof chunk);
        const size_t got = m_stream->LastRead();
        // Tested before the chunk is added, so the string does not grow past the limit even when
        // the announced size was too small.
        if (bytes->size() + got > limit)
            throw tooLarge(name, limit);
        m_budget.SpendBytes(got);
        bytes->append(chunk, got);
        if (got == 0 || !m_stream->IsOk())
            break;
    }
    // The stream ends with wxSTREAM_EOF only after the whole entry; a wrong checksum, which the
    // toolkit tests itself, shows as a read error.
    if (m_stream->GetLastError() != wxSTREAM_EOF)
        throw damagedEntry(name);
    if (!keep)
        return {bytes, true};
    // The kept record also has room for the cost of a rich text, so its address goes back with the
    // bytes.
    KeptEntry& kept = m_read[key];
    kept.bytes = bytes;
    return {bytes, true, &kept};
}

CArchiveError CZipCatalogue::tooLarge(const wxString& name, size_t limit) const
{
    // The shift turns bytes into whole MiB, rounded down: 67108864 >> 20 is 64. The error is only
    // built here; the caller throws it.
    return CArchiveError(FormatPlaceholders(
        LocalText("slx.CZipCatalogue.EntryTooLarge",
                  "The archive entry %ENTRY% is larger than %SIZE% MiB."),
        "SIZE", wxString::Format("%zu", limit >> 20), "ENTRY", quoteEntry(name)));
}

CArchiveError CZipCatalogue::damagedEntry(const wxString& name) const
{
    return CArchiveError(FormatPlaceholder(
        LocalText("slx.CZipCatalogue.EntryDamaged", "The archive entry %ENTRY% is damaged."),
        "ENTRY", quoteEntry(name)));
}

bool CZipCatalogue::openStored(const DirectoryEntry& entry, size_t limit)
{
    if (m_progress)
        m_progress(++m_entriesRead, entryCount());
    // The size in the directory is enough to refuse the entry before any memory is taken for it.
    // An entry that cannot be opened gives false instead, which the callers treat like one that is
    // absent.
    if (entry.size > limit)
        throw tooLarge(wxString::FromUTF8(entry.name), limit);
    // Encrypted entries and unknown methods cannot be opened.
    return !(entry.flags & kEncrypted)
        && (entry.method == wxZIP_METHOD_STORE || entry.method == wxZIP_METHOD_DEFLATE);
}

// Checks the local header and returns where the entry's packed bytes begin in the archive. For
// bytes read apart it sets `readApart`, and then the caller must use that string: the memory
// behind the returned pointer does not hold them.
const char* CZipCatalogue::storedData(const DirectoryEntry& entry,
                                      std::shared_ptr<const std::string>& readApart)
{
    // Counted before the memory is taken: a bomb is refused before it goes off.
    m_budget.SpendBytes(entry.size);
    const std::string_view archive = m_archive;
    const uint64_t header = entry.offset;
    const uint64_t packed = entry.packed;
    uint64_t nameLength = 0;
    uint64_t extraLength = 0;
    // Bytes read apart are not in the archive's memory: only their own entry reaches them.
    const auto apart = m_apart.upper_bound(header);
    // upper_bound finds the first block that begins after the header, so the subtraction below
    // cannot wrap; without such a block the maximum stands for "none ahead".
    const uint64_t nextApart = apart == m_apart.end() ? UINT64_MAX : apart->first;
    // The block before may reach over the header. With a block from 100 to 300 and a header at
    // 200, its end is past 200 and the entry is refused.
    const bool inApart = apart != m_apart.begin() && std::prev(apart)->second.end > header;
    if (inApart || nextApart - header < 30 || Little(archive, header, 4) != kLocalHeader
        || !ReadLittle(archive, header + 26, 2, nameLength)
        || !ReadLittle(archive, header + 28, 2, extraLength))
        throw damagedEntry(wxString::FromUTF8(entry.name));
    // The lengths come from the local header, whose extra fields can differ from those in the
    // directory. A header at 1000 with a 9-byte name and no extra fields puts the data at 1039.
    const uint64_t data = header + 30 + nameLength + extraLength;
    // The packed size is compared with what is left, so `data + packed` cannot wrap below. A block
    // that begins inside the name or the extra fields is refused too.
    if (data > archive.size() || packed > archive.size() - data || nextApart < data)
        throw damagedEntry(wxString::FromUTF8(entry.name));
    // The next block begins before the data ends, so it must be exactly this data, and stored
    // without compression. For 500 bytes at 1039 only a block from 1039 to 1539 will do.
    if (nextApart < data + packed) {
        if (nextApart != data || apart->second.end != data + packed
            || entry.method != wxZIP_METHOD_STORE)
            throw damagedEntry(wxString::FromUTF8(entry.name));
        readApart = apart->second.bytes;
    }
    return archive.data() + data;
}

CZipCatalogue::EntryData CZipCatalogue::readStored(const DirectoryEntry& entry, size_t limit,
                                                   bool keep)
{
    if (!openStored(entry, limit))
        return {};
    // Names (here or in the elements that name them) that share their bytes share one copy.
    const DataKey key{entry.offset, entry.packed, entry.size, entry.crc, entry.flags, entry.method};
    // Looked up before storedData, so data shared by several names is charged and unpacked once.
    if (const auto read = m_read.find(key); read != m_read.end())
        return {read->second.bytes, false, &read->second};
    std::shared_ptr<const std::string> bytes;
    const char* in = storedData(entry, bytes);
    const auto damaged = [&entry, this] { return damagedEntry(wxString::FromUTF8(entry.name)); };
    if (entry.method == wxZIP_METHOD_STORE) {
        if (entry.packed != entry.size)
            throw damaged();
        // Already set when the entry was read apart; that block is then shared and not copied.
        if (!bytes)
            bytes = std::make_shared<std::string>(in, entry.packed);
    } else {
        auto inflated = std::make_shared<std::string>();
        if (!m_inflater.Inflate(in, entry.packed, entry.size, *inflated))
            throw damaged();
        bytes = std::move(inflated);
    }
    // Covers all three sources, the archive's memory, a block read apart and inflated data, and
    // comes before the bytes are kept, so a damaged entry does not get into m_read.
    if (libdeflate_crc32(0, bytes->data(), bytes->size()) != entry.crc)
        throw damaged();
    if (!keep)
        return {bytes, true};
    KeptEntry& kept = m_read[key];
    kept.bytes = bytes;
    return {bytes, true, &kept};
}

// Lists the header offset and size of the entries that lie in the archive as they are: neither
// compressed nor encrypted, with equal sizes and at least `atLeast` bytes.
std::vector<std::pair<uint64_t, uint64_t>> CZipCatalogue::StoredEntries(uint64_t atLeast)
{
    if (!m_indexed)
        buildIndex();
    std::vector<std::pair<uint64_t, uint64_t>> found;
    for (const DirectoryEntry& entry : m_directory) {
        if (entry.method == wxZIP_METHOD_STORE && !(entry.flags & kEncrypted)
            && entry.packed >= atLeast && entry.packed == entry.size)
            found.emplace_back(entry.offset, entry.packed);
    }
    // Sorted by offset; sorting also brings equal pairs together, so that several names for the
    // same data give one pair.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void CZipCatalogue::SetReadApart(uint64_t offset, std::shared_ptr<const std::string> bytes)
{
    // `offset` is where the data begins, not the local header that StoredEntries reports:
    // storedData compares it with the place after the name and extra fields. Blocks must not
    // overlap, as only the nearest one on either side is looked at. The end is taken before
    // `bytes` is moved away.
    const uint64_t end = offset + bytes->size();
    m_apart[offset] = {end, std::move(bytes)};
}

// The result views the attribute's text without copying it, so it must not be used after the node
// is gone. A missing child or attribute gives an empty name.
std::string_view CZipCatalogue::attachmentName(const CXmlNode* node, const char* elementName)
{
    const CXmlNode* child = FindXmlChild(node, elementName);
    const char* name = child ? child->FindAttribute("name") : nullptr;
    return name ? name : "";
}

// Where possible the entry is inflated straight into the parser's buffer, without a string of its
// own. `opened` tells two failures apart: false when the entry could not be opened, true with a
// false result when its XML did not parse.
bool CZipCatalogue::ParseEntry(wxZipEntry& entry, CXmlDocument& document, const wxString& name,
                               bool& opened)
{
    const auto* stored = m_inMemory ? dynamic_cast<const CStoredEntry*>(&entry) : nullptr;
    const auto made = stored ? m_made.find(stored->place) : m_made.end();
    const DirectoryEntry* found = made != m_made.end() && made->second.get() == &entry
        ? &m_directory[stored->place]
        : nullptr;
    const DataKey key = found ? DataKey{found->offset, found->packed, found->size,
                                        found->crc,    found->flags,  found->method}
                              : DataKey{};
    // What is not deflated in this archive's memory, or was read already, is read whole.
    if (!found || found->method != wxZIP_METHOD_DEFLATE || found->size == 0
        || m_read.contains(key)) {
        // ReadEntry counts the progress and checks the size itself, so openStored must not be
        // called on this path as well.
        std::string bytes;
        opened = ReadEntry(entry, bytes);
        return opened && ParseDocument(document, bytes, name);
    }
    opened = openStored(*found, kMaxEntrySize);
    if (!opened)
        return false;
    // Stays null: storedData sets it for uncompressed entries only, and just deflated ones get
    // here.
    std::shared_ptr<const std::string> apart;
    const char* in = storedData(*found, apart);
    const uint64_t left = m_budget.PartsLeft();
    uint64_t elements = 0;
    const bool parsed = ParseXmlDocument(
        document, static_cast<size_t>(found->size),
        [&](char* bytes) {
            // Runs inside the parse on a buffer of the announced size. The checksum is tested
            // before the text is parsed, so damage is reported as a damaged entry and not as
            // faulty XML.
            const size_t size = static_cast<size_t>(found->size);
            if (!m_inflater.Inflate(in, found->packed, bytes, size)
                || libdeflate_crc32(0, bytes, size) != found->crc)
                throw damagedEntry(wxString::FromUTF8(found->name));
        },
        name, left, elements);
    // Past what is left the parse stopped: the count refuses the archive.
    m_budget.SpendParts(elements);
    return parsed;
}

bool CZipCatalogue::ParseDocument(CXmlDocument& document, const std::string& bytes,
                                  const wxString& name)
{
    // Passed to the parser as its limit; `elements` brings back what was counted, and that is
    // charged even when the parse fails.
    const uint64_t left = m_budget.PartsLeft();
    uint64_t elements = 0;
    const bool parsed =
        ParseXmlDocument(document, bytes.data(), bytes.size(), name, left, elements);
    // Past what is left the parse stopped: the count refuses the archive.
    m_budget.SpendParts(elements);
    return parsed;
}

uint64_t StoredRichText::PicturePixels(const wxRichTextBuffer* buffer) const
{
    // The stored XML is enough for the count, so no buffer has to be made for it. The name is
    // passed as a function because it is needed for a message only.
    if (HasXml())
        return CRichTextXMLHandler::PicturePixels(*xml, [this] { return QuotedName(); });
    return buffer ? CRichTextXMLHandler::BufferPicturePixels(*buffer) : 0;
}

wxString StoredRichText::QuotedName() const
{
    const wxString name = wxString::FromUTF8(entry);
    if (onClipboard)
        return QuoteEntryOnClipboard(name);
    // The archive's name is shared, not borrowed, so it can still be quoted when the catalogue is
    // gone.
    return archive ? QuoteEntryInFile(name, *archive) : "'" + name + "'";
}

std::unique_ptr<wxRichTextBuffer> StoredRichText::MakeBuffer()
{
    std::unique_ptr<wxRichTextBuffer> buffer;
    try {
        buffer = CZipCatalogue::MakeRichText(*this, nullptr, &failure);
    } catch (const wxutil::CWXError& error) {
        failure = error.GetMessage();
        wxLogError("%s", failure);
        // The caller gets an empty buffer to work with instead of an exception; the message stays
        // in `failure`.
        buffer.reset(CSkinManager::GetInstance()->CreateRichTextBuffer());
    }
    // Only a text that was loaded in full lets go of its XML, as the buffer now has all of it.
    // After a failure, or when something was left out, the XML and the message both stay.
    if (failure.empty())
        *this = StoredRichText();
    return buffer;
}

bool CZipCatalogue::ReadRichTextXml(const CXmlNode* node, const char* elementName,
                                    StoredRichText& text)
{
    const std::string_view name = attachmentName(node, elementName);
    const EntryData data = readNamed(name, kMaxEntrySize);
    if (!data.bytes)
        return false;
    const std::string& xml = *data.bytes;
    // Each element makes a buffer of its own from the text, with its pictures: each counts.
    if (!data.fresh)
        m_budget.SpendBytes(xml.size());
    // The cost is written to the kept record when there is one, so a second element that names the
    // same text does not scan it again. The local one serves data without a record.
    std::optional<TextCost> unkept;
    std::optional<TextCost>& cost = data.kept ? data.kept->textCost : unkept;
    if (!cost) {
        // The names are only made into a message when one is needed.
        const auto quotedName = [this, name] {
            return quoteEntry(wxString::FromUTF8(name.data(), name.size()));
        };
        // Tested before the text is scanned for its cost and long before a buffer is made from it.
        if (NestsTooDeep(xml.data(), xml.size()))
            throw CArchiveError(TooDeepMessage(quotedName()));
        cost = TextCost{CRichTextXMLHandler::PicturePixels(xml, quotedName),
                        CReadBudget::TextParts(xml)};
    }
    // Charged for each element, even when the cost was known: two elements naming a text of 300
    // parts spend 600.
    m_budget.SpendParts(cost->parts);
    m_budget.SpendPixels(cost->pixels);
    // Shares the bytes with the catalogue, so they outlive it for as long as the text needs them.
    text.xml = data.bytes;
    text.entry.assign(name);
    text.archive = m_sharedArchiveName;
    text.onClipboard = m_onClipboard;
    text.failure.clear();
    return true;
}

std::unique_ptr<wxRichTextBuffer> CZipCatalogue::MakeRichText(const StoredRichText& text,
                                                              CSkinManager* skin, wxString* failure)
{
    std::unique_ptr<wxRichTextBuffer> buffer(
        (skin ? skin : CSkinManager::GetInstance())->CreateRichTextBuffer());
    const wxString quotedName = text.QuotedName();
    wxString leftOut;
    bool loaded = false;
    try {
        loaded = CRichTextXMLHandler().LoadDocument(
            buffer.get(), text.xml ? std::string_view(*text.xml) : std::string_view(), quotedName,
            &leftOut);
    } catch (const wxutil::CWXError& error) {
        // Turned into the archive's own error type, so a caller has one kind of exception to
        // handle for unreadable content.
        throw CArchiveError(error.GetMessage());
    }
    wxString why;
    // A text lost here would vanish from the next save: say so.
    if (!loaded)
        why = FormatPlaceholder(LocalText("slx.CZipCatalogue.RichTextUnreadable",
                                          "The rich text %NAME% cannot be read."),
                                "NAME", quotedName);
    else
        why = leftOut;
    if (!why.empty())
        wxLogError("%s", why);
    // Written on success too, where it becomes empty; MakeBuffer relies on that to see that
    // nothing was lost.
    if (failure)
        *failure = why;
    // Marks the whole content for a new layout. The buffer is returned even when loading failed,
    // so the result is not null.
    buffer->Invalidate(wxRICHTEXT_ALL);
    return buffer;
}

std::unique_ptr<wxRichTextBuffer> CZipCatalogue::ReadRichText(const CXmlNode* node,
                                                              const char* elementName)
{
    StoredRichText text;
    if (!ReadRichTextXml(node, elementName, text))
        return nullptr;
    // No place for a failure is given, so a text that is lost in part is only logged here.
    return MakeRichText(text, m_skin);
}

std::unique_ptr<wxBitmap> CZipCatalogue::ReadBitmap(const CXmlNode* node, const char* elementName)
{
    const std::string_view stored = attachmentName(node, elementName);
    const wxString name = wxString::FromUTF8(stored.data(), stored.size());
    // Type 0 means that the name is of no known picture form; the entry is then not even read.
    const int type = ContainerPictureType(name);
    return type == 0 ? nullptr : LoadBitmap(name, type);
}

CZipCatalogue::EntryData CZipCatalogue::readPictureEntry(const wxString& name, int type)
{
    EntryData data = readNamed(name.utf8_string(), kMaxPictureEntrySize);
    if (!data.bytes)
        return {};
    // A picture whose header cannot be read is left out like one that does not decode.
    const wxSize size = ReadPictureHeader(data.bytes->data(), data.bytes->size(), type);
    if (size == wxDefaultSize)
        return {};
    return data;
}

std::shared_ptr<const KeptPicture> CZipCatalogue::ReadPicture(const CXmlNode* node,
                                                              const char* elementName)
{
    const std::string_view stored = attachmentName(node, elementName);
    const wxString name = wxString::FromUTF8(stored.data(), stored.size());
    const int type = ContainerPictureType(name);
    const EntryData data = readNamed(name.utf8_string(), kMaxPictureEntrySize);
    if (!data.bytes)
        return nullptr;
    // The address of the shared bytes stands for their content, so names for the same data meet
    // here. It stays valid as a key because the bytes are kept. The type belongs to it, since the
    // same bytes under another form are another picture.
    const auto key = std::make_pair(data.bytes.get(), type);
    // A repeat returns before the charge, so a picture used by ten elements is counted once.
    if (const auto checked = m_pictures.find(key); checked != m_pictures.end())
        return checked->second;
    const std::shared_ptr<const KeptPicture> picture =
        KeptPicture::Stored(data.bytes, name, quoteEntry(name));
    // What decoding it will take is counted now; a picture never decoded counts nothing.
    // Only the budget of the file refuses the file.
    if (!picture->IsUnreadable())
        m_budget.SpendPicture(picture->GetStoredCost());
    // Noted after the charge: if the budget refuses the picture, no entry is left behind.
    // Unreadable pictures are noted as well and returned as they are, not as null.
    m_pictures[key] = picture;
    return picture;
}

std::unique_ptr<wxBitmap> CZipCatalogue::LoadBitmap(const wxString& name, int type)
{
    const EntryData data = readPictureEntry(name, type);
    if (!data.bytes)
        return nullptr;
    const auto key = std::make_pair(data.bytes.get(), type);
    // A copy of a wxBitmap shares its data, so repeats cost little. An invalid bitmap here marks a
    // picture that failed before; it gives null without another attempt to decode it.
    if (const auto made = m_bitmaps.find(key); made != m_bitmaps.end())
        return made->second.IsOk() ? std::make_unique<wxBitmap>(made->second) : nullptr;
    // The slot is made before decoding, so each way out that does not fill it leaves the invalid
    // bitmap as the mark of failure.
    wxBitmap& bitmap = m_bitmaps[key];
    wxImage image;
    try {
        // What decoding demands is worked out from the packed bytes and charged first, so a
        // picture too large for the budget is refused before its pixels take memory.
        m_budget.SpendPicture(
            CheckPictureDemand(data.bytes->data(), data.bytes->size(), type, quoteEntry(name))
                .Cost());
        image = DecodePicture(*data.bytes, type, quoteEntry(name));
    } catch (const CArchiveError&) {
        // Passed on as it is; other toolkit errors are wrapped by the handler below.
        throw;
    } catch (const wxutil::CWXError& error) {
        throw CArchiveError(error.GetMessage());
    }
    // A picture that does not decode is left out without an error, and the slot stays invalid.
    if (!image.IsOk())
        return nullptr;
    bitmap = StoredPictureBitmap(image, type, data.bytes);
    return std::make_unique<wxBitmap>(bitmap);
}

} // namespace slx
