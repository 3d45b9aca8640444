/*
 * Walks the entries of one shell folder by turning itself into each item in turn through the
 * inherited setItem. The constructor binds the folder and opens its enumerator, next draws item
 * strings until one can be described, and openSubCursor starts a separate cursor from the current
 * item's URI.
 */
#include "framework/platform/posix/CShellFolderCursor.h"

#include "framework/platform/posix/ShellNamespace.h"

#include "framework/platform/CURIErrors.h"
#include "framework/platform/NativePath.h"

#include "framework/core/CException.h"

#include <string>

namespace tovu::posix {

P<CShellFolderCursor> CShellFolderCursor::create(const P<IURI>& uri)
{
    return adopt(new CShellFolderCursor(uri));
}

CShellFolderCursor::CShellFolderCursor(const P<IURI>& uri)
{
    P<CItemIDList> list;
    if (uri->isScheme(latin1Literal("file")))
        list = pathToItemIDList(getNativePath(uri.get(), false));
    else if (uri->isScheme(latin1Literal("shellid")))
        list = uriToItemIDList(uri);
    else
        throw CURITypeNotSupportedError(uri.get());
    // Kept outside the try block: a folder that cannot be bound is an error, and only a failed
    // listing gives an empty cursor.
    m_folder = CShellFolder::create(list.get());
    try {
        m_items = m_folder->enumObjects();
    } catch (const CException&) {
        m_items = nullptr;
    }
}

bool CShellFolderCursor::next()
{
    if (!m_items)
        return false;
    std::string item;
    while (m_items->next(item)) {
        try {
            setItem(m_folder, item);
            return true;
        } catch (const CError&) {
            // Gone or unreadable since the folder was listed.
        }
    }
    // The fields are not reset at the end, so the getters still answer from what setItem last
    // stored.
    return false;
}

P<IFileObjectCursor> CShellFolderCursor::openSubCursor()
{
    const P<IURI> uri = getURI();
    if (!uri)
        throw CError(latin1Literal("Error binding to shell folder."));
    return create(uri);
}

} // namespace tovu::posix
