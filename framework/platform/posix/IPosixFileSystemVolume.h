// A volume of this system's file system, which also tells the space free for the user.
#pragma once

#include "framework/platform/IFileSystemVolume.h"

#include <cstdint>

namespace tovu::posix {

class IPosixFileSystemVolume : public virtual IFileSystemVolume
{
public:
    /// Bytes free for the calling user (without the blocks kept for the system).
    virtual int64_t getFreeSpaceForUser() = 0;
};

} // namespace tovu::posix
