/*
 * Opens regular files under a whole-file lock and reads, writes and resizes them through the
 * descriptor. Every open goes through openLocked, which yields a locked descriptor or -1 with
 * errno set; the openFileStream functions turn that -1 into an exception, while the openFile
 * functions leave it to their caller. The stream keeps its own position and hands it to pread and
 * pwrite, so two streams never disturb each other through a shared descriptor offset. Failed
 * system calls end in raiseSystemError, which puts the path and the system's text into the error.
 */
#include "framework/platform/chf/posix/CPosixFileStream.h"

#include "framework/platform/chf/CChunkFileError.h"
#include "framework/platform/chf/FileStreams.h"

#include "framework/core/CUTF16CharEncoding.h"
#include "framework/core/CUTF8CharEncoding.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace chf {

namespace {

// Positions arrive unsigned, but the system calls take a signed off_t; a larger value would turn
// negative in the cast.
constexpr uint64_t kMaxOffset = INT64_MAX;

/// Takes an open-file-description lock over the whole file; another open that holds a
/// conflicting lock makes it fail with EBUSY.
bool lockWholeFile(int descriptor, short type)
{
    // The zero initialisation also clears l_pid, which must be 0 for open-file-description locks,
    // or fcntl refuses the request.
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    // A length of 0 reaches to the largest possible offset, so bytes added to the file later are
    // covered too.
    lock.l_len = 0;
    // F_OFD_SETLK does not wait for a conflicting lock but fails at once.
    while (fcntl(descriptor, F_OFD_SETLK, &lock) < 0) {
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EACCES)
            errno = EBUSY;
        return false;
    }
    return true;
}

/// Opens without blocking, so that a FIFO or a device in the file's place cannot hang the
/// open, and keeps only a regular file (ENODEV otherwise), which then blocks as usual.
int openLocked(const char* path, int flags, short lockType)
{
    tovu::posix::UniqueDescriptor descriptor;
    do
        descriptor.reset(::open(path, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    while (!descriptor.isOpen() && errno == EINTR);
    if (!descriptor.isOpen())
        return -1;
    struct stat status
    {};
    if (::fstat(descriptor.get(), &status) != 0)
        return -1;
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and only
    // O_NONBLOCK is taken out.
    const int mode = ::fcntl(descriptor.get(), F_GETFL);
    if (!S_ISREG(status.st_mode) || mode < 0
        || ::fcntl(descriptor.get(), F_SETFL, mode & ~O_NONBLOCK) != 0) {
        // For a wrong file type no call has failed, so errno is set by hand; when fcntl failed,
        // its own errno stands.
        if (!S_ISREG(status.st_mode))
            errno = ENODEV;
        return -1;
    }
    if (!lockWholeFile(descriptor.get(), lockType)) {
        // Closing the descriptor may change errno, which the caller reads to learn why the open
        // failed.
        const int error = errno;
        descriptor.reset();
        errno = error;
        return -1;
    }
    // The caller now owns the descriptor and, with it, the lock, which lasts until the open file
    // description is closed.
    return descriptor.release();
}

/// What the failed operation was doing, for the text of the error.
const char* describeOperation(int code)
{
    switch (code) {
    case CChunkFileError::kOpenFailed:
        return "opening";
    case CChunkFileError::kReadFailed:
        return "reading";
    case CChunkFileError::kWriteFailed:
        return "writing";
    case CChunkFileError::kTruncateFailed:
    case CChunkFileError::kExtendFailed:
        return "resizing";
    default:
        return "accessing";
    }
}

/// "Error reading the file '<path>' (<system text>)."; the file unnamed without a path.
[[noreturn]] void raiseSystemError(int code, int error, const std::string& path)
{
    // ENODEV gets a text of its own below, because openLocked uses it for anything that is not a
    // regular file.
    char buffer[256];
    // GNU strerror_r returns the text, which need not be in the buffer.
    const char* systemText =
        error == ENODEV ? "not a regular file" : strerror_r(error, buffer, sizeof buffer);
    std::string description = std::string("Error ") + describeOperation(code) + " the file";
    if (!path.empty())
        description += " '" + path + "'";
    description += std::string(" (") + (systemText ? systemText : "unknown error") + ").";
    throw CChunkFileError(code, error, path, std::move(description));
}

TRef<IStream> openFileStream(const char* path, int flags, short lockType)
{
    const int descriptor = openLocked(path, flags, lockType);
    if (descriptor < 0) {
        // Saved first, since converting the path to a std::string for the call may allocate and
        // change errno.
        const int error = errno;
        raiseSystemError(CChunkFileError::kOpenFailed, error, path);
    }
    // Closes the descriptor if copying the path or allocating the stream throws. Once the stream
    // exists it is the owner, and the guard must let go, or the descriptor would be closed twice.
    tovu::posix::UniqueDescriptor owner(descriptor);
    TRef<IStream> stream = adopt(new CPosixFileStream(descriptor, path));
    owner.release();
    return stream;
}

/// False for a lone surrogate, which names no file.
bool appendUtf8(std::string& out, const char16_t* text)
{
    // The loop has no increment of its own: nextUTF16Char moves i past the one or two units it
    // decodes. On false, `out` may already hold the characters before the surrogate, so the caller
    // must not use it.
    const size_t length = std::char_traits<char16_t>::length(text);
    for (size_t i = 0; i < length;) {
        const tovu::CodePoint c = tovu::nextUTF16Char(text, length, i);
        if (c >= 0xD800 && c <= 0xDFFF)
            return false;
        unsigned char bytes[4];
        const int size = tovu::utf8EncodeChar(c, bytes, sizeof bytes, 0);
        out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    }
    return true;
}

} // namespace

CPosixFileStream::CPosixFileStream(int descriptor, std::string path)
    : m_descriptor(descriptor), m_path(std::move(path))
{
    // A descriptor that cannot report an offset gives -1 here, and the position stays 0.
    const off_t offset = ::lseek(descriptor, 0, SEEK_CUR);
    if (offset > 0)
        m_position = static_cast<uint64_t>(offset);
}

CPosixFileStream::~CPosixFileStream() = default;

void CPosixFileStream::failWith(int code, int error) const
{
    raiseSystemError(code, error, m_path);
}

uint64_t CPosixFileStream::getPosition() const
{
    return m_position;
}

uint64_t CPosixFileStream::getSize() const
{
    // The size is asked for on each call, so writes and resizes have no cached value to keep in
    // step.
    struct stat status;
    if (::fstat(m_descriptor.get(), &status) < 0)
        failWith(CChunkFileError::kGetSizeFailed, errno);
    return static_cast<uint64_t>(status.st_size);
}

void CPosixFileStream::seek(uint64_t position)
{
    // A position past the end of the file is accepted: a write there leaves a gap that reads as
    // zeros, and a read of one byte or more fails.
    if (position > kMaxOffset)
        fail(CChunkFileError::kSeekFailed);
    m_position = position;
}

void CPosixFileStream::write(const void* buffer, int n)
{
    // Subtracting n from the limit avoids an overflow in position + n. With the position 3 below
    // the limit, n = 3 passes and n = 4 fails. A negative n is caught first, as its cast would be
    // huge.
    if (n < 0 || m_position > kMaxOffset - static_cast<uint64_t>(n))
        fail(CChunkFileError::kWriteFailed);
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    size_t done = 0;
    // pwrite may take only part of the bytes: if 6 of 10 are written, the next round sends 4 at
    // position + 6.
    while (done < static_cast<size_t>(n)) {
        const ssize_t written =
            ::pwrite(m_descriptor.get(), bytes + done, static_cast<size_t>(n) - done,
                     static_cast<off_t>(m_position + done));
        if (written < 0 && errno == EINTR)
            continue;
        // A regular file takes nothing only when it has no room left.
        if (written <= 0)
            failWith(CChunkFileError::kWriteFailed, written < 0 ? errno : ENOSPC);
        done += static_cast<size_t>(written);
    }
    // Reached only when all bytes are written; after a failure the position is unchanged, though
    // some bytes may already be in the file.
    m_position += static_cast<uint64_t>(n);
}

void CPosixFileStream::read(void* buffer, int n)
{
    if (n < 0 || m_position > kMaxOffset - static_cast<uint64_t>(n))
        fail(CChunkFileError::kReadFailed);
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < static_cast<size_t>(n)) {
        const ssize_t got = ::pread(m_descriptor.get(), bytes + done, static_cast<size_t>(n) - done,
                                    static_cast<off_t>(m_position + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failWith(CChunkFileError::kReadFailed, errno);
        // The end of the file before n bytes is a failure as well.
        if (got == 0)
            fail(CChunkFileError::kReadFailed);
        done += static_cast<size_t>(got);
    }
    // A failed read does not get here, so the position stays, but the buffer may be partly
    // overwritten.
    m_position += static_cast<uint64_t>(n);
}

void CPosixFileStream::truncate(uint64_t size)
{
    if (size > kMaxOffset)
        fail(CChunkFileError::kTruncateFailed);
    // ftruncate would also lengthen a file, so the caller must pass a size no larger than the
    // current one. The position is not adjusted and may end up past the new end.
    int result;
    do
        result = ::ftruncate(m_descriptor.get(), static_cast<off_t>(size));
    while (result < 0 && errno == EINTR);
    if (result < 0)
        failWith(CChunkFileError::kTruncateFailed, errno);
}

void CPosixFileStream::extend(uint64_t size)
{
    const uint64_t current = getSize();
    if (size <= current)
        return;
    if (size > kMaxOffset)
        fail(CChunkFileError::kExtendFailed);
    // posix_fallocate returns its error code instead of setting errno, so `result` itself is
    // tested and later reported. Growing from 100 to 160 bytes reserves 60 bytes at offset 100.
    int result;
    do
        result = ::posix_fallocate(m_descriptor.get(), static_cast<off_t>(current),
                                   static_cast<off_t>(size - current));
    while (result == EINTR);
    if (result != 0) {
        // A failed reservation may have grown the file part of the way.
        while (::ftruncate(m_descriptor.get(), static_cast<off_t>(current)) < 0 && errno == EINTR) {
        }
        failWith(CChunkFileError::kExtendFailed, result);
    }
}

void CPosixFileStream::sync()
{
    // fdatasync also writes the metadata needed to read the data back, such as a changed size, but
    // may leave out the timestamps.
    int result;
    do
        result = ::fdatasync(m_descriptor.get());
    while (result < 0 && errno == EINTR);
    if (result < 0)
        failWith(CChunkFileError::kWriteFailed, errno);
}

int openFileForReading(const char* path)
{
    // Read locks are compatible with each other, so several readers can hold the file while a
    // writer is refused.
    return openLocked(path, O_RDONLY, F_RDLCK);
}

int openFileForReading(const char16_t* path)
{
    std::string utf8;
    if (!appendUtf8(utf8, path)) {
        // No system call has failed here, so errno is set to keep the promise made to the caller.
        errno = EINVAL;
        return -1;
    }
    return openFileForReading(utf8.c_str());
}

int openFileForUpdate(const char* path)
{
    // A write lock needs a descriptor open for writing and conflicts with read locks as well as
    // other write locks.
    return openLocked(path, O_RDWR, F_WRLCK);
}

TRef<IStream> openFileStreamForReading(const char* path)
{
    return openFileStream(path, O_RDONLY, F_RDLCK);
}

TRef<IStream> openFileStreamForUpdate(const char* path)
{
    return openFileStream(path, O_RDWR, F_WRLCK);
}

} // namespace chf
