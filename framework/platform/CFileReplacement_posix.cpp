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
#include <ctime>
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

[[noreturn]] void raiseFileError(const char* key, const char* defaultText, const IURI* uri,
                                 int code)
{
    // Whichever step meets it, a name the file system cannot hold is the user's to change.
    if (code == ENAMETOOLONG)
        throw CFileError(localize(latin1Literal("tovu.CFileReplacement.NameTooLong"),
                                  latin1Literal("The name '%URI%' is too long for the file "
                                                "system: choose a shorter one.")),
                         uri);
    throw CFileError(localize(latin1Literal(key), latin1Literal(defaultText))
                         .replaceAll(latin1Literal("%MSG%"), posix::getSystemErrorText(code)),
                     uri);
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

/// Removes the temporaries of replacements that died before their commit: regular files of
/// this user, named like ours, older than a minute and locked by nobody.
void removeStaleTemporaries(const std::string& folderPath, const std::string& prefix,
                            const std::string& suffix)
{
    constexpr time_t kStaleSeconds = 60;
    DIR* folder = ::opendir(folderPath.c_str());
    if (!folder)
        return;
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(folder)) {
        if (isTemporaryName(entry->d_name, prefix, suffix))
            candidates.emplace_back(entry->d_name);
    }
    const time_t now = ::time(nullptr);
    for (const std::string& name : candidates) {
        const int fd =
            ::openat(::dirfd(folder), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status
        {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid()
            && now - status.st_mtime > kStaleSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(folder), name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(folder);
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
    removeStaleTemporaries(replacementFolderOf(path), posix::toPathBytes(prefix),
                           posix::toPathBytes(suffix));
    try {
        if (kind == Temporary::kUnnamedWherePossible)
            m_fd = posix::openUnnamedFile(m_target->getFolderURI().get());
        if (m_fd < 0)
            m_temporary = posix::createUniqueFile(m_target->getFolderURI().get(), prefix, suffix);
    } catch (const posix::CPosixError& error) {
        // Named for the file that is saved: its folder refuses the temporary file.
        raiseFileError("tovu.CFileReplacement.TemporaryFailed",
                       "Cannot write '%URI%': no temporary file can be made in its folder (%MSG%).",
                       m_target.get(), error.getErrorCode());
    } catch (const CFileNotFoundError&) {
        raiseFileError("tovu.CFileReplacement.TemporaryFailed",
                       "Cannot write '%URI%': no temporary file can be made in its folder (%MSG%).",
                       m_target.get(), ENOENT);
    }
    if (m_fd >= 0) {
        // Named at the commit: until then the lock is for that moment only.
        ::flock(m_fd, LOCK_EX | LOCK_NB);
        return;
    }
    const std::string temporary = pathOf(m_temporary.get());
    m_fd = ::open(temporary.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd < 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        raiseFileError("tovu.CFileReplacement.WriteFailed", "Cannot write to '%URI%' (%MSG%).",
                       m_temporary.get(), error);
    }
    // Tells other replacements in this folder that the temporary is still being written.
    ::flock(m_fd, LOCK_EX | LOCK_NB);
}

CFileReplacement::~CFileReplacement()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_committed || !m_temporary)
        return;
    try {
        posix::deleteFile(m_temporary.get());
    } catch (...) {
        // A temporary file that cannot be removed is left behind; the target is unharmed.
    }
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
    if (permissions >= 0 && ::fchmod(m_fd, static_cast<mode_t>(permissions)) != 0)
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
