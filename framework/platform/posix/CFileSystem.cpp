/*
 * Turns "file" and "shellid" URIs and "osfs:" ids into volumes, cursors and file objects, and
 * reports mounts that come and go. Most operations first bring the URI into one form, a "file" URI
 * or an item id list, and then hand it to the class that does the work. Separately, a GLib source
 * on the mount table calls onMountTableChanged, which reads the table afresh and passes it to
 * onMountsChanged; that compares it with the mount points kept from the last time and notifies the
 * listeners. The kept mount points have no lock, as they are used just by the constructor and by
 * that callback path.
 */
#include "framework/platform/posix/CFileSystem.h"

#include "framework/platform/posix/CDesktopFileObject.h"
#include "framework/platform/posix/CFileSystemFileObject.h"
#include "framework/platform/posix/CFileSystemFolderCursor.h"
#include "framework/platform/posix/CFileSystemVolume.h"
#include "framework/platform/posix/CItemIDList.h"
#include "framework/platform/posix/CShellFileObject.h"
#include "framework/platform/posix/CShellFolder.h"
#include "framework/platform/posix/CShellFolderCursor.h"
#include "framework/platform/posix/IPosixFileSystemVolume.h"
#include "framework/platform/posix/ShellNamespace.h"
#include "framework/platform/posix/VolumeQueries.h"

#include "framework/platform/CURIErrors.h"
#include "framework/platform/CaughtException.h"
#include "framework/platform/NativePath.h"

#include "framework/core/CConstArray.h"
#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/Cast.h"
#include "framework/core/GlobalInit.h"
#include "framework/core/IConstArray.h"
#include "framework/core/LockGuard.h"

#include <glib-unix.h>
#include <glib.h>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace tovu::posix {

namespace {

// The result is sorted and free of duplicates because std::includes in containsAll needs sorted
// ranges and counts repeats. A second mount on a point already in use therefore leaves the list as
// it was.
std::vector<std::string> mountPointsOf(const std::vector<MountEntry>& table)
{
    std::vector<std::string> points;
    for (const MountEntry& entry : table)
        points.push_back(entry.mountPoint);
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

// Runs inside GLib's C dispatch code, which an exception must not cross, so everything thrown is
// logged here. Returning G_SOURCE_CONTINUE keeps the watch attached for the next change.
gboolean onMountTableChanged(gint, GIOCondition, gpointer fileSystem)
{
    try {
        // A listener may let go of the last other reference to the file system.
        const P<CFileSystem> self(static_cast<CFileSystem*>(fileSystem));
        // The event says that something changed but not what, so the whole table is read again and
        // compared.
        self->onMountsChanged(readMountTable());
    } catch (...) {
        logCaughtException(latin1Literal("tovu::posix::CFileSystem::onMountsChanged"));
    }
    return G_SOURCE_CONTINUE;
}

// Both lists must be sorted. An empty `wanted` gives true: with {"/", "/a"} as `sorted`, {"/a"}
// gives true and {"/b"} gives false.
bool containsAll(const std::vector<std::string>& sorted, const std::vector<std::string>& wanted)
{
    return std::includes(sorted.begin(), sorted.end(), wanted.begin(), wanted.end());
}

} // namespace

P<CFileSystem> CFileSystem::create()
{
    return adopt(new CFileSystem());
}

CFileSystem::CFileSystem() : m_listeners(TFrailArray<IFileSystemVolumeListener>::create())
{
    createMutex(m_lock);
    try {
        m_mountPoints = mountPointsOf(readMountTable());
    } catch (const CException&) {
        // Without a mount table now, every mount seen later counts as arrived.
    }
    // The kernel marks the open table with POLLPRI after every change to the mounts. Without
    // the table the file system works, but tells no volume changes.
    m_mountTable.reset(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
    // m_watch stays null on this path, which the destructor tests for.
    if (!m_mountTable.isOpen())
        return;
    // The kernel raises the error condition together with the priority one on this table, so
    // G_IO_ERR belongs to a normal change report here.
    m_watch = g_unix_fd_source_new(m_mountTable.get(), GIOCondition(G_IO_PRI | G_IO_ERR));
    // The source gets a bare `this` and holds no reference, so the watch does not keep the file
    // system alive; the destructor has to take it down.
    g_source_set_callback(m_watch, G_SOURCE_FUNC(&onMountTableChanged), this, nullptr);
    // A null thread default context means GLib's global default context. Attaching adds a
    // reference of the context's own, while the one from creation stays with m_watch.
    g_source_attach(m_watch, g_main_context_get_thread_default());
}

CFileSystem::~CFileSystem()
{
    if (m_watch) {
        // Destroying detaches the source from its context, so that no later dispatch uses the
        // dying object; the unref then gives back the reference from creation.
        g_source_destroy(m_watch);
        g_source_unref(m_watch);
    }
    // The table's descriptor closes after its watch is gone.
}

void CFileSystem::onMountsChanged(const std::vector<MountEntry>& table)
{
    std::vector<std::string> points = mountPointsOf(table);
    // Each direction of the comparison finds one kind of change. Going from {"/", "/a"} to {"/",
    // "/b"}, the new list has "/b" that the old lacks and the old has "/a" that the new lacks, so
    // both events are sent.
    const bool arrived = !containsAll(m_mountPoints, points);
    const bool removed = !containsAll(points, m_mountPoints);
    // Stored before the listeners run, so a nested call from a listener compares with the new
    // state and does not report the same change again.
    m_mountPoints = std::move(points);
    if (arrived)
        notify(&IFileSystemVolumeListener::onVolumeArrived);
    if (removed)
        notify(&IFileSystemVolumeListener::onVolumeRemoved);
}

void CFileSystem::notify(void (IFileSystemVolumeListener::*event)(IFileSystem*))
{
    // The listeners are copied as strong references under the lock and called after it is
    // released. A listener may thus add or remove listeners during the call; one removed meanwhile
    // is still told this time, because it is in the copy.
    std::vector<P<IFileSystemVolumeListener>> listeners;
    {
        LockGuard guard(m_lock);
        for (int32_t i = m_listeners->getCount() - 1; i >= 0; --i)
            listeners.emplace_back(m_listeners->get(i).get());
    }
    for (const P<IFileSystemVolumeListener>& listener : listeners) {
        // Null entries in the copy are passed over.
        if (listener)
            (listener.get()->*event)(this);
    }
}

bool CFileSystem::supportsURI(const P<IURI>& uri)
{
    return uri && (uri->isScheme(latin1Literal("file")) || uri->isScheme(latin1Literal("shellid")));
}

bool CFileSystem::supportsVolumeID(const String& id)
{
    return !id.isNull() && id.startsWith(CFileSystemVolume::kIDPrefix);
}

P<IFileSystemVolume> CFileSystem::getVolume(const String& id)
{
    // The check is needed because CFileSystemVolume::create takes a string without the prefix as a
    // root path instead of refusing it.
    if (!supportsVolumeID(id))
        throw CInvalidVolumeIDError(id);
    return CFileSystemVolume::create(id);
}

P<IFileSystemVolume> CFileSystem::getVolumeOf(const P<IURI>& uri)
{
    const P<IURI> file = toFileURI(uri);
    const String root = getVolumePathName(getNativePath(file.get(), false));
    if (root.isNull())
        throw CURITypeNotSupportedError();
    // The root carries no "osfs:" prefix, so the volume takes it as its root path unchanged.
    return CFileSystemVolume::create(root);
}

P<IConstEnum> CFileSystem::getVolumeIDs(const String& scheme)
{
    P<CConstArray> ids = CConstArray::create();
    // A scheme other than "file" is no error: the enumeration is then empty.
    if (scheme.isNull() || scheme == "file") {
        const P<IConstArray> names = getVolumeNames();
        for (int i = 0; i < names->getCount(); ++i) {
            const String name(dynamic_cast<const IString*>(names->get(i)));
            // A volume named "/mnt" is listed as "osfs:/mnt", a form that getVolume accepts.
            ids->add((latin1Literal(CFileSystemVolume::kIDPrefix) + name).get());
        }
    }
    return ids->getConstEnum();
}

void CFileSystem::addVolumeListener(IFileSystemVolumeListener* listener)
{
    LockGuard guard(m_lock);
    m_listeners->add(listener);
}

void CFileSystem::addVolumeListener(const P<IFileSystemVolumeListener>& listener)
{
    LockGuard guard(m_lock);
    m_listeners->addOwned(listener.get());
}

void CFileSystem::removeVolumeListener(IFileSystemVolumeListener* listener)
{
    LockGuard guard(m_lock);
    m_listeners->remove(listener);
}

int64_t CFileSystem::getFreeSpace(const P<IURI>& uri)
{
    const P<IFileSystemVolume> volume = getVolumeOf(uri);
    // This is the figure for the user, not the total free space that the volume's own getFreeSpace
    // gives. It is declared on the POSIX interface, hence the cast.
    return castOrThrow<IPosixFileSystemVolume>(volume.get())->getFreeSpaceForUser();
}

P<IConstEnum> CFileSystem::getRoots()
{
    P<CConstArray> roots = CConstArray::create();
    roots->add(getDesktopURI().get());
    return roots->getConstEnum();
}

// Builds the chain from growing prefixes of the item list. For items a and b the prefixes are (a)
// and (a, b), which with the root in front makes three URIs, outermost first. `uri` must not be
// null.
P<IConstEnum> CFileSystem::getURIChain(const P<IURI>& uri)
{
    P<CItemIDList> list;
    if (uri->isScheme(latin1Literal("file")))
        list = pathToItemIDList(getNativePath(uri.get(), false));
    else if (uri->isScheme(latin1Literal("shellid")))
        list = uriToItemIDList(uri);
    else
        throw CURITypeNotSupportedError();
    P<CConstArray> chain = CConstArray::create();
    chain->add(getDesktopURI().get());
    const P<CItemIDList> working = CItemIDList::createEmpty();
    for (const std::string& item : list->getItems()) {
        working->appendItem(item);
        P<IURI> shellURI = itemIDListToURI(*working, true);
        try {
            // When the conversion throws, nothing has been added yet, so the handler's "shellid"
            // URI takes this place and each item still gives exactly one entry.
            chain->add(toFileURI(shellURI).get());
        } catch (const CException&) {
            chain->add(shellURI.get());
        }
    }
    return chain->getConstEnum();
}

P<IFileObjectCursor> CFileSystem::openFolderCursor(const P<IURI>& uri)
{
    return CFileSystemFolderCursor::create(toFileURI(uri));
}

P<IFileObjectCursor> CFileSystem::openShellCursor(const P<IURI>& uri)
{
    return CShellFolderCursor::create(uri);
}

// A "file" URI is read directly. A URI of another scheme goes through its item list: the desktop
// for the root, else the last item looked up in the folder that the items before it name.
P<IFileObject> CFileSystem::getFileObject(const P<IURI>& uri)
{
    if (uri->isScheme(latin1Literal("file")))
        return CFileSystemFileObject::create(uri);
    const P<CItemIDList> list = uriToItemIDList(uri);
    // Must come before the split, since a list without items has no last item to take off.
    if (list->isEmpty())
        return CDesktopFileObject::create();
    P<CItemIDList> parent, last;
    splitLastItem(*list, parent, last);
    const P<CShellFolder> folder = CShellFolder::create(parent.get());
    // `last` holds the one item split off, so index 0 is the item itself.
    return CShellFileObject::create(folder, last->getItem(0));
}

} // namespace tovu::posix
