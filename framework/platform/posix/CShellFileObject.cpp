/*
 * Holds a description of one shell folder item, filled by setItem from the folder's answers about
 * attributes and names. The plain getters read the stored fields, while size and times wait for
 * loadDetails, which costs a look at the file. setItem clears m_detailsLoaded, so the same object
 * can be pointed at one item after another. The setters write through the file URI first and then
 * bring the stored value into line with the disk.
 */
#include "framework/platform/posix/CShellFileObject.h"

#include "framework/platform/posix/CFileSystemFileObject.h"
#include "framework/platform/posix/FileRecord.h"
#include "framework/platform/posix/PathConversion.h"
#include "framework/platform/posix/ShellIcons.h"
#include "framework/platform/posix/ShellNamespace.h"

#include "framework/core/CErrors.h"

namespace tovu::posix {

P<CShellFileObject> CShellFileObject::create(const P<CShellFolder>& folder, const std::string& item)
{
    P<CShellFileObject> object = adopt(new CShellFileObject());
    if (folder)
        object->setItem(folder, item);
    return object;
}

void CShellFileObject::setItem(const P<CShellFolder>& folder, const std::string& item)
{
    m_folder = folder;
    const int attributes = folder->getAttributesOf(item);
    const bool isFolderItem = (attributes & CShellFolder::kItemFolder) != 0;
    m_type = isFolderItem ? kTypeFolder : kTypeFile;
    m_folderFlag = isFolderItem;
    m_fileSystemAncestor =
        isFolderItem && (attributes & CShellFolder::kItemFileSystemAncestor) != 0;
    m_attributes = ((attributes & CShellFolder::kItemHidden) ? kAttributeHidden : 0)
        | ((attributes & CShellFolder::kItemReadOnly) ? kAttributeReadOnly : 0);
    m_name = folder->getDisplayNameOf(item, CShellFolder::kNameInFolder);
    // Stays null for an item without kItemFileSystem, which is how the code below knows that there
    // is no file URI to build.
    String path;
    if (attributes & CShellFolder::kItemFileSystem) {
        path = folder->getDisplayNameOf(item, CShellFolder::kNameForParsing);
        // "/home" becomes "/home/", while the root "/" already ends with a slash and is left
        // alone.
        if (isFolderItem && !path->endsWith("/"))
            path += "/";
    }
    m_item = item;
    // The item is appended to a copy, because the folder's own list must go on naming the folder.
    m_absoluteList = CItemIDList::createCopy(&folder->getItemIDList());
    m_absoluteList->appendItem(item);
    m_shellURI = itemIDListToURI(*m_absoluteList, isFolderItem);
    m_fileURI = path.isNull() ? nullptr : pathToURI(path);
    // The file URI is preferred; the shell URI names only what has no path.
    m_uri = m_fileURI ? m_fileURI : m_shellURI;
    m_detailsLoaded = false;
}

void CShellFileObject::loadDetails()
{
    if (m_detailsLoaded)
        return;
    if (m_fileURI) {
        const P<CFileSystemFileObject> file = CFileSystemFileObject::create(m_fileURI);
        m_size = file->getSize();
        m_lastAccessTime = file->getLastAccessTime();
        m_lastWriteTime = file->getLastWriteTime();
        m_creationTime = file->getCreationTime();
    } else {
        // -1 marks a value that is not known, the same as before the first load.
        m_size = m_lastAccessTime = m_lastWriteTime = m_creationTime = -1;
    }
    // Set last, so that after an exception from the file object the next getter tries again and
    // does not return half-read values.
    m_detailsLoaded = true;
}

void CShellFileObject::raiseReadOnly()
{
    throw CReadOnlyError(m_uri ? m_uri->toString() : String());
}

int CShellFileObject::getType()
{
    return m_type;
}

bool CShellFileObject::isFile()
{
    return m_type == kTypeFile;
}

bool CShellFileObject::isFolder()
{
    return m_type == kTypeFolder;
}

bool CShellFileObject::mayHaveChildren()
{
    return m_folderFlag;
}

bool CShellFileObject::isFileSystemAncestor()
{
    return m_fileSystemAncestor;
}

String CShellFileObject::getName()
{
    return m_name;
}

int64_t CShellFileObject::getSize()
{
    loadDetails();
    return m_size;
}

int64_t CShellFileObject::getLastAccessTime()
{
    loadDetails();
    return m_lastAccessTime;
}

int64_t CShellFileObject::getLastWriteTime()
{
    loadDetails();
    return m_lastWriteTime;
}

int64_t CShellFileObject::getCreationTime()
{
    loadDetails();
    return m_creationTime;
}

void CShellFileObject::setCreationTime(int64_t time)
{
    if (!m_fileURI)
        raiseReadOnly();
    setFileCreationTime(m_fileURI.get(), time);
    // Before the details are loaded there is nothing to update, since the first load will read the
    // new time from the disk. The write above comes first, so if it throws, the stored time is
    // unchanged.
    if (m_detailsLoaded)
        m_creationTime = time;
}

int CShellFileObject::getAttributes()
{
    return m_attributes;
}

void CShellFileObject::setAttributes(int attributes)
{
    if (!m_fileURI)
        raiseReadOnly();
    // The hidden state follows the name (and GIO's lists of hidden names) and stays.
    const int written = setFileAttributes(m_fileURI.get(), attributes);
    // The read-only bit comes from what setFileAttributes returned and not from the request, so
    // the field shows what was really written.
    m_attributes = (m_attributes & kAttributeHidden) | (written & kAttributeReadOnly);
}

P<IURI> CShellFileObject::getURI()
{
    return m_uri;
}

P<IURI> CShellFileObject::getIconURI(bool open)
{
    return m_folder ? getShellIconURI(m_item, m_folder, open) : nullptr;
}

} // namespace tovu::posix
