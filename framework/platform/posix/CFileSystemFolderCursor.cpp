/*
 * Lists a folder one entry ahead of the first call: the constructor opens it and reads the first
 * entry, and each later next reads another into the inherited record. The open folder stream
 * doubles as the state, as a null m_folder means that there is no current entry. getURI and
 * openSubCursor work on the record last read, so they need a next that returned true.
 */
#include "framework/platform/posix/CFileSystemFolderCursor.h"

#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/UniqueDescriptor.h"

#include "framework/platform/NativePath.h"

#include "framework/core/CException.h"
#include "framework/core/Localize.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace tovu::posix {

namespace {

/// `uri` with a trailing "/" on its path.
P<CURI> inFolderForm(const IURI* uri)
{
    // Resolving a relative name replaces what follows the last "/" of the base path: "b" against
    // "/a" gives "/b", but against "/a/" it gives "/a/b".
    if (uri->isFolder() || !uri->hasPath())
        return adopt(new CURI(uri));
    const String scheme = uri->hasScheme() ? uri->getScheme() : String();
    return adopt(new CURI(scheme, uri->getPath() + "/", uri->getHost(), uri->getPortText(),
                          uri->getUserInfo(), uri->getQuery(), uri->getFragment()));
}

} // namespace

P<CFileSystemFolderCursor> CFileSystemFolderCursor::create(const P<IURI>& folderURI)
{
    return adopt(new CFileSystemFolderCursor(folderURI));
}

CFileSystemFolderCursor::CFileSystemFolderCursor(const P<IURI>& folderURI)
    : m_folderURI(inFolderForm(folderURI.get()))
{
    const std::string path = toPathBytes(getNativePath(folderURI.get(), false));
    UniqueDescriptor fd(path.empty() ? -1
                                     : ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isOpen())
        return;
    m_folder = ::fdopendir(fd.get());
    if (!m_folder)
        return;
    // Ownership passes on only after fdopendir has succeeded; on failure `fd` still closes the
    // descriptor.
    fd.release(); // the folder stream closes it now
    readEntry();
}

CFileSystemFolderCursor::~CFileSystemFolderCursor()
{
    close();
}

// May be called again after the end was reached, because the pointer is cleared.
void CFileSystemFolderCursor::close()
{
    if (m_folder)
        ::closedir(m_folder);
    m_folder = nullptr;
}

void CFileSystemFolderCursor::readEntry()
{
    while (m_folder) {
        errno = 0;
        const dirent* entry = ::readdir(m_folder);
        // A read error also gives null here and ends the listing like the normal end.
        if (!entry) {
            close();
            return;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // An entry removed since the folder was read is passed over.
        const std::string name = entry->d_name;
        // The name is looked up relative to the open folder, so no full path has to be put
        // together.
        if (readFileRecord(::dirfd(m_folder), name, fromPathBytes(name), m_record) == 0)
            return;
    }
}

bool CFileSystemFolderCursor::next()
{
    // The first call uses up the entry that the constructor read; reading here would skip it.
    if (m_firstPending)
        m_firstPending = false;
    else
        readEntry();
    return m_folder != nullptr;
}

P<IFileObjectCursor> CFileSystemFolderCursor::openSubCursor()
{
    if (!m_record.folder)
        throw CError(localize(latin1Literal("tovu.win32.CFileSystemFolderCursor.notAFolder"),
                              latin1Literal("The file object is not a folder.")));
    // The "/" that getURI puts after a folder's name keeps the sub-cursor's base in folder form.
    return create(getURI());
}

P<IURI> CFileSystemFolderCursor::getURI()
{
    const P<CURI> entry =
        CURI::createFromPath(m_record.folder ? m_record.name + "/" : m_record.name);
    entry->resolve(m_folderURI.get());
    return entry;
}

} // namespace tovu::posix
