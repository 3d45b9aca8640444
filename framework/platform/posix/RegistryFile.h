// The file that holds one base key of the registry, loaded whole and saved atomically.
#pragma once

#include "framework/platform/posix/RegistryKey.h"

#include <functional>
#include <string>

namespace tovu::posix {

/// Every call reads the file again, so that changes made by other stores and other
/// processes are seen at once. Saves replace the file in one step, so readers take no lock;
/// writers serialise on an flock of a companion file "<path>.lock", which, unlike the file
/// itself, is never replaced. Every descriptor is opened close-on-exec.
class RegistryFile
{
public:
    /// `path` in the system's bytes (UTF-8).
    explicit RegistryFile(std::string path);

    const std::string& getPath() const { return m_path; }

    /// The base key the file holds; an empty one when there is no file yet. Throws
    /// CParseError for a damaged file and CError for one that cannot be read.
    RegistryKey load() const;

    /// Under the lock: loads the file, lets `change` edit the key and, when it returns true,
    /// saves the key: to a new temporary file in the same folder (mode 0600, or the old
    /// file's mode), synced, then renamed over the file. Missing folders are made with mode
    /// 0700. A file that fails to load is never overwritten: its error passes out, as does
    /// anything `change` throws, and the file stays as it was.
    void update(const std::function<bool(RegistryKey&)>& change) const;

private:
    void save(const std::string& bytes) const;

    std::string m_path;
};

} // namespace tovu::posix
