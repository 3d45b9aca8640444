/*
 * Answers questions about mounted volumes from the mount table, statvfs and the label links under
 * /dev. To find the volume that holds a path, resolveExistingPart makes the path comparable with
 * the table, and findMountOf picks the entry that supplies the mount point or the device numbers.
 * getVolumeLabel goes on from those numbers to the matching device link. The two listing queries
 * let a failure to read the table reach the caller, while the lookups for a single path treat it
 * as an empty table.
 */
#include "framework/platform/posix/VolumeQueries.h"

#include "framework/platform/posix/MountTable.h"
#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PosixError.h"

#include "framework/core/CConstArray.h"
#include "framework/core/CException.h"
#include "framework/core/Localize.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <vector>

namespace tovu::posix {

namespace {

[[noreturn]] void raiseVolumeError(int code, const String& path)
{
    raisePosixPathError(
        code,
        localize(latin1Literal("tovu.posix.VolumeQueries.QueryFailed"),
                 latin1Literal("Error reading the volume of '%FILE%' (%ERRORDESC%).")),
        path);
}

const char* const kLabelFolder = "/dev/disk/by-label";

// An empty path becomes "/", and "/" itself stays as it is.
std::string withSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    return path;
}

P<IConstArray> toStrings(const std::vector<std::string>& paths)
{
    P<CConstArray> result = CConstArray::create();
    for (const std::string& path : paths)
        result->add(fromPathBytes(withSlash(path)).get());
    return result;
}

/// The mount table, or an empty one when it cannot be read.
std::vector<MountEntry> tryReadMountTable()
{
    try {
        return readMountTable();
    } catch (const CException&) {
        return {};
    }
}

/// `path` with the links of its existing part resolved and repeated "/" removed; the part
/// that does not exist is kept as written. Empty for a relative path.
std::string resolveExistingPart(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return {};
    // Components move from head to tail until realpath accepts head. When only /mnt/usb exists,
    // "/mnt/usb/new//file" gives the tail "/file", then "/new/file", and the result
    // "/mnt/usb/new/file". Any failure of realpath moves a component, not just a missing item.
    std::string head = path;
    std::string tail;
    for (;;) {
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(head.c_str(), nullptr),
                                                             &std::free);
        if (resolved) {
            std::string result = resolved.get();
            for (const char c : tail) {
                // Skips a slash that would follow another, as when head resolved to "/" and tail
                // is "/new".
                if (c != '/' || result.empty() || result.back() != '/')
                    result.push_back(c);
            }
            while (result.size() > 1 && result.back() == '/')
                result.pop_back();
            return result;
        }
        while (head.size() > 1 && head.back() == '/')
            head.pop_back();
        const size_t slash = head.rfind('/');
        if (slash == std::string::npos || head.size() <= 1)
            return {};
        tail = head.substr(slash) + tail;
        // For a path directly below the root the "/" must stay in head, so that the next round
        // tries the root itself. If that fails too, the check above ends the loop.
        head.erase(slash == 0 ? 1 : slash);
    }
}

/// Undoes the "\x20" escapes of the device links' names.
std::string unescapeLinkName(const std::string& name)
{
    std::string result;
    for (size_t i = 0; i < name.size(); ++i) {
        // "My\x20Disk" becomes "My Disk": the two hex digits give one byte, and i skips 3
        // characters besides the loop's own step. An incomplete escape, or one with the value 0,
        // is copied as written.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const std::string digits = name.substr(i + 2, 2);
            char* end = nullptr;
            const long value = std::strtol(digits.c_str(), &end, 16);
            if (end == digits.c_str() + 2 && value > 0) {
                result.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        result.push_back(name[i]);
    }
    return result;
}

} // namespace

// The null string counts as empty, so it gives "/".
String withTrailingSlash(const String& path)
{
    if (!path.isNull() && path->endsWith("/"))
        return path;
    return (path.isNull() ? emptyString() : path) + "/";
}

String getVolumeNameForMountPoint(const String& mountPoint)
{
    const std::string name = getVolumeNameAt(tryReadMountTable(), toPathBytes(mountPoint));
    return name.empty() ? String() : fromPathBytes(withSlash(name));
}

String getVolumePathName(const String& path)
{
    const std::string resolved = resolveExistingPart(toPathBytes(path));
    if (resolved.empty())
        return String();
    // The table stays in a local for as long as the entry found in it is used.
    const std::vector<MountEntry> table = tryReadMountTable();
    const MountEntry* mount = findMountOf(table, resolved);
    return mount ? fromPathBytes(withSlash(mount->mountPoint)) : String();
}

P<IConstArray> getVolumeNames()
{
    return toStrings(listVolumeNames(readMountTable()));
}

P<IConstArray> getVolumePathNames(const String& volumeName)
{
    const std::vector<std::string> points =
        listMountPointsOf(readMountTable(), toPathBytes(volumeName));
    if (points.empty())
        raisePosixError(ENOENT);
    return toStrings(points);
}

void getFreeSpace(const String& path, int64_t* forUser, int64_t* totalFree)
{
    struct statvfs info
    {};
    if (::statvfs(toPathBytes(withTrailingSlash(path)).c_str(), &info) != 0)
        raiseVolumeError(errno, path);
    // Block counts are in units of f_frsize, with f_bsize standing in when that is 0: 1000 blocks
    // of 4096 bytes give 4096000. A product too large for int64_t is capped at INT64_MAX instead
    // of overflowing.
    const auto bytes = [&info](unsigned long long blocks) {
        const unsigned long long blockSize = info.f_frsize ? info.f_frsize : info.f_bsize;
        if (blockSize != 0 && blocks > static_cast<unsigned long long>(INT64_MAX) / blockSize)
            return INT64_MAX;
        return static_cast<int64_t>(blocks * blockSize);
    };
    // f_bavail leaves out the blocks reserved for privileged users, which f_bfree includes. When
    // statvfs fails, neither output is written.
    if (forUser)
        *forUser = bytes(info.f_bavail);
    if (totalFree)
        *totalFree = bytes(info.f_bfree);
}

// The outputs are written only on success; on false they keep the caller's values.
bool getVolumeDevice(const String& path, unsigned& major, unsigned& minor)
{
    const std::string resolved = resolveExistingPart(toPathBytes(path));
    const std::vector<MountEntry> table = tryReadMountTable();
    const MountEntry* mount = resolved.empty() ? nullptr : findMountOf(table, resolved);
    if (!mount)
        return false;
    major = mount->major;
    minor = mount->minor;
    return true;
}

String getVolumeLabel(const String& root)
{
    struct statvfs info
    {};
    // The figures are not used; the call serves to raise an error when root is not there, which an
    // empty label would hide.
    if (::statvfs(toPathBytes(withTrailingSlash(root)).c_str(), &info) != 0)
        raiseVolumeError(errno, root);
    unsigned major = 0, minor = 0;
    // Linux gives major number 0 to file systems without a block device of their own, such as
    // tmpfs, so no device link can match them.
    if (!getVolumeDevice(root, major, minor) || major == 0)
        return emptyString();
    DIR* folder = ::opendir(kLabelFolder);
    if (!folder)
        return emptyString();
    String label = emptyString();
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        struct stat status
        {};
        // stat follows the link to the device node. A link whose target is gone is passed over.
        if (name == "." || name == ".."
            || ::stat((std::string(kLabelFolder) + "/" + name).c_str(), &status) != 0)
            continue;
        // st_rdev is the device the node stands for; st_dev would be the file system that holds
        // the node. The first match ends the search.
        if (S_ISBLK(status.st_mode) && status.st_rdev == makedev(major, minor)) {
            label = fromPathBytes(unescapeLinkName(name));
            break;
        }
    }
    ::closedir(folder);
    return label;
}

} // namespace tovu::posix
