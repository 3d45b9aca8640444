// Questions about volumes put to the system: mount points, names, labels and free space.
#pragma once

#include "framework/core/IConstArray.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace tovu::posix {

// A volume's name is the first of its mount points, with a trailing "/" (see MountTable.h).
// The mount table is read afresh by every call; nothing is cached.

/// `path` with a trailing "/"; a path that has one stays as it is.
String withTrailingSlash(const String& path);

/// The name of the volume mounted at `mountPoint`; the null string when nothing is mounted
/// there (or the mount table cannot be read).
String getVolumeNameForMountPoint(const String& mountPoint);

/// The mount point of the volume that holds `path` (which need not exist; links of its
/// existing part are followed), with a trailing "/". The null string for a relative path or
/// when the mount table cannot be read.
String getVolumePathName(const String& path);

/// The name of every volume, in the order of the mount table (Strings).
P<IConstArray> getVolumeNames();

/// Every mount point of the volume named `volumeName` (Strings, each with a trailing "/").
/// Throws CFileNotFoundError when no volume has that name.
P<IConstArray> getVolumePathNames(const String& volumeName);

/// The bytes free for the calling user and in total on the volume that holds `path`;
/// either output may be null. Throws the system error of statvfs.
void getFreeSpace(const String& path, int64_t* forUser, int64_t* totalFree);

/// The label of the file system on the volume mounted at `root`, as the system's device
/// links name it; empty when it has none. Throws the system error when `root` is not there.
String getVolumeLabel(const String& root);

/// The device numbers of the volume that holds `path`; false when there is none.
bool getVolumeDevice(const String& path, unsigned& major, unsigned& minor);

} // namespace tovu::posix
