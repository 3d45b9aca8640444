#include "framework/platform/CFileReplacement.h"

#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PathConversion.h"
#include "framework/platform/posix/PosixError.h"
#include "framework/platform/posix/SystemFiles.h"
#include "framework/platform/CURIErrors.h"

#include "framework/core/Localize.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tovu {

namespace {

[[noreturn]] void raiseFileError(const char* key, const char* defaultText, const IURI* uri,
                                 int code)
{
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

} // namespace

CFileReplacement::CFileReplacement(const IURI* file, const String& prefix, const String& suffix)
{
    const std::string path = followLinks(pathOf(file), file);
    m_target = posix::pathToURI(posix::fromPathBytes(path));
    // A rename would replace a file that its owner protected from writing.
    if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT)
        raiseFileError("tovu.CFileReplacement.NotWritable", "Cannot write to '%URI%' (%MSG%).",
                       m_target.get(), errno);
    m_temporary = posix::createUniqueFile(m_target->getFolderURI().get(), prefix, suffix);
}

CFileReplacement::~CFileReplacement()
{
    if (m_committed || !m_temporary)
        return;
    try {
        posix::deleteFile(m_temporary.get());
    } catch (...) {
        // A temporary file that cannot be removed is left behind; the target is unharmed.
    }
}

void CFileReplacement::commit()
{
    const std::string target = pathOf(m_target.get());
    struct stat status
    {};
    if (::stat(target.c_str(), &status) == 0) {
        if (::chmod(pathOf(m_temporary.get()).c_str(), status.st_mode & 07777) != 0)
            raiseFileError("tovu.CFileReplacement.ModeFailed",
                           "Cannot set the permissions of '%URI%' (%MSG%).", m_temporary.get(),
                           errno);
    } else if (errno != ENOENT) {
        raiseFileError("tovu.CFileReplacement.StatFailed",
                       "Cannot read the state of '%URI%' (%MSG%).", m_target.get(), errno);
    }
    posix::moveFile(m_temporary.get(), m_target.get(), true);
    m_committed = true;

    // The rename is made durable by syncing the folder; a file system that cannot sync
    // folders has still replaced the file.
    const size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace tovu
