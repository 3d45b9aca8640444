/*
 * Gives blocking stream access to one regular file and emulates share modes with advisory locks.
 * The constructor checks the URI, opens the file, checks its type, claims its share and only then
 * empties it if asked to; the descriptor moves into m_fd as the last step. From then on the
 * operations on the descriptor take m_lock and check that the stream is still open. Reads, writes
 * and seeks all work on the descriptor's own offset, so the stream stores no position.
 */
#include "framework/platform/posix/CDiskIOStream.h"

#include "framework/platform/CURIErrors.h"
#include "framework/platform/IStreamFactory.h"
#include "framework/platform/NativePath.h"
#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PosixError.h"
#include "framework/platform/posix/UniqueDescriptor.h"

#include "framework/core/CErrors.h"
#include "framework/core/Cast.h"
#include "framework/core/GlobalInit.h"
#include "framework/core/Localize.h"
#include "framework/core/LockGuard.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tovu::posix {

namespace {

// Share modes are kept as open-file-description locks on four bytes far beyond any real
// file size. Each open takes a shared lock on the bytes that describe it (the access it
// has, the sharing it denies) and then looks for locks of other opens on the bytes its own
// access or denial conflicts with. Registering before looking means two racing opens may
// both fail, but never both succeed. The locks go with the descriptor.
constexpr off_t kShareLockBase = std::numeric_limits<off_t>::max() - 8;
// An open that reads and denies writing locks kHasReadAccess and kDeniesWrite, then looks for
// foreign locks on kDeniesRead and kHasWriteAccess.
constexpr off_t kHasReadAccess = kShareLockBase;
constexpr off_t kHasWriteAccess = kShareLockBase + 1;
constexpr off_t kDeniesRead = kShareLockBase + 2;
constexpr off_t kDeniesWrite = kShareLockBase + 3;

struct flock lockRequest(short type, off_t offset)
{
    struct flock request;
    // Clears l_pid as well, which has to be 0 for open-file-description locks.
    std::memset(&request, 0, sizeof request);
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = offset;
    // One byte per request keeps the four facts independent of each other.
    request.l_len = 1;
    return request;
}

/// Errors that say the file system keeps no such locks (or this descriptor cannot take a
/// shared one): the open then goes ahead without that part of the emulation.
bool isLockingUnsupported(int code)
{
    // EBADF belongs here because a shared lock needs a descriptor open for reading, which the
    // write-only fallback in openDescriptor does not give.
    return code == EINVAL || code == ENOLCK || code == EOPNOTSUPP || code == EBADF
        || code == ENOSYS;
}

/// What a failed call was doing, for the text that names the file.
enum class Operation { kOpen, kAccess, kRead, kWrite };

/// Raises the error of a failed call on the stream's file, naming it by its path.
[[noreturn]] void raiseFileError(int code, Operation operation, const IURI* uri)
{
    // Indexed by the value of Operation, so the entries must keep the order of the enumerators.
    static const struct
    {
        const char* key;
        const char* text;
    } kTexts[] = {
        {"tovu.posix.CDiskIOStream.OpenFailed", "Error opening the file '%FILE%' (%ERRORDESC%)."},
        {"tovu.posix.CDiskIOStream.AccessFailed",
         "Error accessing the file '%FILE%' (%ERRORDESC%)."},
        {"tovu.posix.CDiskIOStream.ReadFailed", "Error reading the file '%FILE%' (%ERRORDESC%)."},
        {"tovu.posix.CDiskIOStream.WriteFailed", "Error writing the file '%FILE%' (%ERRORDESC%)."},
    };
    const auto& text = kTexts[static_cast<int>(operation)];
    raisePosixError(code, localize(latin1Literal(text.key), latin1Literal(text.text)), uri);
}

enum class ShareResult { kShared, kConflict };

/// Takes a shared lock on `offset`; a conflict means a foreign lock on the whole file.
ShareResult registerShare(int fd, off_t offset, const IURI* uri)
{
    // Shared locks of several opens can lie on the same byte, so registering does not collide with
    // other streams of this class. An exclusive lock over the whole file covers these bytes too
    // and is what causes a conflict.
    struct flock request = lockRequest(F_RDLCK, offset);
    while (fcntl(fd, F_OFD_SETLK, &request) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EACCES)
            return ShareResult::kConflict;
        if (isLockingUnsupported(errno))
            return ShareResult::kShared;
        raiseFileError(errno, Operation::kOpen, uri);
    }
    return ShareResult::kShared;
}

/// Whether another open file description holds a lock on `offset`.
ShareResult checkShare(int fd, off_t offset, const IURI* uri)
{
    // The request names a write lock because only that would collide with the shared locks of
    // other opens; a read lock would not notice them. F_OFD_GETLK merely asks and takes nothing,
    // and locks of this same open file description do not count.
    struct flock request = lockRequest(F_WRLCK, offset);
    while (fcntl(fd, F_OFD_GETLK, &request) != 0) {
        if (errno == EINTR)
            continue;
        if (isLockingUnsupported(errno))
            return ShareResult::kShared;
        raiseFileError(errno, Operation::kOpen, uri);
    }
    // The call sets l_type to F_UNLCK when nothing is in the way; otherwise it describes the lock
    // it found.
    return request.l_type == F_UNLCK ? ShareResult::kShared : ShareResult::kConflict;
}

ShareResult claimShare(int fd, int access, int shareMode, const IURI* uri)
{
    const bool reads = access & CDiskIOStream::kRead;
    const bool writes = access & CDiskIOStream::kWrite;
    // A missing share bit is a denial, so a share mode of 0 denies both reading and writing to
    // others.
    const bool deniesRead = !(shareMode & IStreamFactory::kShareRead);
    const bool deniesWrite = !(shareMode & IStreamFactory::kShareWrite);
    const struct
    {
        bool applies;
        off_t own;
        off_t conflicting;
    } claims[] = {
        {reads, kHasReadAccess, kDeniesRead},
        {writes, kHasWriteAccess, kDeniesWrite},
        {deniesRead, kDeniesRead, kHasReadAccess},
        {deniesWrite, kDeniesWrite, kHasWriteAccess},
    };
    // All claims must be registered before the first check; with both steps in one loop, two
    // racing opens could each look before the other has registered. On a conflict the locks
    // already taken stay until the caller closes the descriptor.
    for (const auto& claim : claims) {
        if (claim.applies && registerShare(fd, claim.own, uri) == ShareResult::kConflict)
            return ShareResult::kConflict;
    }
    // If one stream reads and denies writing, a later writer finds its lock on kDeniesWrite here
    // and is refused, even if that writer itself shares everything.
    for (const auto& claim : claims) {
        if (claim.applies && checkShare(fd, claim.conflicting, uri) == ShareResult::kConflict)
            return ShareResult::kConflict;
    }
    return ShareResult::kShared;
}

int openDescriptor(const std::string& path, int disposition, int access)
{
    // Non-blocking, so that a FIFO or a device in the file's place cannot hang the open.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    // O_TRUNC is left out even for kCreateAlways, since the share claim has not been made yet and
    // another open may be using the content.
    if (disposition != IStreamFactory::kOpenExisting)
        flags |= O_CREAT;
    for (;;) {
        // Writers read too when they may, so that they can take shared locks.
        int fd = ::open(path.c_str(),
                        flags | ((access & CDiskIOStream::kWrite) ? O_RDWR : O_RDONLY), 0666);
        // The write-only retry is for files the user may write but not read. It applies only when
        // reading was not requested, as the descriptor could not serve it.
        if (fd < 0 && errno == EACCES && access == CDiskIOStream::kWrite)
            fd = ::open(path.c_str(), flags | O_WRONLY, 0666);
        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

void checkCount(const IBase* stream, const void* buffer, int32_t count, const char* method)
{
    // A null buffer is accepted with a count of 0, where no byte is touched.
    if (count < 0)
        throw CInvalidArgError(stream, latin1Literal(method), latin1Literal("count"));
    if (!buffer && count > 0)
        throw CInvalidArgError(stream, latin1Literal(method), latin1Literal("buffer"));
}

} // namespace

P<CDiskIOStream::CMarker> CDiskIOStream::CMarker::create(int64_t position)
{
    return adopt(new CMarker(position));
}

// A marker is just a number, so there is nothing to give back.
void CDiskIOStream::CMarker::discard() {}

int64_t CDiskIOStream::CMarker::getPosition()
{
    return m_position;
}

P<CDiskIOStream> CDiskIOStream::create(const P<IURI>& uri, int shareMode, int disposition,
                                       int access)
{
    return adopt(new CDiskIOStream(uri, shareMode, disposition, access));
}

CDiskIOStream::CDiskIOStream(const P<IURI>& uri, int shareMode, int disposition, int access)
{
    // A null URI leaves m_uri null and is reported by the next check as a file that was not found.
    if (uri)
        m_uri = uri->clone();
    // A URI without a scheme is accepted as long as it has a path; any scheme other than "file" is
    // not.
    if (!m_uri || (m_uri->hasScheme() && !m_uri->isScheme(latin1Literal("file")))
        || !m_uri->hasPath())
        throw CFileNotFoundError(m_uri.get());
    if (disposition != IStreamFactory::kOpenExisting && disposition != IStreamFactory::kCreateAlways
        && disposition != IStreamFactory::kOpenAlways)
        throw CInvalidArgError(String(), String());

    const std::string nativePath = toPathBytes(getNativePath(m_uri.get(), false));
    // open() would stop at an embedded null character and so open a different file from the one
    // named.
    if (nativePath.empty() || nativePath.find('\0') != std::string::npos)
        throw CFileNotFoundError(m_uri.get());

    // The destructor does not run when a constructor throws, so this local owner closes the
    // descriptor, and thereby drops its locks, on every failure below.
    UniqueDescriptor fd(openDescriptor(nativePath, disposition, access));
    if (!fd.isOpen())
        raiseFileError(errno, Operation::kOpen, m_uri.get());
    struct stat status;
    if (fstat(fd.get(), &status) != 0)
        raiseFileError(errno, Operation::kOpen, m_uri.get());
    // Opening a directory read-only succeeds, so it has to be turned away explicitly.
    if (S_ISDIR(status.st_mode))
        raiseFileError(EISDIR, Operation::kOpen, m_uri.get());
    if (!S_ISREG(status.st_mode)) {
        const String text = localize(latin1Literal("tovu.posix.CDiskIOStream.NotAFile"),
                                     latin1Literal("'%FILE%' is not a regular file."));
        throw CError(text.replaceAll(latin1Literal("%FILE%"), getDisplayPath(m_uri.get())));
    }
    // Non-blocking mode was wanted only for the open itself; the other status flags are kept.
    const int mode = fcntl(fd.get(), F_GETFL);
    if (mode < 0 || fcntl(fd.get(), F_SETFL, mode & ~O_NONBLOCK) != 0)
        raiseFileError(errno, Operation::kOpen, m_uri.get());
    if (claimShare(fd.get(), access, shareMode, m_uri.get()) == ShareResult::kConflict) {
        String text = localize(
            latin1Literal("tovu.posix.CDiskIOStream.SharingViolation"),
            latin1Literal("The file '%FILE%' is in use and cannot be opened in this way."));
        throw CError(text.replaceAll(latin1Literal("%FILE%"), getDisplayPath(m_uri.get())));
    }
    // Cut only once the file is known to be ours to change.
    if (disposition == IStreamFactory::kCreateAlways && S_ISREG(status.st_mode)
        && status.st_size != 0) {
        while (ftruncate(fd.get(), 0) != 0) {
            if (errno != EINTR)
                raiseFileError(errno, Operation::kOpen, m_uri.get());
        }
    }
    // The mutex must let the thread that holds it lock it again: skip and isEndOfStream hold it
    // while they call methods that lock it themselves.
    createMutex(m_lock);
    m_access = access;
    m_fd = fd.release();
}

CDiskIOStream::~CDiskIOStream()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CDiskIOStream::checkOpen() const
{
    if (m_fd < 0)
        throw CStreamClosedError();
}

void CDiskIOStream::checkReadable() const
{
    // Comes first, so that a closed stream is reported as closed whatever access it had.
    checkOpen();
    // A writer's descriptor may be open for reading too (for its share locks).
    if (!(m_access & kRead))
        raiseFileError(EBADF, Operation::kRead, m_uri.get());
}

int64_t CDiskIOStream::seekTo(int64_t offset, int whence)
{
    LockGuard guard(m_lock);
    checkOpen();
    // An offset of 0 with SEEK_CUR only reports the position. Positions past the end are allowed,
    // while one before the start makes lseek fail and leaves the offset as it was.
    off_t position = lseek(m_fd, offset, whence);
    if (position < 0)
        raiseFileError(errno, Operation::kAccess, m_uri.get());
    return position;
}

int64_t CDiskIOStream::getPosition()
{
    return seekTo(0, SEEK_CUR);
}

int64_t CDiskIOStream::getSize()
{
    LockGuard guard(m_lock);
    checkOpen();
    struct stat status;
    if (fstat(m_fd, &status) != 0)
        raiseFileError(errno, Operation::kAccess, m_uri.get());
    return status.st_size;
}

bool CDiskIOStream::isClosed()
{
    return m_fd < 0;
}

void CDiskIOStream::close()
{
    LockGuard guard(m_lock);
    // Leaving -1 behind makes a second close and the destructor do nothing, so a descriptor number
    // that the system has since reused is not closed by mistake. The exchange is atomic because
    // isClosed reads m_fd without the lock.
    int fd = m_fd.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

P<IURI> CDiskIOStream::getURI()
{
    return m_uri;
}

void CDiskIOStream::readFully(void* buffer, int32_t count)
{
    // read returns less than count only at the end of the file. The bytes before the end have been
    // consumed by then, and the position is not restored.
    if (read(buffer, count) < count)
        throw CEndOfStreamError();
}

int32_t CDiskIOStream::read(void* buffer, int32_t count)
{
    checkCount(this, buffer, count, "read");
    LockGuard guard(m_lock);
    checkReadable();
    auto* bytes = static_cast<unsigned char*>(buffer);
    int32_t total = 0;
    // A single call may deliver fewer bytes than asked for, so the loop goes on until count is
    // reached or a result of 0 marks the end.
    while (total < count) {
        ssize_t got = ::read(m_fd, bytes + total, size_t(count - total));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            raiseFileError(errno, Operation::kRead, m_uri.get());
        }
        if (got == 0)
            break;
        total += int32_t(got);
    }
    return total;
}

int32_t CDiskIOStream::readSome(void* buffer, int32_t count)
{
    checkCount(this, buffer, count, "readSome");
    LockGuard guard(m_lock);
    checkReadable();
    // Returns after the first successful call, possibly with fewer bytes than requested; with a
    // count above 0, a result of 0 means the end of the file.
    for (;;) {
        ssize_t got = ::read(m_fd, buffer, size_t(count));
        if (got >= 0)
            return int32_t(got);
        if (errno != EINTR)
            raiseFileError(errno, Operation::kRead, m_uri.get());
    }
}

void CDiskIOStream::skipFully(int32_t count)
{
    if (count < 0)
        throw CInvalidArgError(this, latin1Literal("skipFully"), latin1Literal("count"));
    seekRelative(count);
}

int32_t CDiskIOStream::skip(int32_t count)
{
    if (count < 0)
        throw CInvalidArgError(this, latin1Literal("skip"), latin1Literal("count"));
    // Held over all three steps, so that no other user of this stream can move the offset between
    // measuring and seeking.
    LockGuard guard(m_lock);
    int64_t size = getSize();
    int64_t position = getPosition();
    int64_t amount = count;
    // At position 90 of 100 bytes, a count of 20 is cut to 10. At position 120 the amount becomes
    // -20: the stream moves back to the end and the negative value is returned.
    if (position + amount > size)
        amount = size - position;
    seekRelative(amount);
    // Only a position far beyond the end gives an amount below the int range.
    if (amount < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(amount);
}

int32_t CDiskIOStream::skipSome(int32_t count)
{
    return skip(count);
}

bool CDiskIOStream::isEndOfStream()
{
    LockGuard guard(m_lock);
    // The comparison is not for equality because a seek may have left the position beyond the end.
    return getPosition() >= getSize();
}

void CDiskIOStream::write(const void* buffer, int32_t count)
{
    checkCount(this, buffer, count, "write");
    LockGuard guard(m_lock);
    // No check of m_access is needed as for reading: without kWrite the descriptor was opened
    // O_RDONLY, and the system itself refuses the write.
    checkOpen();
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    int32_t total = 0;
    // If a later round fails, the bytes written before it stay in the file and the offset stays
    // behind them.
    while (total < count) {
        ssize_t written = ::write(m_fd, bytes + total, size_t(count - total));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            raiseFileError(errno, Operation::kWrite, m_uri.get());
        }
        // A regular file reports no progress only when it cannot take more.
        if (written == 0)
            raiseFileError(ENOSPC, Operation::kWrite, m_uri.get());
        total += int32_t(written);
    }
}

int32_t CDiskIOStream::writeSome(const void* buffer, int32_t count)
{
    checkCount(this, buffer, count, "writeSome");
    LockGuard guard(m_lock);
    checkOpen();
    // Only an interrupted call is repeated; a partial write is returned as it is, and the caller
    // has to send the rest.
    for (;;) {
        ssize_t written = ::write(m_fd, buffer, size_t(count));
        if (written >= 0)
            return int32_t(written);
        if (errno != EINTR)
            raiseFileError(errno, Operation::kWrite, m_uri.get());
    }
}

void CDiskIOStream::flush()
{
    // Held until the disk has answered, so other operations on this stream wait for the flush.
    LockGuard guard(m_lock);
    checkOpen();
    // Descriptors that cannot be synchronised (pipes, devices) hold nothing to flush.
    if (fsync(m_fd) != 0 && errno != EINVAL)
        raiseFileError(errno, Operation::kWrite, m_uri.get());
}

P<IStreamMarker> CDiskIOStream::createMarker()
{
    return CMarker::create(getPosition());
}

void CDiskIOStream::resetToMarker(IStreamMarker* marker)
{
    if (!marker)
        throw CInvalidArgError(this, latin1Literal("resetToMarker"), latin1Literal("marker"));
    // castOrThrow turns away markers of a foreign kind. A marker from CMarker holds only a
    // position and no link to its stream, so it is up to the caller to use it with the right one.
    seek(castOrThrow<IMarker>(marker)->getPosition());
}

void CDiskIOStream::seek(int64_t position)
{
    seekTo(position, SEEK_SET);
}

void CDiskIOStream::seekFromEnd(int64_t offset)
{
    // The offset is added to the file size, so -10 lands 10 bytes before the end.
    seekTo(offset, SEEK_END);
}

void CDiskIOStream::seekRelative(int64_t offset)
{
    seekTo(offset, SEEK_CUR);
}

} // namespace tovu::posix
