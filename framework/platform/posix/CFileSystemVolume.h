// A volume of this system's file system, named by "osfs:" and its mount point.
#pragma once

#include "framework/platform/posix/IPosixFileSystemVolume.h"

#include "framework/core/CObject.h"
#include "framework/core/IConstEnum.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace tovu::posix {

/// Built per request and never cached: every operation asks the system again, and a volume
/// that went away makes them fail with the system's errors (the device location is then
/// empty).
class CFileSystemVolume : public CObject, public IPosixFileSystemVolume
{
public:
    /// "osfs:<name>" or a root path; the root always ends with "/". The volume is not tested
    /// for existence.
    static P<CFileSystemVolume> create(const String& idOrRoot);

    /// What starts the id of every volume of this file system.
    static constexpr const char* kIDPrefix = "osfs:";

    String getRoot() const { return m_root; }

    /// "osfs:" and the name of the volume mounted at the root, or the root itself when
    /// nothing is mounted there. Throws CFileNotFoundError when the root is no folder.
    String getID() override;
    String getLabel() override;
    /// URIs of every mount point of the volume; empty when nothing is mounted at the root.
    P<IConstEnum> getMountPoints() override;
    int64_t getFreeSpace() override;
    String getDeviceLocation() override;
    int64_t getFreeSpaceForUser() override;

private:
    explicit CFileSystemVolume(const String& idOrRoot);

    String m_root;
};

} // namespace tovu::posix
