// A zip archive read from its central directory: stored and deflated entries, checked and extracted.
#pragma once

#include "tools/common/CFileHandle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace renovo {

/// Only single-disk archives without ZIP64 or encryption, with stored (0) or deflated (8) entries.
/// Everything the archive claims is checked against its own layout and the limits below before
/// any data is read; sizes and CRC-32 are checked again while extracting.
class CZipArchive
{
public:
    struct Entry
    {
        std::wstring name; ///< as stored; folders end with "/"
        bool isFolder = false;
        uint16_t method = 0;
        uint16_t flags = 0;
        uint32_t crc = 0;
        uint32_t compressedSize = 0;
        uint32_t size = 0;
        uint64_t dataOffset = 0; ///< of the entry's data, past its local header
    };

    static constexpr size_t kMaxEntries = 10000;
    static constexpr uint32_t kMaxCentralDirectorySize = 16 * 1024 * 1024;
    static constexpr uint32_t kMaxEntrySize = 256 * 1024 * 1024;
    static constexpr uint64_t kMaxTotalSize = 1024ull * 1024 * 1024;

    /// Opens the archive and reads its directory. Throws CWin32Error when it cannot be read,
    /// CFormatError when it is no zip archive, is truncated, or uses what is not supported.
    explicit CZipArchive(std::wstring path);

    /// Whether the file starts with "PK"; false when it cannot be read.
    static bool isZipFile(const std::wstring& path);

    const std::vector<Entry>& entries() const { return m_entries; }

    /// Passes the entry's data to `sink` in pieces. Throws CFormatError for damaged data,
    /// CChecksumError when the CRC-32 or the size differs from the directory's, CWin32Error.
    void extract(const Entry& entry, const std::function<void(const void*, size_t)>& sink) const;

    /// Extracts every entry below `targetFolder`, creating folders as needed. All names are checked
    /// first (resolveInside); each file is written to a temporary file beside its target and all
    /// are renamed over their targets only after every entry was extracted and checked, so a
    /// failure leaves existing files as they were. Answers the relative paths ("\" separated) of
    /// the files written. Throws CUnsafePathError, CFormatError, CChecksumError, CWin32Error.
    std::vector<std::wstring> extractAll(const std::wstring& targetFolder) const;

private:
    void readDirectory();
    void readAt(uint64_t offset, void* buffer, size_t size) const;

    std::wstring m_path;
    qv::CFileHandle m_file;
    uint64_t m_fileSize = 0;
    std::vector<Entry> m_entries;
};

} // namespace renovo
