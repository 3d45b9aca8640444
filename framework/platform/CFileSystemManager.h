// The process-wide file system: dispatches each request to the registered file system that
// claims it and passes volume changes on to its own listeners.
#pragma once

#include "framework/platform/IFileSystem.h"
#include "framework/platform/IFileSystemManager.h"
#include "framework/platform/IFileSystemVolumeListener.h"

#include "framework/core/CObject.h"
#include "framework/core/IArray.h"
#include "framework/core/IMutex.h"
#include "framework/core/P.h"
#include "framework/core/TFrailArray.h"

namespace tovu {

/// Requests by URI or volume id go to the first file system, from the last registered back,
/// that claims them; none raises CURITypeNotSupportedError or CInvalidVolumeIDError. List
/// requests gather the answers of all file systems, first registered first. The manager
/// listens to its file systems only while it has listeners of its own, and reports their
/// volume changes with itself as the source, last-added listener first. One re-entrant lock
/// is held throughout, also during calls into file systems and listeners.
class CFileSystemManager : public CObject,
                           public IFileSystemManager,
                           public IFileSystemVolumeListener
{
public:
    static P<CFileSystemManager> create();

    void addFileSystem(const P<IFileSystem>& fileSystem) override;
    void removeFileSystem(IFileSystem* fileSystem) override;

    bool supportsURI(const P<IURI>& uri) override;
    bool supportsVolumeID(const String& id) override;
    P<IFileSystemVolume> getVolumeOf(const P<IURI>& uri) override;
    P<IFileSystemVolume> getVolume(const String& id) override;
    P<IConstEnum> getVolumeIDs(const String& scheme) override;
    void addVolumeListener(IFileSystemVolumeListener* listener) override;
    void addVolumeListener(const P<IFileSystemVolumeListener>& listener) override;
    void removeVolumeListener(IFileSystemVolumeListener* listener) override;
    int64_t getFreeSpace(const P<IURI>& uri) override;
    P<IConstEnum> getRoots() override;
    P<IConstEnum> getURIChain(const P<IURI>& uri) override;
    P<IFileObjectCursor> openFolderCursor(const P<IURI>& uri) override;
    P<IFileObjectCursor> openShellCursor(const P<IURI>& uri) override;
    P<IFileObject> getFileObject(const P<IURI>& uri) override;

    void onVolumeArrived(IFileSystem* source) override;
    void onVolumeRemoved(IFileSystem* source) override;

private:
    CFileSystemManager();
    ~CFileSystemManager() override;

    /// The file system at `index`, retained.
    P<IFileSystem> getFileSystem(int index);
    /// The file system that claims `uri`, asked from the last registered back; raises
    /// CURITypeNotSupportedError when none does.
    P<IFileSystem> findFor(const P<IURI>& uri);
    /// Adds or removes this manager as listener of every file system, last registered first.
    void subscribeAll(bool subscribe);
    void afterListenerAdded();
    void notify(void (IFileSystemVolumeListener::*event)(IFileSystem*));

    P<IMutex> m_lock;
    P<IArray> m_fileSystems;
    P<TFrailArray<IFileSystemVolumeListener>> m_listeners;
};

} // namespace tovu
