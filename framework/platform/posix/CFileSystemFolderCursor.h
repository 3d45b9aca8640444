// Walks the entries of one folder of the file system; the cursor is the current entry.
#pragma once

#include "framework/platform/posix/CFileRecordObject.h"

#include "framework/platform/CURI.h"
#include "framework/platform/IFileObjectCursor.h"
#include "framework/platform/IURI.h"

#include "framework/core/P.h"

#include <dirent.h>

namespace tovu::posix {

/// Lists every entry but "." and "..", hidden ones included, in the order the system gives
/// them (unsorted). The first entry is read when the cursor is made and becomes current with
/// the first next. A folder that cannot be opened gives an empty cursor, no error.
class CFileSystemFolderCursor : public CFileRecordObject, public virtual IFileObjectCursor
{
public:
    /// Entry URIs are resolved against `folderURI` taken in folder form (with a trailing "/"
    /// added when it has none).
    static P<CFileSystemFolderCursor> create(const P<IURI>& folderURI);

    bool next() override;
    /// Throws CError "The file object is not a folder." when the current entry is a file.
    P<IFileObjectCursor> openSubCursor() override;
    /// A new URI on every call; a folder's ends with "/".
    P<IURI> getURI() override;

private:
    explicit CFileSystemFolderCursor(const P<IURI>& folderURI);
    ~CFileSystemFolderCursor() override;

    /// Reads the next entry that is no dot entry; closes the folder at the end.
    void readEntry();
    void close();

    P<CURI> m_folderURI;
    DIR* m_folder = nullptr;
    bool m_firstPending = true;
};

} // namespace tovu::posix
