// The file system of this machine: "file" and "shellid" URIs, and volumes named "osfs:...".
#pragma once

#include "framework/platform/posix/MountTable.h"
#include "framework/platform/posix/UniqueDescriptor.h"

#include "framework/platform/IFileSystem.h"
#include "framework/platform/IFileSystemVolumeListener.h"

#include "framework/core/CObject.h"
#include "framework/core/IMutex.h"
#include "framework/core/P.h"
#include "framework/core/TFrailArray.h"

#include <string>
#include <vector>

typedef struct _GSource GSource;

namespace tovu::posix {

/// Every operation builds new objects (volumes, cursors, file objects, URIs); only the
/// listener list is kept. Volume changes are watched on the kernel's mount table from the
/// GLib main context that is the thread default where the file system is made (that thread
/// must also destroy it); the listeners are told there, the last added first, with no lock
/// held. The lock guards the listener list.
class CFileSystem : public CObject, public IFileSystem
{
public:
    static P<CFileSystem> create();

    /// "file" and "shellid", in any case.
    bool supportsURI(const P<IURI>& uri) override;
    /// Ids starting with "osfs:" (exactly).
    bool supportsVolumeID(const String& id) override;
    /// Throws CURITypeNotSupportedError without a URI for another scheme or when no mount
    /// holds the path, and the errors of naming a "shellid" item's path.
    P<IFileSystemVolume> getVolumeOf(const P<IURI>& uri) override;
    /// Not tested for existence. Throws CInvalidVolumeIDError for an id of another kind.
    P<IFileSystemVolume> getVolume(const String& id) override;
    /// Every volume for a null scheme and "file" (exactly); none for other schemes.
    P<IConstEnum> getVolumeIDs(const String& scheme) override;
    void addVolumeListener(IFileSystemVolumeListener* listener) override;
    void addVolumeListener(const P<IFileSystemVolumeListener>& listener) override;
    void removeVolumeListener(IFileSystemVolumeListener* listener) override;
    int64_t getFreeSpace(const P<IURI>& uri) override;
    /// "shellid:/" alone.
    P<IConstEnum> getRoots() override;
    /// "shellid:/", then one URI per item in folder form: the "file" URI of items with a
    /// path, the "shellid" URI of the others. Throws CURITypeNotSupportedError without a URI
    /// for another scheme.
    P<IConstEnum> getURIChain(const P<IURI>& uri) override;
    P<IFileObjectCursor> openFolderCursor(const P<IURI>& uri) override;
    P<IFileObjectCursor> openShellCursor(const P<IURI>& uri) override;
    P<IFileObject> getFileObject(const P<IURI>& uri) override;

    /// Compares `table` with the mounts seen before and tells the listeners once that a
    /// volume arrived and once that one was removed, as far as either happened. The watch
    /// calls it with the current table whenever the kernel reports a change.
    void onMountsChanged(const std::vector<MountEntry>& table);

private:
    CFileSystem();
    ~CFileSystem() override;

    void notify(void (IFileSystemVolumeListener::*event)(IFileSystem*));

    P<IMutex> m_lock;
    P<TFrailArray<IFileSystemVolumeListener>> m_listeners;
    /// The mount table, open for the kernel's change reports (POLLPRI), and its watch.
    UniqueDescriptor m_mountTable;
    GSource* m_watch = nullptr;
    std::vector<std::string> m_mountPoints;
};

} // namespace tovu::posix
