// Writes a zip archive to a toolkit output stream: each entry is given whole or in pieces,
// deflated by one compressor the archive keeps, and the directory follows the last entry.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class wxOutputStream;

namespace slx {

class CZipWriter
{
public:
    /// The stream is borrowed and must outlive the writer; it need not be able to seek.
    /// Every entry is dated now (local time, to two seconds, as zip archives keep it). Sizes,
    /// offsets and counts from `zip64From` on go into Zip64 fields, as those from 2^32 - 1
    /// (2^16 - 1 for counts) on must; tests lower it to check those fields with other readers.
    explicit CZipWriter(wxOutputStream& out, uint64_t zip64From = 0xffffffff);
    CZipWriter(const CZipWriter&) = delete;
    CZipWriter& operator=(const CZipWriter&) = delete;
    ~CZipWriter();

    /// How an entry given whole is kept: deflated where that makes it smaller, or stored as
    /// it is, which is what bytes compressed already (JPEG and PNG pictures) are given:
    /// deflating them costs time and gains nothing.
    enum class Packing {
        Deflate,
        Store,
    };

    /// Adds the entry `name` holding `size` bytes from `data` and hands it to the stream;
    /// stored as it is with Packing::Store or when deflating does not make it smaller.
    /// Throws wxutil::CWXError naming the entry when the stream fails; the archive is then
    /// unusable.
    void AddEntry(const wxString& name, const void* data, size_t size,
                  Packing packing = Packing::Deflate);
    void AddEntry(const wxString& name, const std::string& data, Packing packing = Packing::Deflate)
    {
        AddEntry(name, data.data(), data.size(), packing);
    }
    /// An entry given in pieces: BeginEntry, WriteEntry for each piece, EndEntry. It is
    /// deflated as the pieces come, its sums after the data, so that it is never whole in
    /// memory. Throws as AddEntry.
    void BeginEntry(const wxString& name);
    void WriteEntry(const void* data, size_t size);
    void EndEntry();

    /// Writes the directory. Throws wxutil::CWXError when the stream fails. No entry may be
    /// added afterwards.
    void Close();

    /// The bytes handed to the stream so far: after Close, the archive's size.
    uint64_t GetSize() const { return m_offset; }

    /// A string to build an entry's bytes in, kept between entries so that its memory is
    /// reused; empty when handed out.
    std::string& EntryBuffer();

private:
    struct Compressor;

    /// The local header of an entry; the sizes and checksum are zero when they follow the
    /// data.
    void putLocalHeader(const std::string& name, uint16_t flags, uint16_t method, uint32_t crc,
                        uint64_t storedSize, uint64_t size);
    /// The entry's record in the directory.
    void addDirectoryRecord(const std::string& name, uint16_t flags, uint16_t method, uint32_t crc,
                            uint64_t storedSize, uint64_t size, uint64_t offset);
    /// Deflates a piece of the streamed entry, to its end with `finish`, and hands the
    /// output to the stream.
    void deflatePiece(const void* data, size_t size, bool finish);
    void put(const char* data, size_t size);
    /// Hands the pending bytes to the stream; throws `failure` when it fails.
    void flush(const wxString& failure);
    void write(const std::string& bytes, const wxString& failure);

    wxOutputStream& m_out;
    std::unique_ptr<Compressor> m_compressor;
    /// The record being made, handed to the stream whole.
    std::string m_pending;
    std::string m_directory;
    std::string m_packed;
    std::string m_entry;
    /// The streamed entry: its UTF-8 name and flags, where its header starts, and the sums.
    struct Streamed
    {
        std::string name;
        wxString displayName;
        uint16_t flags = 0;
        uint64_t offset = 0;
        uint32_t crc = 0;
        uint64_t size = 0;
        uint64_t storedSize = 0;
        bool open = false;
    } m_streamed;
    uint64_t m_offset = 0;
    uint64_t m_entries = 0;
    uint32_t m_dosTime = 0;
    uint64_t m_zip64From;
    bool m_closed = false;
};

} // namespace slx
