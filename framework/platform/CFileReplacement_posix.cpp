#include "framework/platform/CFileReplacement.h"

#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PathConversion.h"
#include "framework/platform/posix/PosixError.h"
#include "framework/platform/posix/SystemFiles.h"
#include "framework/platform/CURIErrors.h"

#include "framework/core/Localize.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tovu {

namespace {

/// New temporaries made before one is kept: each try loses only to another replacement's
/// removal of stale temporaries, which takes a moment.
constexpr int kLockAttempts = 100;

/// A name the file system cannot hold is the user's to change, whichever step meets it: too
/// long (ENAMETOOLONG) or refused otherwise.
[[noreturn]] void raiseNameError(int code, const IURI* uri)
{
    if (code == ENAMETOOLONG)
        throw CFileError(localize(latin1Literal("tovu.CFileReplacement.NameTooLong"),
                                  latin1Literal("The name '%URI%' is too long for the file "
                                                "system: choose a shorter one.")),
                         uri);
    throw CFileError(localize(latin1Literal("tovu.CFileReplacement.NameNotAllowed"),
                              latin1Literal("The name '%URI%' is not allowed on the file system "
                                            "of its folder: choose another one.")),
                     uri);
}

[[noreturn]] void raiseFileError(const char* key, const char* defaultText, const IURI* uri,
                                 int code)
{
    if (code == ENAMETOOLONG)
        raiseNameError(code, uri);
    throw CFileError(localize(latin1Literal(key), latin1Literal(defaultText))
                         .replaceAll(latin1Literal("%MSG%"), posix::getSystemErrorText(code)),
                     uri);
}

/// Whether a create of a name failed because the file system cannot hold that name, in a
/// folder where a file was just made under another: the kernel's vfat and exfat answer
/// EINVAL, FAT through FUSE EPERM, exFAT through FUSE ENOENT, others EILSEQ.
bool refusesName(int error, const std::string& folder)
{
    struct stat status
    {};
    if (error == 0)
        return false;
    if (error == ENOENT)
        return ::stat(folder.c_str(), &status) == 0;
    return error == EINVAL || error == EPERM || error == EILSEQ;
}

std::string pathOf(const IURI* uri)
{
    const String native = posix::uriToPath(uri, false);
    if (native.isEmpty())
        throw CFileError(localize(latin1Literal("tovu.CFileReplacement.NotLocal"),
                                  latin1Literal("'%URI%' is not a local file.")),
                         uri);
    return posix::toPathBytes(native);
}

/// The file a path leads to through its symbolic links; a missing file is its own target.
std::string followLinks(const std::string& path, const IURI* uri)
{
    struct stat status
    {};
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return path;
        raiseFileError("tovu.CFileReplacement.StatFailed",
                       "Cannot read the state of '%URI%' (%MSG%).", uri, errno);
    }
    if (!S_ISLNK(status.st_mode))
        return path;
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved)
        raiseFileError("tovu.CFileReplacement.LinkFailed",
                       "Cannot follow the link '%URI%' (%MSG%).", uri, errno);
    return resolved.get();
}

std::string replacementFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

/// "<prefix><8 hex digits><suffix>", as the temporary files are named.
bool isTemporaryName(const std::string& name, const std::string& prefix, const std::string& suffix)
{
    constexpr size_t kDigits = 8;
    if (name.size() != prefix.size() + kDigits + suffix.size()
        || name.compare(0, prefix.size(), prefix) != 0
        || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (size_t i = prefix.size(); i < prefix.size() + kDigits; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

/// Whether `fd` and `name` in the open folder `folder` are the same file.
bool isNamed(int fd, int folder, const char* name)
{
    struct stat open
    {};
    struct stat named
    {};
    return ::fstat(fd, &open) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

/// Removes the temporaries of replacements that died before their commit: regular files named
/// like ours that this process may write and that no open file holds locked. The lock is
/// taken before the removal, so that no replacement can begin to use the file meanwhile.
void removeStale(const std::string& folderPath, const std::string& prefix,
                 const std::string& suffix)
{
    DIR* folder = ::opendir(folderPath.c_str());
    if (!folder)
        return;
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(folder)) {
        if (isTemporaryName(entry->d_name, prefix, suffix))
            candidates.emplace_back(entry->d_name);
    }
    for (const std::string& name : candidates) {
        // Writable rather than owned: FAT and NTFS volumes show every file as their mounter's
        // or root's.
        const int fd = ::openat(::dirfd(folder), name.c_str(),
                                O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat status
        {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && isNamed(fd, ::dirfd(folder), name.c_str()))
            ::unlinkat(::dirfd(folder), name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(folder);
}

/// Locks the temporary file just made, `fd` named `path`, against the removal of stale ones.
/// False when another replacement's removal holds it or has removed it already: the caller
/// makes another. Where the file system has no locks, nobody removes it and it is kept.
bool lockNewTemporary(int fd, const std::string& path)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    return isNamed(fd, AT_FDCWD, path.c_str());
}

/// 0 when the folder's file system holds the name of `path`: the file exists, or a create of
/// it succeeds (the file is removed at once); else the create's error.
int tryName(const std::string& path)
{
    const int fd =
        ::open(path.c_str(),
               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        return errno == EEXIST ? 0 : errno;
    // Closed before its removal, which FUSE and NFS would otherwise keep under another name
    // until the close. Only the file made here goes: another save may have put its own in its
    // place meanwhile.
    struct stat made
    {};
    struct stat named
    {};
    const bool known = ::fstat(fd, &made) == 0;
    ::close(fd);
    if (known && ::lstat(path.c_str(), &named) == 0 && named.st_dev == made.st_dev
        && named.st_ino == made.st_ino)
        ::unlink(path.c_str());
    return 0;
}

/// Whether a mode change failed because the file system keeps no modes (FAT through FUSE:
/// ENOSYS; the kernel's vfat: EPERM for bits it cannot hold).
bool keepsNoModes(int error)
{
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
}

} // namespace

CFileReplacement::CFileReplacement(const IURI* file, const String& prefix, const String& suffix,
                                   Temporary kind)
    : m_prefix(prefix), m_suffix(suffix)
{
    const std::string path = followLinks(pathOf(file), file);
    m_target = posix::pathToURI(posix::fromPathBytes(path));
    // A rename would replace a file that its owner protected from writing.
    if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT)
        raiseFileError("tovu.CFileReplacement.NotWritable", "Cannot write to '%URI%' (%MSG%).",
                       m_target.get(), errno);
    const std::string folderPath = replacementFolderOf(path);
    removeStale(folderPath, posix::toPathBytes(prefix), posix::toPathBytes(suffix));
    const P<IURI> folder = m_target->getFolderURI();
    // Named for the file that is saved: its folder refuses the temporary file.
    const auto refuse = [this](int code) {
        raiseFileError("tovu.CFileReplacement.TemporaryFailed",
                       "Cannot write '%URI%': no temporary file can be made in its folder (%MSG%).",
                       m_target.get(), code);
    };
    try {
        if (kind == Temporary::kUnnamedWherePossible)
            m_fd = posix::openUnnamedFile(folder.get());
        if (m_fd >= 0) {
            // Named at the commit: until then the lock is for that moment only.
            ::flock(m_fd, LOCK_EX | LOCK_NB);
        }
        // The lock tells other replacements in this folder that the temporary is in use.
        for (int attempt = 0; attempt < kLockAttempts && m_fd < 0; ++attempt) {
            m_fd = posix::openUniqueFile(folder.get(), prefix, suffix, m_temporary);
            if (!lockNewTemporary(m_fd, pathOf(m_temporary.get()))) {
                ::close(m_fd);
                m_fd = -1;
                m_temporary = nullptr;
            }
        }
    } catch (const posix::CPosixError& error) {
        refuse(error.getErrorCode());
    } catch (const CFileNotFoundError&) {
        refuse(ENOENT);
    }
    if (m_fd < 0)
        refuse(EBUSY);
    // The folder took the temporary under the caller's name: a name of the target's that its
    // file system refuses is the name's fault, told before anything is written. Other
    // failures are left to the commit, which may still succeed (a quota of files).
    const int named = tryName(path);
    if (named != ENAMETOOLONG && !refusesName(named, folderPath))
        return;
    discardTemporary();
    raiseNameError(named, m_target.get());
}

void CFileReplacement::removeStaleTemporaries(const IURI* file, const String& prefix,
                                              const String& suffix)
{
    removeStale(replacementFolderOf(followLinks(pathOf(file), file)), posix::toPathBytes(prefix),
                posix::toPathBytes(suffix));
}

CFileReplacement::~CFileReplacement()
{
    discardTemporary();
}

void CFileReplacement::discardTemporary() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_committed || !m_temporary)
        return;
    try {
        posix::deleteFile(m_temporary.get());
    } catch (...) {
        // A temporary file that cannot be removed is left behind; the target is unharmed.
    }
    m_temporary = nullptr;
}

unsigned CFileReplacement::defaultPermissions()
{
    // The kernel tells the umask without changing it; setting it to read it back would race
    // with files that other threads (the toolkit's) create meanwhile.
    mode_t mask = 0;
    bool known = false;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (!known && std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            known = std::sscanf(line, "Umask: %o", &value) == 1;
            mask = static_cast<mode_t>(value);
        }
        std::fclose(status);
    }
    if (!known) {
        mask = ::umask(077);
        ::umask(mask);
    }
    return 0666 & ~static_cast<unsigned>(mask);
}

void CFileReplacement::write(const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(m_fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            raiseFileError("tovu.CFileReplacement.WriteFailed", "Cannot write to '%URI%' (%MSG%).",
                           m_target.get(), errno);
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
}

void CFileReplacement::commit(bool overwrite)
{
    // The content must be on the disc before the rename makes it the file.
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        raiseFileError("tovu.CFileReplacement.WriteFailed", "Cannot write to '%URI%' (%MSG%).",
                       m_target.get(), errno);
    const std::string target = pathOf(m_target.get());
    int permissions = m_permissions;
    struct stat status
    {};
    if (permissions < 0 && ::stat(target.c_str(), &status) == 0)
        permissions = static_cast<int>(status.st_mode & 07777);
    else if (permissions < 0 && errno != ENOENT)
        raiseFileError("tovu.CFileReplacement.StatFailed",
                       "Cannot read the state of '%URI%' (%MSG%).", m_target.get(), errno);
    else if (permissions < 0)
        permissions = m_newFilePermissions;
    // A file system that keeps no modes gives the file what it gives every file.
    if (permissions >= 0 && ::fchmod(m_fd, static_cast<mode_t>(permissions)) != 0
        && !keepsNoModes(errno))
        raiseFileError("tovu.CFileReplacement.ModeFailed",
                       "Cannot set the permissions of '%URI%' (%MSG%).",
                       m_temporary ? m_temporary.get() : m_target.get(), errno);
    if (!m_temporary) {
        // The whole content gets a name beside the target, for the rename: only a process
        // that dies between the two leaves it, whole, for a later replacement to remove.
        try {
            m_temporary =
                posix::nameUnnamedFile(m_fd, m_target->getFolderURI().get(), m_prefix, m_suffix);
        } catch (const posix::CPosixError& error) {
            raiseFileError("tovu.CFileReplacement.WriteFailed", "Cannot write to '%URI%' (%MSG%).",
                           m_target.get(), error.getErrorCode());
        }
    }
    posix::moveFile(m_temporary.get(), m_target.get(), overwrite);
    m_committed = true;

    // The rename is made durable by syncing the folder; a file system that cannot sync
    // folders has still replaced the file.
    const int fd = ::open(replacementFolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace tovu
