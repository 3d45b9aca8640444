// Reading a local file whole or in parts, never waiting on what is not a regular file.
#pragma once

#include "framework/platform/FileStamp.h"
#include "framework/platform/IURI.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tovu {

/// The content of the local file `file`. It is opened without blocking, so that a FIFO or a
/// device in its place cannot hang the caller, and read only when it is a regular file.
/// Throws CFileNotFoundError when it is missing, CFileError when it is no regular file or
/// holds more than `maxSize` bytes, and the system's error (posix::CPosixError) when it
/// cannot be opened or read; each names the file.
std::string readLocalFile(const IURI* file, size_t maxSize);

/// A local file open for reading its parts where the caller wants them: opened and checked
/// as readLocalFile opens and checks it, and throwing what it throws. Another program that
/// writes it meanwhile changes what is read; changed() tells once it is read.
class CLocalFileReader
{
public:
    CLocalFileReader(const IURI* file, size_t maxSize);
    ~CLocalFileReader();
    CLocalFileReader(const CLocalFileReader&) = delete;
    CLocalFileReader& operator=(const CLocalFileReader&) = delete;

    /// Its size when it was opened.
    uint64_t size() const { return m_size; }
    /// Whether it changed since it was opened: written, truncated or grown (its size or its
    /// times differ), or the system cannot be asked. Asks the system each time. A write within
    /// kUnclearChangeNanoseconds of an earlier one may leave its times as they were: where it
    /// had gone unchanged for less than that when it was opened (unchangedFor), only its bytes,
    /// read again, tell such a write.
    bool changed() const;
    /// How long, in nanoseconds, it had gone unchanged when it was opened, by its status change
    /// time (stampFile); on a file system that keeps whole seconds, up to those longer; -1 where
    /// that time lies ahead of the clock and tells nothing.
    int64_t unchangedFor() const { return m_unchangedFor; }
    /// Whether a program holds it open for writing now, as far as the system tells: of a file
    /// of the user's own on a local file system; false where it does not tell. Asks the system
    /// each time; a program that opens the file for writing meanwhile waits the moment that
    /// takes.
    bool openForWriting() const;
    /// Fills `into` with the `size` bytes from `offset`. Throws the system's error, or
    /// CFileError when the file ends before.
    void read(uint64_t offset, size_t size, char* into) const;
    /// Reads on from where the last readNext ended (the start at first): at most `size`
    /// bytes, 0 at the end. Throws the system's error.
    size_t readNext(char* into, size_t size);

private:
    const IURI* m_file;
    int m_descriptor;
    uint64_t m_size = 0;
    /// Its identity, size and times when it was opened.
    FileStamp m_stamp;
    int64_t m_unchangedFor = 0;
};

/// Opens the file at `path` (UTF-8 bytes) for reading without blocking and keeps it open
/// only when it is a regular file; the descriptor then blocks as usual. -1 with errno set
/// otherwise, ENODEV for something that is no regular file.
int openRegularFileForReading(const std::string& path);

} // namespace tovu
