#include "app/document/CZipWriter.h"

#include "app/document/ZipRecords.h"

#include "app/core/CWXError.h"

#include <wx/datetime.h>
#include <wx/stream.h>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace slx {

namespace {

using namespace ziprecords;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
/// The sizes and checksum follow the data (in 12 bytes without a signature).
constexpr uint16_t kSumsFollow = 0x0008;
constexpr uint16_t kUtf8Name = 0x0800;
constexpr uint16_t kVersionNeeded = 20;
constexpr uint16_t kZip64VersionNeeded = 45;
/// "Made by" version 3.2 on MS-DOS, as the archives the program wrote before say.
constexpr uint16_t kVersionMadeBy = 32;
/// Entries given whole and this small are stored; larger ones are deflated when that makes
/// them smaller. Entries given in pieces are always deflated, their sums after the data.
constexpr size_t kStoredSize = 6;
/// zlib counts in 32 bits.
constexpr size_t kZlibChunk = size_t(1) << 30;
/// zlib's output is taken, and handed to the stream, in pieces of about this size.
constexpr size_t kOutputPiece = size_t(64) << 10;

void put16(std::string& out, uint32_t value)
{
    const char bytes[2] = {static_cast<char>(value & 0xff), static_cast<char>(value >> 8 & 0xff)};
    out.append(bytes, 2);
}

void put32(std::string& out, uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value & 0xff), static_cast<char>(value >> 8 & 0xff),
                           static_cast<char>(value >> 16 & 0xff),
                           static_cast<char>(value >> 24 & 0xff)};
    out.append(bytes, 4);
}

void put64(std::string& out, uint64_t value)
{
    put32(out, static_cast<uint32_t>(value & 0xffffffff));
    put32(out, static_cast<uint32_t>(value >> 32));
}

/// The 32-bit field of a value: 0xffffffff (its value is in the Zip64 field) from `wide` on.
uint32_t field32(uint64_t value, uint64_t wide)
{
    return value >= wide ? 0xffffffff : static_cast<uint32_t>(value);
}

/// The entry's name in UTF-8; `flags` gets the mark of a name beyond ASCII.
std::string storedEntryName(const wxString& name, uint16_t& flags)
{
    const wxScopedCharBuffer utf8 = name.utf8_str();
    if (utf8.length() > 0xffff)
        throw wxutil::CWXError("The archive entry '" + name + "' cannot be created.");
    for (size_t i = 0; i < utf8.length(); ++i) {
        if (static_cast<unsigned char>(utf8.data()[i]) >= 0x80)
            flags |= kUtf8Name;
    }
    return std::string(utf8.data(), utf8.length());
}

} // namespace

struct CZipWriter::Compressor
{
    Compressor() : output(kOutputPiece)
    {
        if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                         Z_DEFAULT_STRATEGY)
            != Z_OK)
            throw wxutil::CWXError("The archive's compressor cannot be made.");
    }
    ~Compressor() { deflateEnd(&stream); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    bool reset() { return deflateReset(&stream) == Z_OK; }

    /// Deflates `size` bytes on from what came before, to the end of the data with
    /// `finish`; `emit` is handed the output a piece at a time. False when zlib fails.
    template <typename Emit>
    bool feed(const void* data, size_t size, bool finish, Emit&& emit)
    {
        auto* in = static_cast<Bytef*>(const_cast<void*>(data));
        size_t inLeft = size;
        for (;;) {
            // zlib's counts are 32 bits wide: very large pieces go in chunks.
            const auto chunk = static_cast<uInt>(std::min(inLeft, kZlibChunk));
            stream.next_in = in;
            stream.avail_in = chunk;
            stream.next_out = output.data();
            stream.avail_out = static_cast<uInt>(output.size());
            const int result =
                ::deflate(&stream, finish && chunk == inLeft ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_STREAM_ERROR)
                return false;
            const size_t used = chunk - stream.avail_in;
            in += used;
            inLeft -= used;
            const size_t produced = output.size() - stream.avail_out;
            if (produced > 0)
                emit(reinterpret_cast<const char*>(output.data()), produced);
            if (result == Z_STREAM_END)
                return true;
            if (!finish && inLeft == 0 && stream.avail_out > 0)
                return true;
        }
    }

    /// Deflates `size` bytes whole into `packed`; false when zlib fails.
    bool deflate(const void* data, size_t size, std::string& packed)
    {
        packed.clear();
        return reset() && feed(data, size, true, [&](const char* bytes, size_t count) {
                   packed.append(bytes, count);
               });
    }

    z_stream stream{};
    std::vector<Bytef> output;
};

CZipWriter::CZipWriter(wxOutputStream& out, uint64_t zip64From)
    : m_out(out),
      m_compressor(std::make_unique<Compressor>()),
      m_dosTime(static_cast<uint32_t>(wxDateTime::Now().GetAsDOS())),
      m_zip64From(std::min<uint64_t>(zip64From, 0xffffffff))
{}

CZipWriter::~CZipWriter() = default;

std::string& CZipWriter::EntryBuffer()
{
    m_entry.clear();
    return m_entry;
}

void CZipWriter::AddEntry(const wxString& name, const void* data, size_t size, Packing packing)
{
    wxASSERT(!m_closed && !m_streamed.open);
    uint16_t flags = 0;
    const std::string utf8 = storedEntryName(name, flags);
    const uint32_t crc = static_cast<uint32_t>(crc32_z(0, static_cast<const Bytef*>(data), size));
    uint16_t method = kStored;
    const char* stored = static_cast<const char*>(data);
    uint64_t storedSize = size;
    if (size > kStoredSize && packing == Packing::Deflate) {
        if (!m_compressor->deflate(data, size, m_packed))
            throw wxutil::CWXError("The archive entry '" + name + "' cannot be compressed.");
        if (m_packed.size() < size) {
            method = kDeflated;
            stored = m_packed.data();
            storedSize = m_packed.size();
        }
    }
    const uint64_t offset = m_offset;
    putLocalHeader(utf8, flags, method, crc, storedSize, size);
    put(stored, static_cast<size_t>(storedSize));
    // Handed on at once, so that a failing stream fails the entry it could not take.
    flush("The archive entry '" + name + "' cannot be written.");
    addDirectoryRecord(utf8, flags, method, crc, storedSize, size, offset);
}

void CZipWriter::BeginEntry(const wxString& name)
{
    wxASSERT(!m_closed && !m_streamed.open);
    m_streamed.flags = 0;
    m_streamed.name = storedEntryName(name, m_streamed.flags);
    m_streamed.flags |= kSumsFollow;
    m_streamed.displayName = name;
    m_streamed.offset = m_offset;
    m_streamed.crc = 0;
    m_streamed.size = 0;
    m_streamed.storedSize = 0;
    m_streamed.open = true;
    if (!m_compressor->reset())
        throw wxutil::CWXError("The archive entry '" + name + "' cannot be compressed.");
    putLocalHeader(m_streamed.name, m_streamed.flags, kDeflated, 0, 0, 0);
}

void CZipWriter::WriteEntry(const void* data, size_t size)
{
    wxASSERT(m_streamed.open);
    m_streamed.crc =
        static_cast<uint32_t>(crc32_z(m_streamed.crc, static_cast<const Bytef*>(data), size));
    m_streamed.size += size;
    deflatePiece(data, size, false);
}

void CZipWriter::EndEntry()
{
    wxASSERT(m_streamed.open);
    deflatePiece(nullptr, 0, true);
    put32(m_pending, m_streamed.crc);
    put32(m_pending, static_cast<uint32_t>(m_streamed.storedSize));
    put32(m_pending, static_cast<uint32_t>(m_streamed.size));
    m_offset += 12;
    flush("The archive entry '" + m_streamed.displayName + "' cannot be written.");
    m_streamed.open = false;
    addDirectoryRecord(m_streamed.name, m_streamed.flags, kDeflated, m_streamed.crc,
                       m_streamed.storedSize, m_streamed.size, m_streamed.offset);
}

void CZipWriter::deflatePiece(const void* data, size_t size, bool finish)
{
    const bool deflated =
        m_compressor->feed(data, size, finish, [&](const char* bytes, size_t count) {
            put(bytes, count);
            m_streamed.storedSize += count;
        });
    if (!deflated)
        throw wxutil::CWXError("The archive entry '" + m_streamed.displayName
                               + "' cannot be compressed.");
    if (m_pending.size() >= kOutputPiece)
        flush("The archive entry '" + m_streamed.displayName + "' cannot be written.");
}

void CZipWriter::putLocalHeader(const std::string& name, uint16_t flags, uint16_t method,
                                uint32_t crc, uint64_t storedSize, uint64_t size)
{
    const bool sumsFollow = (flags & kSumsFollow) != 0;
    put32(m_pending, kLocalHeader);
    put16(m_pending, kVersionNeeded);
    put16(m_pending, flags);
    put16(m_pending, method);
    put32(m_pending, m_dosTime);
    put32(m_pending, sumsFollow ? 0 : crc);
    // Only entries of a few KiB carry their sizes here.
    put32(m_pending, sumsFollow ? 0 : static_cast<uint32_t>(storedSize));
    put32(m_pending, sumsFollow ? 0 : static_cast<uint32_t>(size));
    put16(m_pending, static_cast<uint32_t>(name.size()));
    put16(m_pending, 0);
    m_pending += name;
    m_offset += 30 + name.size();
}

void CZipWriter::addDirectoryRecord(const std::string& name, uint16_t flags, uint16_t method,
                                    uint32_t crc, uint64_t storedSize, uint64_t size,
                                    uint64_t offset)
{
    // Zip64 fields for what does not fit in 32 bits, in the order of the format: the size,
    // the stored size, the offset of the local header.
    std::string wide;
    if (size >= m_zip64From)
        put64(wide, size);
    if (storedSize >= m_zip64From)
        put64(wide, storedSize);
    if (offset >= m_zip64From)
        put64(wide, offset);
    put32(m_directory, kDirectoryEntry);
    put16(m_directory, kVersionMadeBy);
    put16(m_directory, wide.empty() ? kVersionNeeded : kZip64VersionNeeded);
    put16(m_directory, flags);
    put16(m_directory, method);
    put32(m_directory, m_dosTime);
    put32(m_directory, crc);
    put32(m_directory, field32(storedSize, m_zip64From));
    put32(m_directory, field32(size, m_zip64From));
    put16(m_directory, static_cast<uint32_t>(name.size()));
    put16(m_directory, wide.empty() ? 0 : static_cast<uint32_t>(4 + wide.size()));
    put16(m_directory, 0); // comment
    put16(m_directory, 0); // disk
    put16(m_directory, 0); // internal attributes
    put32(m_directory, 0); // external attributes
    put32(m_directory, field32(offset, m_zip64From));
    m_directory += name;
    if (!wide.empty()) {
        put16(m_directory, 1);
        put16(m_directory, static_cast<uint32_t>(wide.size()));
        m_directory += wide;
    }
    ++m_entries;
}

void CZipWriter::put(const char* data, size_t size)
{
    m_pending.append(data, size);
    m_offset += size;
}

void CZipWriter::flush(const wxString& failure)
{
    write(m_pending, failure);
    m_pending.clear();
}

void CZipWriter::write(const std::string& bytes, const wxString& failure)
{
    if (bytes.empty())
        return;
    if (m_out.Write(bytes.data(), bytes.size()).LastWrite() != bytes.size() || !m_out.IsOk())
        throw wxutil::CWXError(failure);
}

void CZipWriter::Close()
{
    wxASSERT(!m_closed);
    m_closed = true;
    const uint64_t directoryOffset = m_offset;
    const uint64_t directorySize = m_directory.size();
    const wxString failure = "The archive's directory cannot be written.";
    write(m_directory, failure);
    const uint64_t wideCount = std::min<uint64_t>(m_zip64From, 0xffff);
    const bool zip64 =
        m_entries >= wideCount || directorySize >= m_zip64From || directoryOffset >= m_zip64From;
    if (zip64) {
        const uint64_t zip64End = directoryOffset + directorySize;
        put32(m_pending, kZip64End);
        put64(m_pending, 44); // the size of the rest of the record
        put16(m_pending, kZip64VersionNeeded);
        put16(m_pending, kZip64VersionNeeded);
        put32(m_pending, 0); // this disk
        put32(m_pending, 0); // the directory's disk
        put64(m_pending, m_entries);
        put64(m_pending, m_entries);
        put64(m_pending, directorySize);
        put64(m_pending, directoryOffset);
        put32(m_pending, kZip64Locator);
        put32(m_pending, 0);
        put64(m_pending, zip64End);
        put32(m_pending, 1); // disks
    }
    put32(m_pending, kEndOfDirectory);
    put16(m_pending, 0);
    put16(m_pending, 0);
    const uint32_t count = m_entries >= wideCount ? 0xffff : static_cast<uint32_t>(m_entries);
    put16(m_pending, count);
    put16(m_pending, count);
    put32(m_pending, field32(directorySize, m_zip64From));
    put32(m_pending, field32(directoryOffset, m_zip64From));
    put16(m_pending, 0); // comment
    m_directory.clear();
    flush(failure);
}

} // namespace slx
