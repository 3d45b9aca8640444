#include "framework/platform/posix/RegistryFile.h"

#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/Placeholders.h"
#include "framework/platform/posix/PosixError.h"
#include "framework/platform/posix/RegistryFileFormat.h"
#include "framework/platform/posix/UniqueDescriptor.h"

#include "framework/core/CException.h"
#include "framework/core/Localize.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovu::posix {

namespace {

String text(const char* literal)
{
    return latin1Literal(literal);
}

[[noreturn]] void raiseFileError(const char* key, const char* defaultText, const std::string& path, int code)
{
    const String description = fillPlaceholders(
        localize(text(key), text(defaultText)),
        {{"%FILE%", fromPathBytes(path)}, {"%ERRORDESC%", getSystemErrorText(code)}});
    throw CPosixError(code, description);
}

[[noreturn]] void raiseReadError(const std::string& path, int code)
{
    raiseFileError("tovu.posix.RegistryFile.ReadFailed", "Error reading the registry file '%FILE%' (%ERRORDESC%).",
                   path, code);
}

[[noreturn]] void raiseWriteError(const std::string& path, int code)
{
    raiseFileError("tovu.posix.RegistryFile.WriteFailed", "Error writing the registry file '%FILE%' (%ERRORDESC%).",
                   path, code);
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

/// Makes `folder` and its missing parents with mode 0700.
void makeFolders(const std::string& folder, const std::string& filePath)
{
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = end == std::string::npos ? folder : folder.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            raiseWriteError(filePath, errno);
        if (end == std::string::npos)
            break;
    }
}

void writeAll(int fd, const std::string& bytes, const std::string& path)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            raiseWriteError(path, errno);
        }
        done += size_t(written);
    }
}

} // namespace

RegistryFile::RegistryFile(std::string path) : m_path(std::move(path)) {}

RegistryKey RegistryFile::load() const
{
    UniqueDescriptor file(::open(m_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        // A missing folder (or a file in its place) holds no registry either.
        if (errno == ENOENT || errno == ENOTDIR)
            return RegistryKey();
        raiseReadError(m_path, errno);
    }
    // One byte past the limit is enough to tell that the file is too large.
    std::string bytes;
    struct stat status{};
    if (::fstat(file.get(), &status) == 0 && status.st_size > 0)
        bytes.reserve(std::min<size_t>(size_t(status.st_size), kMaxRegistryFileSize + 1));
    char buffer[64 * 1024];
    while (bytes.size() <= kMaxRegistryFileSize) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            raiseReadError(m_path, errno);
        }
        if (count == 0)
            break;
        bytes.append(buffer, size_t(count));
    }
    return readRegistryFile(bytes, fromPathBytes(m_path));
}

void RegistryFile::update(const std::function<bool(RegistryKey&)>& change) const
{
    makeFolders(folderOf(m_path), m_path);
    const std::string lockPath = m_path + ".lock";
    UniqueDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.get() < 0)
        raiseWriteError(m_path, errno);
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            raiseWriteError(m_path, errno);
    }
    RegistryKey root = load();
    if (!change(root))
        return;
    save(writeRegistryFile(root));
}

void RegistryFile::save(const std::string& bytes) const
{
    std::string temporaryPath = m_path + ".XXXXXX";
    UniqueDescriptor file(::mkostemp(temporaryPath.data(), O_CLOEXEC));
    if (file.get() < 0)
        raiseWriteError(m_path, errno);
    bool renamed = false;
    try {
        struct stat old{};
        if (::stat(m_path.c_str(), &old) == 0 && ::fchmod(file.get(), old.st_mode & 0777) != 0)
            raiseWriteError(m_path, errno);
        writeAll(file.get(), bytes, m_path);
        if (::fsync(file.get()) != 0)
            raiseWriteError(m_path, errno);
        if (const int code = file.close())
            raiseWriteError(m_path, code);
        if (::rename(temporaryPath.c_str(), m_path.c_str()) != 0)
            raiseWriteError(m_path, errno);
        renamed = true;
    } catch (...) {
        if (!renamed)
            ::unlink(temporaryPath.c_str());
        throw;
    }
    // The rename itself is made durable by syncing the folder; a file system that cannot
    // sync folders has still replaced the file.
    UniqueDescriptor folder(::open(folderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
}

} // namespace tovu::posix
