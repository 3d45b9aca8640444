/*
 * Answers questions about one volume from nothing but its root path, which the constructor takes
 * from an "osfs:" id or a plain path. The id, mount points and device location first ask for the
 * name of the volume mounted at that root; a null name means that nothing is mounted there, and
 * each handles that in its own way.
 */
#include "framework/platform/posix/CFileSystemVolume.h"

#include "framework/platform/posix/BlockDevices.h"
#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PathConversion.h"
#include "framework/platform/posix/PosixError.h"
#include "framework/platform/posix/VolumeQueries.h"

#include "framework/core/CConstArray.h"
#include "framework/core/IConstArray.h"

#include <cerrno>
#include <sys/stat.h>

namespace tovu::posix {

namespace {

// Must stay equal to the length of kIDPrefix.
const int kVolumeIDPrefixLength = 5;

} // namespace

P<CFileSystemVolume> CFileSystemVolume::create(const String& idOrRoot)
{
    return adopt(new CFileSystemVolume(idOrRoot));
}

CFileSystemVolume::CFileSystemVolume(const String& idOrRoot)
{
    // The id "osfs:/mnt" gives the root "/mnt/". A plain root path is kept as it comes, so callers
    // pass it with its trailing "/".
    if (!idOrRoot.isNull() && idOrRoot.startsWith(CFileSystemVolume::kIDPrefix))
        m_root = withTrailingSlash(idOrRoot.substring(kVolumeIDPrefixLength));
    else
        m_root = idOrRoot;
}

String CFileSystemVolume::getID()
{
    String name = getVolumeNameForMountPoint(m_root);
    if (name.isNull()) {
        struct stat status
        {};
        // A plain folder can serve as a volume too. A failed stat and a root that is no folder
        // both end as ENOENT.
        if (::stat(toPathBytes(m_root).c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            raisePosixError(ENOENT);
        name = m_root;
    }
    return latin1Literal(CFileSystemVolume::kIDPrefix) + name;
}

String CFileSystemVolume::getLabel()
{
    return getVolumeLabel(m_root);
}

P<IConstEnum> CFileSystemVolume::getMountPoints()
{
    P<CConstArray> uris = CConstArray::create();
    const String name = getVolumeNameForMountPoint(m_root);
    if (!name.isNull()) {
        const P<IConstArray> paths = getVolumePathNames(name);
        for (int i = 0; i < paths->getCount(); ++i) {
            const String path(dynamic_cast<const IString*>(paths->get(i)));
            uris->add(pathToURI(withTrailingSlash(path)).get());
        }
    }
    return uris->getConstEnum();
}

int64_t CFileSystemVolume::getFreeSpace()
{
    int64_t totalFree = 0;
    // The qualifier is needed, as the member of the same name hides the free function. The null
    // pointer leaves out the figure not wanted.
    posix::getFreeSpace(m_root, nullptr, &totalFree);
    return totalFree;
}

int64_t CFileSystemVolume::getFreeSpaceForUser()
{
    int64_t forUser = 0;
    posix::getFreeSpace(m_root, &forUser, nullptr);
    return forUser;
}

String CFileSystemVolume::getDeviceLocation()
{
    unsigned major = 0, minor = 0;
    // The device is looked up only if a volume is mounted at the root; a failure of either step
    // gives the empty string.
    if (getVolumeNameForMountPoint(m_root).isNull() || !getVolumeDevice(m_root, major, minor))
        return emptyString();
    return fromPathBytes(getDiskLocation(major, minor));
}

} // namespace tovu::posix
