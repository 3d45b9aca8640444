// Chunk-file stream over an open file descriptor.
#pragma once

#include "framework/platform/chf/CBaseStream.h"
#include "framework/platform/posix/UniqueDescriptor.h"

#include <string>

namespace chf {

/// Failures of the system raise CChunkFileError with the errno and, when the stream was given
/// one, the file's path.
class CPosixFileStream : public CBaseStream
{
public:
    /// Takes over the descriptor and closes it on destruction. The position starts at the
    /// descriptor's offset; reads and writes do not move that offset. `path` (UTF-8) names
    /// the file in errors.
    explicit CPosixFileStream(int descriptor, std::string path = std::string());

    uint64_t getPosition() const override;
    uint64_t getSize() const override;
    void seek(uint64_t position) override;
    void write(const void* buffer, int n) override;
    void read(void* buffer, int n) override;
    void truncate(uint64_t size) override;
    /// Reserves the new blocks, so that moving bytes into them cannot run out of space.
    void extend(uint64_t size) override;
    /// Flushes the file's data to the disk, as a save does before it renames a temporary file
    /// over its target. Fails with kWriteFailed.
    void sync();

private:
    ~CPosixFileStream() override;

    /// Raises `code` for the failed call whose errno is `error`.
    [[noreturn]] void failWith(int code, int error) const;

    tovu::posix::UniqueDescriptor m_descriptor;
    std::string m_path;
    uint64_t m_position = 0;
};

/// Opens an existing file (UTF-8 path) read-only, denying writers as long as it is open.
/// Returns -1 with errno set on failure (EBUSY when a writer holds the file); the caller raises.
int openFileForReading(const char* path);
/// The same for a UTF-16 path; a path that is not valid UTF-16 fails with EINVAL.
int openFileForReading(const char16_t* path);
/// Opens an existing file (UTF-8 path) for reading and writing, denying every other open of
/// the two functions. Returns -1 with errno set on failure.
int openFileForUpdate(const char* path);

} // namespace chf
