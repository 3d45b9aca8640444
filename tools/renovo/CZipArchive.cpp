// Zip directory parsing with bounds checks, inflation through zlib and the two-phase extraction.
#include "tools/renovo/CZipArchive.h"

#include "tools/common/CAtomicFile.h"
#include "tools/renovo/FileAccess.h"
#include "tools/renovo/RenovoErrors.h"
#include "tools/renovo/SafePath.h"
#include "tools/common/TextConvert.h"

#include <windows.h>

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string_view>

namespace renovo {

namespace {

// Reads a zip archive from its end: the constructor opens the file, and readDirectory finds the
// end record, loads the central directory and turns each header into an Entry whose data range has
// been checked. extract relies on those ranges; it reads the data in chunks, inflates it where
// needed and passes it to a sink while counting bytes and updating the CRC. extractAll plans every
// name first, then extracts into temporary files, then commits them. These reads share m_file and
// its file pointer through readAt, so one object must not be used by two threads at once, although
// the methods are const.
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
// The three record sizes cover only the fixed parts; names, extra fields and comments follow them
// with lengths of their own.
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;
// The largest value the 16-bit comment length can hold, which bounds the search for the end
// record.
constexpr size_t kMaxCommentSize = 0xFFFF;
constexpr size_t kChunkSize = 64 * 1024;

constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagStrongEncryption = 0x0040;
constexpr uint16_t kFlagUtf8 = 0x0800;

// Zip numbers are little-endian and may start at odd offsets, so both readers assemble them byte
// by byte. The bytes 50 4B 05 06 give 0x06054b50.
uint16_t read16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t read32(const unsigned char* p)
{
    // The casts come before the shifts because a top byte of 0x80 or more, shifted by 24 as a
    // signed int, would run into the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8
        | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

std::wstring decodeName(std::string_view bytes, bool utf8, const std::wstring& archive)
{
    // Without the UTF-8 flag a name is read as code page 437, the traditional encoding of zip
    // names.
    std::optional<std::wstring> name = qv::fromCodePage(bytes, utf8 ? CP_UTF8 : 437, true);
    if (!name)
        throw CFormatError(L"An entry name in \"" + archive + L"\" cannot be decoded");
    return std::move(*name);
}

/// Inflation state released on every path.
class CInflater
{
public:
    CInflater()
    {
        // Negative window bits select raw deflate data, without the zlib header and trailer, which
        // is how zip entries hold it. If this throws, the destructor does not run, so inflateEnd
        // is never called on a stream that was not set up.
        if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
            throw CFormatError(L"The decompressor cannot be set up");
    }
    ~CInflater() { inflateEnd(&m_stream); }
    // zlib's internal state refers back to its z_stream, so a copied object would not work and
    // both would release the same state.
    CInflater(const CInflater&) = delete;
    CInflater& operator=(const CInflater&) = delete;
    z_stream* operator->() { return &m_stream; }
    z_stream* get() { return &m_stream; }

private:
    z_stream m_stream{};
};

} // namespace

// m_file is opened from the member m_path, not from the moved-from parameter; this needs m_path to
// stay declared before m_file.
CZipArchive::CZipArchive(std::wstring path)
    : m_path(std::move(path)), m_file(openForReading(m_path))
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_file.get(), &size))
        throwLastError(L"Cannot read", m_path);
    m_fileSize = static_cast<uint64_t>(size.QuadPart);
    readDirectory();
}

// A cheap first look through a handle of its own. A true answer promises nothing about the rest of
// the file, which only the constructor checks.
bool CZipArchive::isZipFile(const std::wstring& path)
{
    qv::CFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    char start[2];
    DWORD read = 0;
    return ReadFile(file.get(), start, sizeof start, &read, nullptr) && read == 2 && start[0] == 'P'
        && start[1] == 'K';
}

void CZipArchive::readAt(uint64_t offset, void* buffer, size_t size) const
{
    // Written as a subtraction because offset + size could wrap around; the first test guarantees
    // that the difference is not negative.
    if (offset > m_fileSize || size > m_fileSize - offset)
        throw CFormatError(L"The archive \"" + m_path + L"\" is truncated");
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(m_file.get(), position, nullptr, FILE_BEGIN))
        throwLastError(L"Cannot read", m_path);
    if (readSome(m_file.get(), buffer, size, m_path) != size)
        throw CFormatError(L"The archive \"" + m_path + L"\" is truncated");
}

void CZipArchive::readDirectory()
{
    const auto bad = [this](std::wstring_view what) {
        return CFormatError(L"The archive \"" + m_path + L"\" " + std::wstring(what));
    };
    // Also keeps the subtraction of kEndRecordSize from tailSize below from wrapping.
    if (m_fileSize < kEndRecordSize)
        throw bad(L"is no zip archive or is truncated");

    // The end record is the last 22 bytes plus a comment of up to 64 KiB; its comment must reach
    // exactly to the end of the file.
    const size_t tailSize =
        static_cast<size_t>(std::min<uint64_t>(m_fileSize, kEndRecordSize + kMaxCommentSize));
    const uint64_t tailOffset = m_fileSize - tailSize;
    std::vector<unsigned char> tail(tailSize);
    readAt(tailOffset, tail.data(), tail.size());
    // Starts one past the last possible position because the loop condition decrements before the
    // body runs. A 22-byte tail therefore tries position 0 only, and after the break end is the
    // index of the record.
    size_t end = tailSize - kEndRecordSize + 1;
    const unsigned char* record = nullptr;
    while (end-- > 0) {
        const unsigned char* p = tail.data() + end;
        // The comment length at offset 20 must account for every remaining byte. In a tail of 100
        // bytes, a record at 73 with a comment of 5 fits, since 73 + 22 + 5 = 100; a chance
        // signature inside a comment rarely does.
        if (read32(p) == kEndSignature && end + kEndRecordSize + read16(p + 20) == tailSize) {
            record = p;
            break;
        }
    }
    if (record == nullptr)
        throw bad(L"is no zip archive or is truncated");
    const uint64_t endOffset = tailOffset + end;

    const uint16_t disk = read16(record + 4);
    const uint16_t directoryDisk = read16(record + 6);
    const uint16_t entriesHere = read16(record + 8);
    const uint16_t entryCount = read16(record + 10);
    const uint32_t directorySize = read32(record + 12);
    const uint32_t directoryOffset = read32(record + 16);
    if (disk != 0 || directoryDisk != 0 || entriesHere != entryCount)
        throw bad(L"spans several disks");
    // All bits set in one of these fields means that the real value stands in a ZIP64 record. This
    // is tested before the limits so that such archives get the more precise message.
    if (entryCount == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
        throw bad(L"uses ZIP64, which is not supported");
    if (entryCount > kMaxEntries)
        throw bad(L"has more than " + std::to_wstring(kMaxEntries) + L" entries");
    if (directorySize > kMaxCentralDirectorySize)
        throw bad(L"has too large a directory");
    // The sum is formed in 64 bits, as two 32-bit values could wrap and seem to lie before the end
    // record.
    if (static_cast<uint64_t>(directoryOffset) + directorySize > endOffset)
        throw bad(L"is damaged (its directory lies outside the archive)");

    std::vector<unsigned char> directory(directorySize);
    readAt(directoryOffset, directory.data(), directory.size());

    uint64_t totalSize = 0;
    size_t position = 0;
    m_entries.reserve(entryCount);
    for (uint16_t i = 0; i < entryCount; ++i) {
        // position never exceeds the directory's size, because it only advances by lengths tested
        // in the loop; so this difference cannot wrap.
        if (directory.size() - position < kCentralHeaderSize)
            throw bad(L"is damaged (its directory is cut short)");
        const unsigned char* header = directory.data() + position;
        if (read32(header) != kCentralSignature)
            throw bad(L"is damaged (a directory entry is invalid)");
        const size_t nameLength = read16(header + 28);
        // The extra field and the comment are not used, but their lengths are needed to find the
        // next header.
        const size_t variableLength = nameLength + read16(header + 30) + read16(header + 32);
        if (directory.size() - position - kCentralHeaderSize < variableLength)
            throw bad(L"is damaged (its directory is cut short)");

        Entry entry;
        entry.flags = read16(header + 8);
        entry.method = read16(header + 10);
        entry.crc = read32(header + 16);
        // Sizes and CRC are taken from the central header, since a local header may hold zeros
        // when the writer put the values behind the data.
        entry.compressedSize = read32(header + 20);
        entry.size = read32(header + 24);
        const uint32_t localOffset = read32(header + 42);
        const std::string_view rawName(reinterpret_cast<const char*>(header + kCentralHeaderSize),
                                       nameLength);
        entry.name = decodeName(rawName, entry.flags & kFlagUtf8, m_path);
        entry.isFolder =
            !entry.name.empty() && (entry.name.back() == L'/' || entry.name.back() == L'\\');
        position += kCentralHeaderSize + variableLength;

        const std::wstring quoted = L"entry \"" + entry.name + L"\"";
        if (entry.flags & (kFlagEncrypted | kFlagStrongEncryption))
            throw bad(L"has an encrypted " + quoted + L", which is not supported");
        // The zlib constants equal the zip method numbers 0 (stored) and 8 (deflated).
        if (entry.method != Z_NO_COMPRESSION && entry.method != Z_DEFLATED)
            throw bad(L"has an " + quoted + L" compressed with method "
                      + std::to_wstring(entry.method) + L", which is not supported");
        if (entry.method == 0 && entry.compressedSize != entry.size)
            throw bad(L"is damaged (stored " + quoted + L" has two sizes)");
        if (entry.isFolder && entry.size != 0)
            throw bad(L"is damaged (folder " + quoted + L" has data)");
        if (entry.size > kMaxEntrySize)
            throw bad(L"has an " + quoted + L" larger than " + std::to_wstring(kMaxEntrySize)
                      + L" bytes");
        // Checked after every entry, so the claimed total is bounded before anything is extracted.
        totalSize += entry.size;
        if (totalSize > kMaxTotalSize)
            throw bad(L"holds more than " + std::to_wstring(kMaxTotalSize) + L" bytes");

        unsigned char local[kLocalHeaderSize];
        // Headers and data must end before the directory starts, which is a tighter bound than the
        // end of the file.
        if (static_cast<uint64_t>(localOffset) + kLocalHeaderSize > directoryOffset)
            throw bad(L"is damaged (the data of " + quoted + L" lies outside the archive)");
        readAt(localOffset, local, sizeof local);
        if (read32(local) != kLocalSignature)
            throw bad(L"is damaged (the local header of " + quoted + L" is invalid)");
        // The local header has its own name and extra field lengths, which may differ from the
        // central ones, so the start of the data must be computed from it. With localOffset 0, a
        // 5-byte name and no extra field, the data starts at 35.
        entry.dataOffset = static_cast<uint64_t>(localOffset) + kLocalHeaderSize
            + read16(local + 26) + read16(local + 28);
        if (entry.dataOffset + entry.compressedSize > directoryOffset)
            throw bad(L"is damaged (the data of " + quoted + L" lies outside the archive)");
        m_entries.push_back(std::move(entry));
    }
}

// Size and CRC are final only after the last piece, so the sink may already have received data
// when this throws. Callers must not use that data until the method has returned.
void CZipArchive::extract(const Entry& entry,
                          const std::function<void(const void*, size_t)>& sink) const
{
    const std::wstring quoted = L"The entry \"" + entry.name + L"\" of \"" + m_path + L"\"";
    std::vector<unsigned char> input(kChunkSize);
    std::vector<unsigned char> output(entry.method == Z_DEFLATED ? kChunkSize : 0);
    uint64_t offset = entry.dataOffset;
    uint32_t remaining = entry.compressedSize;
    uint32_t written = 0;
    uLong crc = crc32(0L, Z_NULL, 0);

    const auto emit = [&](const unsigned char* data, size_t size) {
        // written never exceeds entry.size, so the difference cannot wrap. The test runs before
        // the sink is called, so no more than the declared size gets through, however far the data
        // would inflate.
        if (size > entry.size - written)
            throw CChecksumError(quoted + L" is larger than its directory says");
        crc = crc32(crc, data, static_cast<uInt>(size));
        written += static_cast<uint32_t>(size);
        sink(data, size);
    };
    // Loads the next chunk into input and moves offset and remaining along, so that reading stops
    // exactly at the entry's compressed size.
    const auto readChunk = [&]() {
        const size_t size = std::min<size_t>(remaining, input.size());
        readAt(offset, input.data(), size);
        offset += size;
        remaining -= static_cast<uint32_t>(size);
        return size;
    };

    if (entry.method == 0) {
        while (remaining > 0) {
            const size_t size = readChunk();
            emit(input.data(), size);
        }
    } else {
        CInflater inflater;
        int result = Z_OK;
        while (result != Z_STREAM_END) {
            // Input is refilled only once inflate has used up the previous chunk, because
            // readChunk overwrites the same buffer.
            if (inflater->avail_in == 0 && remaining > 0) {
                inflater->avail_in = static_cast<uInt>(readChunk());
                inflater->next_in = input.data();
            }
            // The whole output buffer is offered again on each round, as emit has already passed
            // on what it held.
            inflater->next_out = output.data();
            inflater->avail_out = static_cast<uInt>(output.size());
            // With no input left, inflate still delivers output it holds back; no progress at all
            // (Z_BUF_ERROR) then means the data ends before the stream does.
            result = inflate(inflater.get(), Z_NO_FLUSH);
            if (result == Z_BUF_ERROR)
                throw CFormatError(quoted + L" is damaged (its data ends early)");
            if (result != Z_OK && result != Z_STREAM_END)
                throw CFormatError(quoted + L" is damaged (its compressed data is invalid)");
            // avail_out is the room left over: 65000 of 65536 means that 536 new bytes were
            // produced.
            emit(output.data(), output.size() - inflater->avail_out);
        }
    }
    // Too much data was caught in emit, so a difference here can only mean too little.
    if (written != entry.size)
        throw CChecksumError(quoted + L" is smaller than its directory says");
    if (static_cast<uint32_t>(crc) != entry.crc)
        throw CChecksumError(quoted + L" fails its CRC check");
}

std::vector<std::wstring> CZipArchive::extractAll(const std::wstring& targetFolder) const
{
    struct Planned
    {
        // Points into m_entries, which does not change while this method runs.
        const Entry* entry;
        std::wstring relative;
        std::wstring target;
    };
    std::vector<Planned> plan;
    std::set<std::wstring, qv::LessIgnoringCase> seen;
    for (const Entry& entry : m_entries) {
        std::wstring_view name = entry.name;
        // Without its final separator a folder gets the same relative path as a file of that name,
        // so the test for duplicates catches the clash.
        if (entry.isFolder)
            name.remove_suffix(1);
        Planned planned{&entry, checkRelativePath(name), resolveInside(targetFolder, name)};
        // Names are compared without case, because "A.txt" and "a.txt" would normally be the same
        // target on Windows.
        if (!seen.insert(planned.relative).second)
            throw CFormatError(L"The archive \"" + m_path + L"\" holds \"" + planned.relative
                               + L"\" twice");
        plan.push_back(std::move(planned));
    }
    // Also true for an empty plan, so an archive without entries is refused here as well.
    if (std::none_of(plan.begin(), plan.end(), [](const Planned& p) { return !p.entry->isFolder; }))
        throw CFormatError(L"The archive \"" + m_path + L"\" holds no files");

    std::vector<std::unique_ptr<qv::CAtomicFile>> files;
    std::vector<std::wstring> written;
    for (const Planned& planned : plan) {
        if (planned.entry->isFolder) {
            createFolders(planned.target);
            continue;
        }
        // An archive need not list the folders of its files, or may list them later, so each file
        // makes sure of its own.
        createFolders(parentFolder(planned.target));
        auto file = std::make_unique<qv::CAtomicFile>(planned.target);
        extract(*planned.entry,
                [&file](const void* data, size_t size) { file->write(data, size); });
        file->finish();
        // The objects are kept until every entry has been extracted, because commit follows in a
        // separate loop; committing here would replace files before later entries had been
        // checked.
        files.push_back(std::move(file));
        written.push_back(planned.relative);
    }
    for (const auto& file : files)
        file->commit();
    return written;
}

} // namespace renovo
