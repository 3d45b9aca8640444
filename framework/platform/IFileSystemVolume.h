// A volume (a mounted file system) with its label, mount points and free space.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/IConstEnum.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace tovu {

class IFileSystemVolume : public virtual IBase
{
public:
    virtual String getID() = 0;
    virtual String getLabel() = 0;
    /// An enumeration of IURI.
    virtual P<IConstEnum> getMountPoints() = 0;
    /// Total free bytes.
    virtual int64_t getFreeSpace() = 0;
    virtual String getDeviceLocation() = 0;
};

} // namespace tovu
