/*
 * Presents the root of the shell namespace as a folder whose name, item list and URI are set once
 * in the constructor. There is no file behind it, so size and times read as -1 and attributes as
 * 0. Only the icon is looked up on each call, from the root item list.
 */
#include "framework/platform/posix/CDesktopFileObject.h"

#include "framework/platform/posix/ShellIcons.h"
#include "framework/platform/posix/ShellNamespace.h"

#include "framework/core/CErrors.h"
#include "framework/core/Localize.h"

namespace tovu::posix {

P<CDesktopFileObject> CDesktopFileObject::create()
{
    return adopt(new CDesktopFileObject());
}

// Members are initialised in the order of their declaration, and m_uri is built from *m_rootList,
// so m_rootList must stay declared before m_uri.
CDesktopFileObject::CDesktopFileObject()
    : m_rootList(getDesktopItemIDList()),
      m_name(
          localize(latin1Literal("tovu.posix.CDesktopFileObject.Name"), latin1Literal("Desktop"))),
      m_uri(itemIDListToURI(*m_rootList, true))
{}

int CDesktopFileObject::getType()
{
    return kTypeFolder;
}

bool CDesktopFileObject::isFile()
{
    return false;
}

bool CDesktopFileObject::isFolder()
{
    return true;
}

bool CDesktopFileObject::mayHaveChildren()
{
    return true;
}

bool CDesktopFileObject::isFileSystemAncestor()
{
    return true;
}

String CDesktopFileObject::getName()
{
    return m_name;
}

int64_t CDesktopFileObject::getSize()
{
    return -1;
}

int64_t CDesktopFileObject::getLastAccessTime()
{
    return -1;
}

int64_t CDesktopFileObject::getLastWriteTime()
{
    return -1;
}

int64_t CDesktopFileObject::getCreationTime()
{
    return -1;
}

void CDesktopFileObject::setCreationTime(int64_t)
{
    throw CReadOnlyError(latin1Literal("desktop"));
}

int CDesktopFileObject::getAttributes()
{
    return 0;
}

void CDesktopFileObject::setAttributes(int)
{
    throw CReadOnlyError(latin1Literal("desktop"));
}

P<IURI> CDesktopFileObject::getURI()
{
    return m_uri;
}

P<IURI> CDesktopFileObject::getIconURI(bool open)
{
    return getFileInfoIconURI(*m_rootList, open);
}

} // namespace tovu::posix
