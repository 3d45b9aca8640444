// The file that holds one base key of the registry, loaded whole and saved atomically.
#pragma once

#include "framework/platform/posix/RegistryKey.h"

#include <functional>
#include <memory>
#include <string>

namespace tovu::posix {

/// Every call looks at the file again, so that changes made by other stores and other
/// processes are seen at once; the parsed file is kept, shared by all stores of the process,
/// while the file's device, inode, size and modification and change times stay the same.
/// Saves replace the file in one step, so readers take no lock; writers serialise on an
/// flock of a companion file "<path>.lock", which, unlike the file itself, is never
/// replaced. Every descriptor is opened close-on-exec.
class RegistryFile
{
public:
    /// `path` in the system's bytes (UTF-8).
    explicit RegistryFile(std::string path);

    const std::string& getPath() const { return m_path; }

    /// The base key the file holds; an empty one when there is no file yet. Throws
    /// CParseError for a damaged file and CError for one that cannot be read or is no regular
    /// file (a pipe or a device there is never opened for blocking reads).
    std::shared_ptr<const RegistryKey> load() const;

    /// Under the lock: loads the file, lets `change` edit a copy of the key and, when it
    /// returns true, saves the key through a CFileReplacement (temporaries
    /// "<name>.<8 hex digits>.tmp" beside the file). Missing folders are made with mode 0700.
    /// A file that fails to load is never overwritten: its error passes out, as does anything
    /// `change` throws or the save raises, and the file stays as it was.
    void update(const std::function<bool(RegistryKey&)>& change) const;

private:
    /// Writes `bytes`, the text of `saved`, over the file and keeps `saved` as its parsed form.
    void save(const std::string& bytes, std::shared_ptr<const RegistryKey> saved) const;

    std::string m_path;
};

} // namespace tovu::posix
