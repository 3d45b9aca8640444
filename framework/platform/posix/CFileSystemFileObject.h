// The file object of one file or folder named by a local "file" URI.
#pragma once

#include "framework/platform/posix/CFileRecordObject.h"

#include "framework/platform/IURI.h"

#include "framework/core/P.h"

namespace tovu::posix {

class CFileSystemFileObject : public CFileRecordObject
{
public:
    /// Reads the item once (a trailing "/" of the path is ignored; links are followed).
    /// Throws CFileNotFoundError for the URI when the item is not there, else the system
    /// error.
    static P<CFileSystemFileObject> create(const P<IURI>& uri);

    /// The object's own copy of the URI it was built from.
    P<IURI> getURI() override;

private:
    explicit CFileSystemFileObject(const P<IURI>& uri);

    P<IURI> m_uri;
};

} // namespace tovu::posix
