// The process-wide file system that passes each request to the registered file systems.
#pragma once

#include "framework/platform/IFileSystem.h"

#include "framework/core/P.h"

namespace tovu {

/// Requests go to the file system that claims the URI or volume id, asked from the last
/// registered to the first; list requests gather the answers of all of them.
class IFileSystemManager : public virtual IFileSystem
{
public:
    /// The manager the rest of the program reaches files through; null until the core
    /// package creates it. Replaced only on the thread that starts the framework.
    static P<IFileSystemManager> global;

    /// No duplicate check.
    virtual void addFileSystem(const P<IFileSystem>& fileSystem) = 0;
    /// Removes the first registration; an unknown file system is ignored.
    virtual void removeFileSystem(IFileSystem* fileSystem) = 0;
};

} // namespace tovu
