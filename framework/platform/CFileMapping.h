// A local file's bytes mapped into memory for reading: a reader that wants them all at hand
// reads them from the system's cache of the file, without a copy of its own.
#pragma once

#include "framework/platform/FileStamp.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovu {

/// The regular file at `path` (UTF-8 bytes) mapped for reading while this lives, opened as
/// openRegularFileForReading opens it. It makes no framework objects and throws nothing, so
/// that a thread of our own may map a file: a failure leaves it empty, with the system's
/// error number. A file that shrinks while it is mapped does not end the process (SIGBUS): what
/// lay past its new end reads as zeros, and changed() tells. At most kMaxMappings files are
/// mapped at a time.
class CFileMapping
{
public:
    static constexpr int kMaxMappings = 16;

    CFileMapping(const std::string& path, uint64_t maxSize);
    ~CFileMapping();
    CFileMapping(const CFileMapping&) = delete;
    CFileMapping& operator=(const CFileMapping&) = delete;

    /// 0 when the file is mapped (an empty one too); else the system's error number: ENODEV
    /// for what is no regular file, EFBIG for a file larger than `maxSize`, EMFILE while
    /// kMaxMappings files are mapped.
    int error() const { return m_error; }
    /// The file's bytes as they were at its size when it was mapped; empty after a failure.
    /// Another program that writes the file changes them meanwhile.
    std::string_view bytes() const { return {m_data, m_size}; }
    /// Whether the file changed since it was mapped: written, truncated or grown (its size or
    /// its times differ), or read past an end it shrank to. Asks the system each time.
    bool changed() const;
    /// Copies the `size` bytes from `offset` as the file holds them now into `into`, from the
    /// system's cache and not through the mapping: memory that the caller keeps from one file
    /// to the next takes them without a fault, where each mapping faults its pages in anew.
    /// False when the file ends before them or cannot be read.
    bool copy(uint64_t offset, size_t size, char* into) const;

private:
    const char* m_data = nullptr;
    size_t m_size = 0;
    int m_error = 0;
    int m_descriptor = -1;
    int m_slot = -1;
    /// The file's identity, size and times when it was mapped.
    FileStamp m_stamp;
};

} // namespace tovu
