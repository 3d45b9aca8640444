// The mounts of this process as the kernel lists them, and the mount that holds a path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovu::posix {

struct MountEntry
{
    unsigned major = 0;
    unsigned minor = 0;
    /// The folder of the mounted file system that appears at the mount point ("/" unless a
    /// part of it is bound there).
    std::string root;
    /// Absolute, without a trailing "/" except for "/" itself.
    std::string mountPoint;
    std::string fsType;
    std::string source;

    /// Same file system, same part of it: what one mount shows, the other shows too.
    bool showsSameAs(const MountEntry& other) const
    {
        return major == other.major && minor == other.minor && root == other.root;
    }
};

/// Parses the text of /proc/self/mountinfo; octal escapes ("\040") are decoded. Lines that
/// lack fields or hold a relative mount point are skipped.
std::vector<MountEntry> parseMountInfo(std::string_view text);

/// The mounts of this process, in the order the kernel lists them (a later mount on the
/// same point hides the earlier). Throws the system error when the list cannot be read.
std::vector<MountEntry> readMountTable();

/// The visible mount that holds the absolute, normalised `path` (no "." or ".." segments,
/// no repeated "/"): the last entry whose mount point is the longest prefix of it. Null when
/// no entry holds it.
const MountEntry* findMountOf(const std::vector<MountEntry>& table, const std::string& path);

/// The visible mount at exactly `mountPoint` (a trailing "/" is ignored); null when none.
const MountEntry* findMountAt(const std::vector<MountEntry>& table, const std::string& mountPoint);

// A volume is what a mount shows; mounts that show the same (bind mounts) are one volume,
// named by the first of its mount points in the table.

/// The name of each volume once, in the order of the table.
std::vector<std::string> listVolumeNames(const std::vector<MountEntry>& table);
/// The name of the volume mounted at `mountPoint`; empty when nothing is mounted there.
std::string getVolumeNameAt(const std::vector<MountEntry>& table, const std::string& mountPoint);
/// Every mount point of the volume mounted at `mountPoint`, each once, in table order;
/// empty when nothing is mounted there.
std::vector<std::string> listMountPointsOf(const std::vector<MountEntry>& table,
                                           const std::string& mountPoint);

} // namespace tovu::posix
