// Walks the items of one shell folder; the cursor is the current item.
#pragma once

#include "framework/platform/posix/CShellFileObject.h"
#include "framework/platform/posix/CShellFolder.h"

#include "framework/platform/IFileObjectCursor.h"
#include "framework/platform/IURI.h"

#include "framework/core/P.h"

#include <memory>

namespace tovu::posix {

/// Before the first next the cursor stands on no item (type -1, no URI). Items whose
/// information cannot be read are passed over.
class CShellFolderCursor : public CShellFileObject, public virtual IFileObjectCursor
{
public:
    /// A "file" or "shellid" URI of a folder. Throws CURITypeNotSupportedError for the URI
    /// with another scheme, and the errors of naming and binding the folder; a folder that
    /// cannot be listed gives an empty cursor.
    static P<CShellFolderCursor> create(const P<IURI>& uri);

    bool next() override;
    /// A cursor over the current item, which must be a folder ("Error binding to shell
    /// folder." otherwise, and before the first item).
    P<IFileObjectCursor> openSubCursor() override;

private:
    explicit CShellFolderCursor(const P<IURI>& uri);

    std::unique_ptr<CShellFolder::Enumerator> m_items;
};

} // namespace tovu::posix
