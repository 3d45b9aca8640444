#include "framework/platform/posix/RegistryFile.h"

#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PathConversion.h"
#include "framework/platform/posix/Placeholders.h"
#include "framework/platform/posix/PosixError.h"
#include "framework/platform/posix/RegistryFileFormat.h"
#include "framework/platform/posix/UniqueDescriptor.h"

#include "framework/platform/CFileReplacement.h"

#include "framework/core/CException.h"
#include "framework/core/Localize.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tovu::posix {

namespace {

[[noreturn]] void raiseFileError(const char* key, const char* defaultText, const std::string& path,
                                 int code)
{
    const String description = fillPlaceholders(
        localize(latin1Literal(key), latin1Literal(defaultText)),
        {{"%FILE%", fromPathBytes(path)}, {"%ERRORDESC%", getSystemErrorText(code)}});
    throw CPosixError(code, description);
}

[[noreturn]] void raiseReadError(const std::string& path, int code)
{
    raiseFileError("tovu.posix.RegistryFile.ReadFailed",
                   "Error reading the registry file '%FILE%' (%ERRORDESC%).", path, code);
}

[[noreturn]] void raiseWriteError(const std::string& path, int code)
{
    raiseFileError("tovu.posix.RegistryFile.WriteFailed",
                   "Error writing the registry file '%FILE%' (%ERRORDESC%).", path, code);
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

/// What tells one state of a file from another without reading it.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    explicit FileIdentity(const struct stat& status)
        : device(status.st_dev),
          inode(status.st_ino),
          size(status.st_size),
          modified(status.st_mtim),
          changed(status.st_ctim)
    {}

    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec
            && changed.tv_nsec == other.changed.tv_nsec;
    }
};

/// Parsed files by path, shared by every store of the process. The least recently used are
/// dropped beyond kMaxFiles files, and beyond the newest one when the files kept would
/// together be larger than one file may be, so that the memory held stays in proportion to
/// the largest file in use.
class ParsedFiles
{
public:
    static ParsedFiles& instance()
    {
        static ParsedFiles files;
        return files;
    }

    std::shared_ptr<const RegistryKey> find(const std::string& path, const FileIdentity& identity)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
            if (entry->path != path)
                continue;
            if (!(entry->identity == identity)) {
                m_entries.erase(entry);
                return nullptr;
            }
            m_entries.splice(m_entries.begin(), m_entries, entry);
            return entry->root;
        }
        return nullptr;
    }

    void keep(const std::string& path, const FileIdentity& identity,
              std::shared_ptr<const RegistryKey> root)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        forgetLocked(path);
        m_entries.push_front(Entry{path, identity, std::move(root)});
        size_t files = 0;
        uint64_t bytes = 0;
        for (auto entry = m_entries.begin(); entry != m_entries.end();) {
            bytes += uint64_t(entry->identity.size);
            if (++files > kMaxFiles || (files > 1 && bytes > kMaxRegistryFileSize))
                entry = m_entries.erase(entry);
            else
                ++entry;
        }
    }

    void forget(const std::string& path)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        forgetLocked(path);
    }

private:
    static constexpr size_t kMaxFiles = 8;

    struct Entry
    {
        std::string path;
        FileIdentity identity;
        std::shared_ptr<const RegistryKey> root;
    };

    void forgetLocked(const std::string& path)
    {
        m_entries.remove_if([&](const Entry& entry) { return entry.path == path; });
    }

    std::mutex m_mutex;
    std::list<Entry> m_entries; // the most recently used first
};

} // namespace

RegistryFile::RegistryFile(std::string path) : m_path(std::move(path)) {}

std::shared_ptr<const RegistryKey> RegistryFile::load() const
{
    // Non-blocking, so that a pipe or a device in the file's place cannot hang the open.
    UniqueDescriptor file(::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        ParsedFiles::instance().forget(m_path);
        // A missing folder (or a file in its place) holds no registry either.
        if (error == ENOENT || error == ENOTDIR)
            return std::make_shared<const RegistryKey>();
        raiseReadError(m_path, error);
    }
    struct stat status
    {};
    if (::fstat(file.get(), &status) != 0)
        raiseReadError(m_path, errno);
    if (!S_ISREG(status.st_mode)) {
        throw CError(fillPlaceholders(
            localize(latin1Literal("tovu.posix.RegistryFile.NotAFile"),
                     latin1Literal("The registry file '%FILE%' is not a regular file.")),
            {{"%FILE%", fromPathBytes(m_path)}}));
    }
    const FileIdentity identity(status);
    if (std::shared_ptr<const RegistryKey> parsed = ParsedFiles::instance().find(m_path, identity))
        return parsed;

    // One byte past the limit is enough to tell that the file is too large.
    std::string bytes;
    if (status.st_size > 0)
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
    auto parsed =
        std::make_shared<const RegistryKey>(readRegistryFile(bytes, fromPathBytes(m_path)));
    // Kept only when the file was not changed in place while it was read.
    struct stat after
    {};
    if (::fstat(file.get(), &after) == 0 && FileIdentity(after) == identity)
        ParsedFiles::instance().keep(m_path, identity, parsed);
    return parsed;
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
    // The kept form is shared with readers: changes go to a copy.
    auto root = std::make_shared<RegistryKey>(load()->clone());
    if (!change(*root))
        return;
    const std::string bytes = writeRegistryFile(*root);
    save(bytes, std::move(root));
}

void RegistryFile::save(const std::string& bytes, std::shared_ptr<const RegistryKey> saved) const
{
    struct stat written
    {};
    try {
        CFileReplacement replacement(pathToURI(fromPathBytes(m_path)).get(),
                                     fromPathBytes(nameOf(m_path) + "."), latin1Literal(".tmp"));
        replacement.write(bytes.data(), bytes.size());
        const std::string temporary =
            toPathBytes(uriToPath(replacement.getTemporary().get(), false));
        if (::stat(temporary.c_str(), &written) != 0)
            raiseWriteError(m_path, errno);
        replacement.commit();
    } catch (...) {
        ParsedFiles::instance().forget(m_path);
        throw;
    }
    // The rename changed the file's change time: its identity is taken again, and the
    // saved key kept only when the file is still the one written.
    struct stat status
    {};
    if (::stat(m_path.c_str(), &status) == 0 && status.st_dev == written.st_dev
        && status.st_ino == written.st_ino)
        ParsedFiles::instance().keep(m_path, FileIdentity(status), std::move(saved));
    else
        ParsedFiles::instance().forget(m_path);
}

} // namespace tovu::posix
