/*
 * Answers questions about a file or folder from the record held in m_record, without going back to
 * the disk for names, sizes, times or flags. The setters and the icon lookup do reach outside,
 * using the URI that the subclass supplies.
 */
#include "framework/platform/posix/CFileRecordObject.h"

#include "framework/platform/posix/ShellIcons.h"

namespace tovu::posix {

int CFileRecordObject::getType()
{
    return m_record.getType();
}

bool CFileRecordObject::isFile()
{
    // Whatever is not a folder counts as a file, so exactly one of isFile and isFolder is true.
    return !m_record.folder;
}

bool CFileRecordObject::isFolder()
{
    return m_record.folder;
}

bool CFileRecordObject::mayHaveChildren()
{
    return isFolder();
}

bool CFileRecordObject::isFileSystemAncestor()
{
    return isFolder();
}

String CFileRecordObject::getName()
{
    return m_record.name;
}

int64_t CFileRecordObject::getSize()
{
    return m_record.size;
}

int64_t CFileRecordObject::getLastAccessTime()
{
    return m_record.lastAccessTime;
}

int64_t CFileRecordObject::getLastWriteTime()
{
    return m_record.lastWriteTime;
}

int64_t CFileRecordObject::getCreationTime()
{
    return m_record.creationTime;
}

void CFileRecordObject::setCreationTime(int64_t time)
{
    // The item comes before the record, so that when this call throws the record keeps its former
    // time.
    setFileCreationTime(getURI().get(), time);
    m_record.creationTime = time;
}

int CFileRecordObject::getAttributes()
{
    return m_record.getAttributes();
}

void CFileRecordObject::setAttributes(int attributes)
{
    // The flags are taken from the returned value, not from the request: if hidden is asked for
    // but absent from written, m_record.hidden becomes false.
    const int written = setFileAttributes(getURI().get(), attributes);
    m_record.hidden = (written & kAttributeHidden) != 0;
    m_record.readOnly = (written & kAttributeReadOnly) != 0;
}

P<IURI> CFileRecordObject::getIconURI(bool open)
{
    return getPathIconURI(getURI(), open);
}

} // namespace tovu::posix
