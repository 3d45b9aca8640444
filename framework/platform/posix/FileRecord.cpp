/*
 * Reads the attributes and times of a file or folder into a record and changes its write
 * permission. readFileRecord hands back the errno value for its caller to judge, while the two
 * setters raise. Hidden is taken from a leading dot in the name and read-only from the absence of
 * all write bits, so neither is stored as a flag of its own.
 */
#include "framework/platform/posix/FileRecord.h"

#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PosixError.h"
#include "framework/platform/posix/SystemCalendar.h"

#include "framework/platform/NativePath.h"

#include "framework/core/Localize.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovu::posix {

namespace {

constexpr mode_t kWritePermissions = S_IWUSR | S_IWGRP | S_IWOTH;

int64_t toTime(const statx_timestamp& stamp)
{
    timespec value{};
    value.tv_sec = stamp.tv_sec;
    value.tv_nsec = stamp.tv_nsec;
    return timespecToTime(value);
}

std::string requireRecordPath(const IURI* uri)
{
    const std::string path = toPathBytes(getNativePath(uri, false));
    if (path.empty())
        raisePosixError(ENOENT);
    return path;
}

/// A missing item raises CFileNotFoundError without a URI, as the attribute setters always
/// have; other failures name the item.
[[noreturn]] void raiseChangeError(int code, const char* key, const char* defaultText,
                                   const IURI* uri)
{
    if (code == ENOENT || code == ENOTDIR)
        raisePosixError(code);
    raisePosixError(code, localize(latin1Literal(key), latin1Literal(defaultText)), uri);
}

[[noreturn]] void raiseAttributesError(int code, const IURI* uri)
{
    raiseChangeError(code, "tovu.posix.FileRecord.SetAttributesFailed",
                     "Error changing the attributes of '%FILE%' (%ERRORDESC%).", uri);
}

bool isHiddenName(const std::string& name)
{
    return !name.empty() && name[0] == '.';
}

std::string lastSegment(std::string path)
{
    // Without this, ".config/" would yield an empty segment and not count as hidden. A lone "/" is
    // kept and yields an empty name, which is not hidden.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int readFileRecord(int folder, const std::string& path, const String& name, FileRecord& record)
{
    const unsigned mask =
        STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME;
    struct statx status
    {};
    if (::statx(folder, path.c_str(), AT_STATX_SYNC_AS_STAT, mask, &status) != 0) {
        const int error = errno;
        // ENOENT can also mean a link whose target is gone; the second call then describes the
        // link itself. The error is saved first because that call may overwrite errno.
        if (error != ENOENT
            || ::statx(folder, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, mask,
                       &status)
                != 0)
            return error;
    }
    record.name = name;
    record.folder = S_ISDIR(status.stx_mode);
    record.hidden = !name.isEmpty() && name.startsWith(".");
    record.readOnly = (status.stx_mode & kWritePermissions) == 0;
    record.size = record.folder ? 0 : static_cast<int64_t>(status.stx_size);
    record.lastAccessTime = (status.stx_mask & STATX_ATIME) ? toTime(status.stx_atime) : -1;
    record.lastWriteTime = (status.stx_mask & STATX_MTIME) ? toTime(status.stx_mtime) : -1;
    record.creationTime = (status.stx_mask & STATX_BTIME) ? toTime(status.stx_btime) : -1;
    return 0;
}

int setFileAttributes(const IURI* uri, int flags)
{
    const std::string path = requireRecordPath(uri);
    struct stat status
    {};
    if (::stat(path.c_str(), &status) != 0)
        raiseAttributesError(errno, uri);
    mode_t mode = status.st_mode & 07777;
    // Read-only clears all three write bits, 0664 to 0444, but lifting it gives back only the
    // owner's, 0444 to 0644. A file that still has a write bit, such as 0464, stays as it is.
    if (flags & 2)
        mode &= ~kWritePermissions;
    else if ((mode & kWritePermissions) == 0)
        mode |= S_IWUSR;
    if (mode != (status.st_mode & 07777) && ::chmod(path.c_str(), mode) != 0)
        raiseAttributesError(errno, uri);
    // Bit 1 comes from the name alone, whatever flags asked for: ".profile" with mode 0444 gives
    // 3.
    return (isHiddenName(lastSegment(path)) ? 1 : 0) | ((mode & kWritePermissions) == 0 ? 2 : 0);
}

void setFileCreationTime(const IURI* uri, int64_t)
{
    const std::string path = requireRecordPath(uri);
    struct stat status
    {};
    // The call raises either way; stat only tells a missing item from an existing one, which gets
    // EOPNOTSUPP.
    const int code = ::stat(path.c_str(), &status) == 0 ? EOPNOTSUPP : errno;
    raiseChangeError(code, "tovu.posix.FileRecord.SetCreationTimeFailed",
                     "Error setting the creation time of '%FILE%' (%ERRORDESC%).", uri);
}

} // namespace tovu::posix
