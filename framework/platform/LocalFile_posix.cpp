/*
 * Opens a local file without blocking, accepts it only if it is a regular file, and reads it
 * through the descriptor obtained then. The reader's constructor turns the URI into a path, opens
 * it and stamps it; later change checks compare a fresh stamp with that one. Sequential reads
 * share the descriptor's file offset, while positioned reads leave it alone, so the two can be
 * mixed. Reading a whole file is a loop of sequential reads over a temporary reader.
 */
#include "framework/platform/LocalFile.h"

#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PathConversion.h"
#include "framework/platform/posix/PosixError.h"
#include "framework/platform/posix/UniqueDescriptor.h"
#include "framework/platform/CURIErrors.h"

#include "framework/core/Localize.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovu {

int openRegularFileForReading(const std::string& path)
{
    int fd = -1;
    // Opening a FIFO for reading would otherwise wait for a writer, and a terminal could become
    // the controlling one.
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    posix::UniqueDescriptor file(fd);
    struct stat status
    {};
    // Asks the open descriptor, not the path, so the type checked is that of the very file read
    // later, even if the path is replaced.
    if (::fstat(fd, &status) != 0)
        return -1;
    if (!S_ISREG(status.st_mode)) {
        errno = ENODEV;
        return -1;
    }
    // Clears O_NONBLOCK alone and leaves the other status flags as they are.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return -1;
    return file.release();
}

namespace {

CFileError tooLargeError(const IURI* file, size_t maxSize)
{
    return CFileError(
        localize(latin1Literal("tovu.LocalFile.TooLarge"),
                 latin1Literal("The file '%URI%' is larger than %SIZE% bytes."))
            .replaceAll(latin1Literal("%SIZE%"), latin1String(std::to_string(maxSize).c_str())),
        file);
}

[[noreturn]] void raiseReadError(const IURI* file)
{
    posix::raisePosixError(errno,
                           localize(latin1Literal("tovu.LocalFile.ReadFailed"),
                                    latin1Literal("Error reading the file '%FILE%' "
                                                  "(%ERRORDESC%).")),
                           file);
}

} // namespace

// Keeps the bare `file` pointer for later error messages, so the URI must outlive the reader.
CLocalFileReader::CLocalFileReader(const IURI* file, size_t maxSize) : m_file(file)
{
    const String native = posix::uriToPath(file, false);
    if (native.isEmpty())
        throw CFileNotFoundError(file);
    const std::string path = posix::toPathBytes(native);
    m_descriptor = openRegularFileForReading(path);
    if (m_descriptor < 0) {
        if (errno == ENODEV)
            throw CFileError(localize(latin1Literal("tovu.LocalFile.NotAFile"),
                                      latin1Literal("'%URI%' is not a regular file.")),
                             file);
        posix::raisePosixError(errno,
                               localize(latin1Literal("tovu.LocalFile.OpenFailed"),
                                        latin1Literal("Error opening the file '%FILE%' "
                                                      "(%ERRORDESC%).")),
                               file);
    }
    // The destructor does not run when a constructor throws, so this guard owns the descriptor
    // until the last check has passed.
    posix::UniqueDescriptor descriptor(m_descriptor);
    if (stampFile(m_descriptor, m_stamp, &m_unchangedFor)) {
        if (m_stamp.size > maxSize)
            throw tooLargeError(file, maxSize);
        m_size = m_stamp.size;
    }
    descriptor.release();
}

bool CLocalFileReader::changed() const
{
    FileStamp now;
    return !stampFile(m_descriptor, now) || now != m_stamp;
}

bool CLocalFileReader::openForWriting() const
{
    // A read lease is refused while the file is open for writing anywhere; one granted is let
    // go at once. Broken meanwhile by a program that opens the file, it is told by a signal:
    // SIGURG, which the process ignores, in place of SIGIO, which would end it.
    if (::fcntl(m_descriptor, F_SETSIG, SIGURG) != 0)
        return false;
    if (::fcntl(m_descriptor, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(m_descriptor, F_SETLEASE, F_UNLCK);
        return false;
    }
    // EAGAIN means a conflicting open; any other refusal, such as EACCES for another user's file,
    // tells nothing and gives false.
    return errno == EAGAIN;
}

CLocalFileReader::~CLocalFileReader()
{
    posix::UniqueDescriptor close(m_descriptor);
}

void CLocalFileReader::read(uint64_t offset, size_t size, char* into) const
{
    while (size > 0) {
        const ssize_t count = ::pread(m_descriptor, into, size, static_cast<off_t>(offset));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            raiseReadError(m_file);
        }
        if (count == 0) {
            // End of file leaves errno unset, so the error to report is chosen here.
            errno = EIO;
            raiseReadError(m_file);
        }
        into += count;
        offset += static_cast<uint64_t>(count);
        size -= static_cast<size_t>(count);
    }
}

size_t CLocalFileReader::readNext(char* into, size_t size)
{
    for (;;) {
        const ssize_t count = ::read(m_descriptor, into, size);
        // A short count is passed on as it is; only 0 means the end, unless `size` is 0.
        if (count >= 0)
            return static_cast<size_t>(count);
        if (errno != EINTR)
            raiseReadError(m_file);
    }
}

std::string readLocalFile(const IURI* file, size_t maxSize)
{
    CLocalFileReader reader(file, maxSize);
    std::string bytes;
    bytes.reserve(static_cast<size_t>(reader.size()));
    char buffer[64 * 1024];
    // With `maxSize` 100000, a first read of 65536 bytes is kept; a second of 34465 would make
    // 100001 and throws before being appended.
    while (const size_t count = reader.readNext(buffer, sizeof buffer)) {
        // The file may have grown since its size was asked.
        if (bytes.size() + count > maxSize)
            throw tooLargeError(file, maxSize);
        bytes.append(buffer, count);
    }
    return bytes;
}

} // namespace tovu
