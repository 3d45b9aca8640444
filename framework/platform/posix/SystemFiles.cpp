#include "framework/platform/posix/SystemFiles.h"

#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PathConversion.h"
#include "framework/platform/posix/Placeholders.h"
#include "framework/platform/posix/PosixError.h"
#include "framework/platform/posix/UniqueDescriptor.h"
#include "framework/platform/CFileReplacement.h"
#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/CaughtException.h"
#include "framework/platform/NativePath.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/CMersenneTwisterRandomNumberGenerator.h"
#include "framework/core/Localize.h"

#include <gio/gio.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tovu::posix {

namespace {

constexpr int kUniqueNameAttempts = 10000;

/// A file error whose description is complete as given: CFileError would search it for
/// "%URI%" once more, and a file name may hold that text.
class CFileOperationError final : public CFileError
{
public:
    explicit CFileOperationError(const String& description) : CFileError(nullptr)
    {
        setTexts(description, getTitle());
    }
    TOVU_EXCEPTION_CLONE(CFileOperationError)
};

[[noreturn]] void raiseUniqueFileError(int code)
{
    raisePosixError(code,
                    localize(latin1Literal("tovu.CSystem.CreateUniqueFileFailed"),
                             latin1Literal("Error creating unique file name."))
                        + " %ERRORDESC%");
}

/// `path` in the system's bytes: taken as it is, so that errno is read before anything that
/// could change it.
[[noreturn]] void raiseDeleteFileError(const std::string& path, int code)
{
    throw CPosixError(
        code,
        fillPlaceholders(localize(latin1Literal("tovu.CSystem.DeleteFileFailed"),
                                  latin1Literal("Error deleting the file '%FILE%' (%MSG%).")),
                         {{"%FILE%", fromPathBytes(path)}, {"%MSG%", getSystemErrorText(code)}}));
}

/// As raiseDeleteFileError.
[[noreturn]] void raiseDeleteFolderError(const std::string& path, int code)
{
    throw CPosixError(
        code,
        fillPlaceholders(localize(latin1Literal("tovu.CSystem.DeleteFolderFailed"),
                                  latin1Literal("Error deleting the folder '%FOLDER%' (%MSG%).")),
                         {{"%FOLDER%", fromPathBytes(path)}, {"%MSG%", getSystemErrorText(code)}}));
}

[[noreturn]] void raiseTransferError(const char* key, const char* defaultText, const IURI* source,
                                     const IURI* destination)
{
    throw CFileOperationError(fillPlaceholders(
        localize(latin1Literal(key), latin1Literal(defaultText)),
        {{"%SRC%", getDisplayPath(source)}, {"%DEST%", getDisplayPath(destination)}}));
}

/// The native path of a local file URI for the existence tests and deletions, which answer "not
/// there" for a URI that names no local file. False for such a URI.
bool getLocalPath(const IURI* uri, std::string& path)
{
    if (!isLocalFileURI(uri) || hasRefusedPath(uri))
        return false;
    const String native = uriToPath(uri, false);
    if (native.isEmpty())
        return false;
    path = toPathBytes(native);
    return true;
}

/// The native path of a URI that an operation needs. Throws CInvalidArgError for a URI
/// without a path.
std::string requirePath(const IURI* uri)
{
    const String native = uriToPath(uri, false);
    if (native.isNull())
        throw CInvalidArgError(String(), String());
    return toPathBytes(native);
}

/// Without the slashes at its end, so that the last name is the item itself and not what a
/// link there points to; the root stays "/".
std::string trimmedOfTrailingSlashes(const std::string& path)
{
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    return path.substr(0, end);
}

std::string folderPrefixOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string randomHex()
{
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X",
                  CMersenneTwisterRandomNumberGenerator::getInstance()->nextUInt32());
    return digits;
}

/// 0 or the error. Never replaces an existing destination.
int renameNoReplace(const std::string& source, const std::string& destination)
{
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return error;
    // A file system that cannot refuse in one step: look first, then rename.
    struct stat existing
    {};
    if (::lstat(destination.c_str(), &existing) == 0)
        return EEXIST;
    return ::rename(source.c_str(), destination.c_str()) == 0 ? 0 : errno;
}

/// Copies the file `source` to `destination` through a file replacement, which keeps the
/// destination whole until the copy is complete; 0 or the error.
int copyToPath(const std::string& source, const std::string& destination, bool overwrite)
{
    UniqueDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!in.isOpen())
        return errno;
    struct stat status
    {};
    if (::fstat(in.get(), &status) != 0)
        return errno;
    if (!S_ISREG(status.st_mode))
        return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    struct stat existing
    {};
    if (!overwrite && ::lstat(destination.c_str(), &existing) == 0)
        return EEXIST;
    try {
        CFileReplacement replacement(
            pathToURI(fromPathBytes(destination)).get(),
            fromPathBytes("." + nameOf(destination).substr(0, 200) + ".copy-"), String());
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
            if (got == 0)
                break;
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            replacement.write(buffer.data(), static_cast<size_t>(got));
        }
        // The copy takes the source's permissions and times.
        replacement.setPermissions(status.st_mode & 0777);
        const timespec times[2] = {status.st_atim, status.st_mtim};
        const std::string temporary =
            toPathBytes(uriToPath(replacement.getTemporary().get(), false));
        if (::utimensat(AT_FDCWD, temporary.c_str(), times, 0) != 0)
            return errno;
        replacement.commit(overwrite);
    } catch (const CException&) {
        return EIO;
    }
    return 0;
}

bool deleteFileAtPath(const std::string& path)
{
    if (::unlink(path.c_str()) == 0)
        return true;
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR)
        return false;
    raiseDeleteFileError(path, error);
}

bool deleteEmptyFolderAtPath(const std::string& path)
{
    if (::rmdir(path.c_str()) == 0)
        return true;
    const int error = errno;
    if (error == ENOENT)
        return false;
    struct stat status
    {};
    if (error == ENOTDIR && ::lstat(trimmedOfTrailingSlashes(path).c_str(), &status) != 0)
        return false; // a file on the way: the folder is not there
    raiseDeleteFolderError(path, error);
}

/// Deletes everything inside the open folder `fd` (taken over), links without following
/// them.
void emptyFolder(UniqueDescriptor fd, const std::string& path)
{
    DIR* folder = ::fdopendir(fd.get());
    if (!folder) {
        const int error = errno;
        raiseDeleteFolderError(path, error);
    }
    fd.release(); // the folder stream closes it now
    struct Closer
    {
        DIR* folder;
        ~Closer() { ::closedir(folder); }
    } closer{folder};

    // Names are read first: removing entries while reading may make a reader skip others.
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    if (errno != 0)
        raiseDeleteFolderError(path, errno);

    const int folderFd = ::dirfd(folder);
    for (const std::string& name : names) {
        const std::string childPath = path + "/" + name;
        struct stat status
        {};
        if (::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            raiseDeleteFileError(childPath, errno);
        }
        if (S_ISDIR(status.st_mode)) {
            // O_NOFOLLOW: a folder swapped for a link meanwhile is refused, never entered.
            UniqueDescriptor child(
                ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!child.isOpen()) {
                if (errno == ENOENT)
                    continue;
                raiseDeleteFolderError(childPath, errno);
            }
            emptyFolder(std::move(child), childPath);
            if (::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
                raiseDeleteFolderError(childPath, errno);
        } else if (::unlinkat(folderFd, name.c_str(), 0) != 0 && errno != ENOENT) {
            raiseDeleteFileError(childPath, errno);
        }
    }
}

bool deleteFolderTreeAtPath(const std::string& givenPath)
{
    const std::string path = trimmedOfTrailingSlashes(givenPath);
    UniqueDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isOpen()) {
        const int error = errno;
        if (error == ENOENT)
            return false;
        struct stat status
        {};
        if (error == ELOOP || error == ENOTDIR) {
            if (::lstat(path.c_str(), &status) != 0)
                return false;
            if (S_ISLNK(status.st_mode))
                return deleteFileAtPath(path); // the link goes, what it points to stays
        }
        raiseDeleteFolderError(givenPath, error);
    }
    emptyFolder(std::move(fd), path);
    return deleteEmptyFolderAtPath(path);
}

/// Removes what a replacing move set aside. The move has succeeded by then, so a failure
/// here is logged rather than reported as a failed move.
void removeSetAside(const std::string& path)
{
    try {
        struct stat status
        {};
        if (::lstat(path.c_str(), &status) != 0)
            return;
        if (S_ISDIR(status.st_mode))
            deleteFolderTreeAtPath(path);
        else
            deleteFileAtPath(path);
    } catch (...) {
        logCaughtException(latin1Literal("removing the replaced folder"));
    }
}

/// Moves `source` to `destination` in place of the item there; 0 or the error. The old item
/// is renamed aside first and renamed back when the move fails.
int replaceByMove(const std::string& source, const std::string& destination)
{
    const std::string target = trimmedOfTrailingSlashes(destination);
    std::string aside;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        aside =
            folderPrefixOf(target) + "." + nameOf(target).substr(0, 200) + ".old-" + randomHex();
        error = renameNoReplace(target, aside);
    }
    if (error)
        return error;
    error = renameNoReplace(source, destination);
    if (error) {
        renameNoReplace(aside, target);
        return error;
    }
    removeSetAside(aside);
    return 0;
}

/// Moves a file to another file system: copy, then remove the source; 0 or the error.
int moveAcrossFileSystems(const std::string& source, const std::string& destination, bool overwrite)
{
    struct stat status
    {};
    if (::lstat(source.c_str(), &status) != 0)
        return errno;
    if (!S_ISREG(status.st_mode))
        return EXDEV;
    if (const int error = copyToPath(source, destination, overwrite))
        return error;
    return ::unlink(source.c_str()) == 0 ? 0 : errno;
}

/// Makes "<prefix><8 hex digits><suffix>" in `folder`: a file (0600) open for reading and
/// appending as `*fd`, or without `fd` a folder (0700).
P<IURI> createUnique(const IURI* folder, const String& prefix, const String& suffix, int* fd)
{
    const bool asFolder = !fd;
    int error = EEXIST;
    for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
        String name = prefix + latin1String(randomHex().c_str()) + suffix;
        if (asFolder)
            name += "/";
        P<IURI> uri = CURI::createFromPath(name);
        uri->resolve(folder);
        const std::string path = toPathBytes(uriToPath(uri.get(), false));
        if (asFolder) {
            if (::mkdir(path.c_str(), 0700) == 0)
                return uri;
        } else {
            *fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                         0600);
            if (*fd >= 0) {
                // Exactly 0600, whatever the umask left, where the file system keeps modes.
                ::fchmod(*fd, 0600);
                return uri;
            }
        }
        error = errno;
        if (error != EEXIST && error != EINTR)
            break;
    }
    if (!asFolder)
        raiseUniqueFileError(error);
    raisePosixError(error,
                    localize(latin1Literal("tovu.CSystem.CreateUniqueFolderFailed"),
                             latin1Literal("Error creating unique folder name."))
                        + " %ERRORDESC%");
}

/// Whether anything (a file, folder or link) is at the path.
bool itemExists(const std::string& path)
{
    struct stat status
    {};
    return ::lstat(trimmedOfTrailingSlashes(path).c_str(), &status) == 0;
}

bool recycle(const IURI* uri, const char* key, const char* defaultText, const char* placeholder)
{
    std::string path;
    if (!getLocalPath(uri, path))
        return false;
    GFile* file = g_file_new_for_path(trimmedOfTrailingSlashes(path).c_str());
    GError* failure = nullptr;
    const bool trashed = g_file_trash(file, nullptr, &failure);
    g_object_unref(file);
    if (trashed)
        return true;
    const String message = failure ? utf8String(failure->message) : latin1Literal("unknown error");
    g_clear_error(&failure);
    if (!itemExists(path))
        return false;
    throw CError(fillPlaceholders(localize(latin1Literal(key), latin1Literal(defaultText)),
                                  {{placeholder, getNativePath(uri, true)}, {"%MSG%", message}}));
}

} // namespace

P<IURI> getTempFolder()
{
    const char* configured = std::getenv("TMPDIR");
    std::string path = configured && configured[0] == '/' ? configured : "/tmp";
    if (path.back() != '/')
        path += '/';
    return pathToURI(fromPathBytes(path));
}

P<IURI> createUniqueFile(const IURI* folder, const String& prefix, const String& suffix)
{
    int fd = -1;
    P<IURI> uri = createUnique(folder, prefix, suffix, &fd);
    ::close(fd);
    return uri;
}

int openUniqueFile(const IURI* folder, const String& prefix, const String& suffix, P<IURI>& uri)
{
    int fd = -1;
    uri = createUnique(folder, prefix, suffix, &fd);
    return fd;
}

P<IURI> createUniqueFolder(const IURI* folder, const String& prefix, const String& suffix)
{
    return createUnique(folder, prefix, suffix, nullptr);
}

int openUnnamedFile(const IURI* folder)
{
    const std::string path = toPathBytes(uriToPath(folder, false));
    const int fd = ::open(path.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600); // exactly 0600, whatever the umask left
        return fd;
    }
    const int error = errno;
    // File systems without unnamed files, and kernels that take the flag for O_DIRECTORY.
    if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL)
        return -1;
    raiseUniqueFileError(error);
}

P<IURI> nameUnnamedFile(int fd, const IURI* folder, const String& prefix, const String& suffix)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    int error = EEXIST;
    for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
        P<IURI> uri = CURI::createFromPath(prefix + latin1String(randomHex().c_str()) + suffix);
        uri->resolve(folder);
        const std::string path = toPathBytes(uriToPath(uri.get(), false));
        // Through the process's own view of the descriptor; without /proc, by the descriptor
        // itself, which only a privileged process may name.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0
            || (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0))
            return uri;
        error = errno;
        if (error != EEXIST && error != EINTR)
            break;
    }
    raiseUniqueFileError(error);
}

bool fileExists(const IURI* uri)
{
    std::string path;
    struct stat status
    {};
    return getLocalPath(uri, path) && ::stat(path.c_str(), &status) == 0
        && !S_ISDIR(status.st_mode);
}

bool folderExists(const IURI* uri)
{
    std::string path;
    struct stat status
    {};
    return getLocalPath(uri, path) && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

uint64_t getFileSize(const IURI* uri)
{
    std::string path;
    struct stat status
    {};
    if (!getLocalPath(uri, path) || ::stat(path.c_str(), &status) != 0)
        throw CFileNotFoundError(uri);
    return S_ISDIR(status.st_mode) ? 0 : static_cast<uint64_t>(status.st_size);
}

void moveFile(const IURI* source, const IURI* destination, bool overwrite)
{
    const std::string from = requirePath(source);
    const std::string to = requirePath(destination);
    int error = 0;
    if (overwrite)
        error = ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    else
        error = renameNoReplace(from, to);
    if (error == EXDEV)
        error = moveAcrossFileSystems(from, to, overwrite);
    if (error)
        raiseTransferError("tovu.CSystem.MoveFileFailed", "Error moving file '%SRC%' to '%DEST%'.",
                           source, destination);
}

void moveFolder(const IURI* source, const IURI* destination, bool overwrite)
{
    const std::string from = trimmedOfTrailingSlashes(requirePath(source));
    const std::string to = trimmedOfTrailingSlashes(requirePath(destination));
    int error = renameNoReplace(from, to);
    if (overwrite && (error == EEXIST || error == ENOTEMPTY))
        error = replaceByMove(from, to);
    if (error)
        raiseTransferError("tovu.CSystem.MoveFolderFailed",
                           "Error moving folder '%SRC%' to '%DEST%'.", source, destination);
}

void copyFile(const IURI* source, const IURI* destination, bool overwrite)
{
    const std::string from = requirePath(source);
    const std::string to = requirePath(destination);
    if (copyToPath(from, to, overwrite))
        raiseTransferError("tovu.CSystem.CopyFileFailed", "Error copying file '%SRC%' to '%DEST%'.",
                           source, destination);
}

bool deleteFile(const IURI* uri)
{
    std::string path;
    return getLocalPath(uri, path) && deleteFileAtPath(path);
}

bool deleteEmptyFolder(const IURI* uri)
{
    std::string path;
    return getLocalPath(uri, path) && deleteEmptyFolderAtPath(path);
}

bool deleteFolderTree(const IURI* uri)
{
    std::string path;
    return getLocalPath(uri, path) && deleteFolderTreeAtPath(path);
}

bool recycleFile(const IURI* uri)
{
    return recycle(uri, "tovu.CSystem.DeleteFileFailed",
                   "Error deleting the file '%FILE%' (%MSG%).", "%FILE%");
}

bool recycleFolder(const IURI* uri)
{
    return recycle(uri, "tovu.CSystem.DeleteFolderFailed",
                   "Error deleting the folder '%FOLDER%' (%MSG%).", "%FOLDER%");
}

void createFolder(const IURI* uri, bool failIfExists)
{
    const String native = uriToPath(uri, false);
    if (native.isEmpty())
        throw CInvalidArgError(String(), String());
    const std::string path = trimmedOfTrailingSlashes(toPathBytes(native));
    // Every ancestor first; only the folder's own result counts.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0777);
    if (::mkdir(path.c_str(), 0777) == 0)
        return;
    const int error = errno;
    struct stat status
    {};
    if (error == EEXIST && !failIfExists && ::stat(path.c_str(), &status) == 0
        && S_ISDIR(status.st_mode))
        return;
    throw CPosixError(
        error,
        fillPlaceholders(localize(latin1Literal("tovu.CSystem.CreateFolderFailed"),
                                  latin1Literal("Error creating the folder '%DIR%' (%MSG%).")),
                         {{"%DIR%", getDisplayPath(uri)}, {"%MSG%", getSystemErrorText(error)}}));
}

} // namespace tovu::posix
