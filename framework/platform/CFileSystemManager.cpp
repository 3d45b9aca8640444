/*
 * Routes file system calls to registered file systems and relays their volume events to listeners.
 * Requests and registrations take m_lock first and then work through private helpers (findFor,
 * getFileSystem, subscribeAll, afterListenerAdded), which lock nothing themselves and rely on
 * their caller. The listener count steers the subscription: going from none to one subscribes this
 * manager to what is registered, removing the last one unsubscribes it. Events then enter through
 * onVolumeArrived and onVolumeRemoved and leave through notify.
 */
#include "framework/platform/CFileSystemManager.h"

#include "framework/platform/CURIErrors.h"

#include "framework/core/CArray.h"
#include "framework/core/CConstArray.h"
#include "framework/core/CErrors.h"
#include "framework/core/GlobalInit.h"
#include "framework/core/LockGuard.h"

namespace tovu {

// Constant initialisation is enforced, so start-up code in other source files never meets this
// pointer before its constructor has run.
constinit P<IFileSystemManager> IFileSystemManager::global;

P<CFileSystemManager> CFileSystemManager::create()
{
    return adopt(new CFileSystemManager());
}

CFileSystemManager::CFileSystemManager()
    : m_listeners(TFrailArray<IFileSystemVolumeListener>::create())
{
    createMutex(m_lock);
    createArray(m_fileSystems);
}

CFileSystemManager::~CFileSystemManager()
{
    // File systems still registered must not keep a pointer to a destroyed listener.
    if (m_listeners->getCount() > 0)
        subscribeAll(false);
}

P<IFileSystem> CFileSystemManager::getFileSystem(int index)
{
    // The cast gives null for an element that is not an IFileSystem, which is why the loops here
    // test the result. The returned reference keeps the file system alive during a call even if
    // that call unregisters it.
    return P<IFileSystem>(dynamic_cast<IFileSystem*>(m_fileSystems->get(index)));
}

void CFileSystemManager::addFileSystem(const P<IFileSystem>& fileSystem)
{
    if (!fileSystem)
        return;
    LockGuard guard(m_lock);
    m_fileSystems->add(fileSystem.get());
    // A file system added while nobody listens is left unsubscribed; afterListenerAdded catches up
    // when the first listener comes.
    if (m_listeners->getCount() > 0)
        fileSystem->addVolumeListener(static_cast<IFileSystemVolumeListener*>(this));
}

void CFileSystemManager::removeFileSystem(IFileSystem* fileSystem)
{
    LockGuard guard(m_lock);
    int index = m_fileSystems->indexOf(fileSystem);
    // Removing an unregistered file system does nothing, so a second removal is harmless.
    if (index < 0)
        return;
    // Held until it no longer knows this manager: the array may hold its last reference.
    P<IFileSystem> removed(fileSystem);
    m_fileSystems->removeAt(index);
    removed->removeVolumeListener(static_cast<IFileSystemVolumeListener*>(this));
}

P<IFileSystem> CFileSystemManager::findFor(const P<IURI>& uri)
{
    // A later registration overrides an earlier one: if indexes 0 and 1 both claim the URI, 1
    // answers and 0 is not asked.
    for (int i = m_fileSystems->getCount() - 1; i >= 0; --i) {
        P<IFileSystem> fileSystem = getFileSystem(i);
        if (fileSystem && fileSystem->supportsURI(uri))
            return fileSystem;
    }
    throw CURITypeNotSupportedError(uri.get());
}

bool CFileSystemManager::supportsURI(const P<IURI>& uri)
{
    LockGuard guard(m_lock);
    for (int i = m_fileSystems->getCount() - 1; i >= 0; --i) {
        P<IFileSystem> fileSystem = getFileSystem(i);
        if (fileSystem && fileSystem->supportsURI(uri))
            return true;
    }
    return false;
}

bool CFileSystemManager::supportsVolumeID(const String& id)
{
    LockGuard guard(m_lock);
    for (int i = m_fileSystems->getCount() - 1; i >= 0; --i) {
        P<IFileSystem> fileSystem = getFileSystem(i);
        if (fileSystem && fileSystem->supportsVolumeID(id))
            return true;
    }
    return false;
}

P<IFileSystemVolume> CFileSystemManager::getVolumeOf(const P<IURI>& uri)
{
    LockGuard guard(m_lock);
    // The temporary reference from findFor lasts until the whole expression ends, so the file
    // system outlives its own call.
    return findFor(uri)->getVolumeOf(uri);
}

P<IFileSystemVolume> CFileSystemManager::getVolume(const String& id)
{
    LockGuard guard(m_lock);
    for (int i = m_fileSystems->getCount() - 1; i >= 0; --i) {
        P<IFileSystem> fileSystem = getFileSystem(i);
        // The first claimant's answer is final: whatever its getVolume returns or throws, no older
        // file system is tried.
        if (fileSystem && fileSystem->supportsVolumeID(id))
            return fileSystem->getVolume(id);
    }
    throw CInvalidVolumeIDError(id);
}

P<IConstEnum> CFileSystemManager::getVolumeIDs(const String& scheme)
{
    LockGuard guard(m_lock);
    P<CConstArray> gathered = CConstArray::create();
    for (int i = 0; i < m_fileSystems->getCount(); ++i) {
        P<IFileSystem> fileSystem = getFileSystem(i);
        if (!fileSystem)
            continue;
        // A null enumeration counts as empty. Answers of (a, b) and (c) are gathered in the order
        // a, b, c; with no file systems the result is an empty enumeration, not null.
        if (P<IConstEnum> ids = fileSystem->getVolumeIDs(scheme))
            gathered->addAll(*ids);
    }
    return gathered->getConstEnum();
}

P<IConstEnum> CFileSystemManager::getRoots()
{
    LockGuard guard(m_lock);
    P<CConstArray> gathered = CConstArray::create();
    for (int i = 0; i < m_fileSystems->getCount(); ++i) {
        P<IFileSystem> fileSystem = getFileSystem(i);
        if (!fileSystem)
            continue;
        if (P<IConstEnum> roots = fileSystem->getRoots())
            gathered->addAll(*roots);
    }
    return gathered->getConstEnum();
}

int64_t CFileSystemManager::getFreeSpace(const P<IURI>& uri)
{
    LockGuard guard(m_lock);
    return findFor(uri)->getFreeSpace(uri);
}

P<IConstEnum> CFileSystemManager::getURIChain(const P<IURI>& uri)
{
    LockGuard guard(m_lock);
    return findFor(uri)->getURIChain(uri);
}

P<IFileObjectCursor> CFileSystemManager::openFolderCursor(const P<IURI>& uri)
{
    LockGuard guard(m_lock);
    // The lock covers only the opening; the caller walks the returned cursor after it is released.
    return findFor(uri)->openFolderCursor(uri);
}

P<IFileObjectCursor> CFileSystemManager::openShellCursor(const P<IURI>& uri)
{
    LockGuard guard(m_lock);
    return findFor(uri)->openShellCursor(uri);
}

P<IFileObject> CFileSystemManager::getFileObject(const P<IURI>& uri)
{
    LockGuard guard(m_lock);
    return findFor(uri)->getFileObject(uri);
}

void CFileSystemManager::subscribeAll(bool subscribe)
{
    auto* self = static_cast<IFileSystemVolumeListener*>(this);
    for (int i = m_fileSystems->getCount() - 1; i >= 0; --i) {
        P<IFileSystem> fileSystem = getFileSystem(i);
        if (!fileSystem)
            continue;
        if (subscribe)
            fileSystem->addVolumeListener(self);
        else
            fileSystem->removeVolumeListener(self);
    }
}

void CFileSystemManager::afterListenerAdded()
{
    // Only the step from none to one subscribes. A second listener raises the count to 2 and must
    // not register this manager with the file systems again.
    if (m_listeners->getCount() == 1)
        subscribeAll(true);
}

void CFileSystemManager::addVolumeListener(IFileSystemVolumeListener* listener)
{
    LockGuard guard(m_lock);
    m_listeners->add(listener);
    afterListenerAdded();
}

void CFileSystemManager::addVolumeListener(const P<IFileSystemVolumeListener>& listener)
{
    LockGuard guard(m_lock);
    m_listeners->addOwned(listener.get());
    afterListenerAdded();
}

void CFileSystemManager::removeVolumeListener(IFileSystemVolumeListener* listener)
{
    LockGuard guard(m_lock);
    // The result of remove is tested first, so that an unknown listener, given while the list is
    // empty, does not set off a needless unsubscription.
    if (m_listeners->remove(listener) && m_listeners->getCount() == 0)
        subscribeAll(false);
}

void CFileSystemManager::notify(void (IFileSystemVolumeListener::*event)(IFileSystem*))
{
    LockGuard guard(m_lock);
    auto* self = static_cast<IFileSystem*>(this);
    // Going backwards lets a listener remove itself: with three listeners, dropping index 2 during
    // its call leaves 1 and 0 where they were.
    for (int i = m_listeners->getCount() - 1; i >= 0; --i) {
        // The list may shrink while a listener runs.
        if (i >= m_listeners->getCount())
            continue;
        P<IFileSystemVolumeListener> listener(m_listeners->get(i).get());
        if (listener)
            (listener.get()->*event)(self);
    }
}

// An event raised on a thread already inside a request passes the re-entrant lock; one from
// another thread waits until that request ends.
void CFileSystemManager::onVolumeArrived(IFileSystem*)
{
    notify(&IFileSystemVolumeListener::onVolumeArrived);
}

void CFileSystemManager::onVolumeRemoved(IFileSystem*)
{
    notify(&IFileSystemVolumeListener::onVolumeRemoved);
}

} // namespace tovu
