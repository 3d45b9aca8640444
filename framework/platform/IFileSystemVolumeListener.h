// Told when a volume of a file system arrives or goes away.
#pragma once

#include "framework/core/IBase.h"

namespace tovu {

class IFileSystem;

/// Neither call says which volume; the listener asks the file system again.
class IFileSystemVolumeListener : public virtual IBase
{
public:
    virtual void onVolumeArrived(IFileSystem* source) = 0;
    virtual void onVolumeRemoved(IFileSystem* source) = 0;
};

} // namespace tovu
