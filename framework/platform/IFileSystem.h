// Files, folders, shell items and volumes reached by URI or volume id.
#pragma once

#include "framework/platform/IFileObject.h"
#include "framework/platform/IFileObjectCursor.h"
#include "framework/platform/IFileSystemVolume.h"
#include "framework/platform/IFileSystemVolumeListener.h"
#include "framework/platform/IURI.h"

#include "framework/core/IBase.h"
#include "framework/core/IConstEnum.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace tovu {

/// Every operation builds new objects that the caller owns through P.
class IFileSystem : public virtual IBase
{
public:
    virtual bool supportsURI(const P<IURI>& uri) = 0;
    virtual bool supportsVolumeID(const String& id) = 0;
    /// The volume that holds the URI's item.
    virtual P<IFileSystemVolume> getVolumeOf(const P<IURI>& uri) = 0;
    virtual P<IFileSystemVolume> getVolume(const String& id) = 0;
    /// An enumeration of the ids (String) of all volumes holding URIs of `scheme`; a null
    /// scheme means every scheme.
    virtual P<IConstEnum> getVolumeIDs(const String& scheme) = 0;
    /// Adds a listener without keeping it alive.
    virtual void addVolumeListener(IFileSystemVolumeListener* listener) = 0;
    /// Adds a listener and keeps a reference until it is removed.
    virtual void addVolumeListener(const P<IFileSystemVolumeListener>& listener) = 0;
    virtual void removeVolumeListener(IFileSystemVolumeListener* listener) = 0;
    /// Bytes free for the calling user on the volume of the URI.
    virtual int64_t getFreeSpace(const P<IURI>& uri) = 0;
    /// An enumeration of IURI: the roots of the namespace.
    virtual P<IConstEnum> getRoots() = 0;
    /// An enumeration of IURI from the root down to the item, the item last.
    virtual P<IConstEnum> getURIChain(const P<IURI>& uri) = 0;
    /// A cursor over the folder's entries in the file system.
    virtual P<IFileObjectCursor> openFolderCursor(const P<IURI>& uri) = 0;
    /// A cursor over the folder's items in the shell namespace.
    virtual P<IFileObjectCursor> openShellCursor(const P<IURI>& uri) = 0;
    virtual P<IFileObject> getFileObject(const P<IURI>& uri) = 0;
};

} // namespace tovu
