// The common body of the file objects and folder cursors of the file system: a file record
// read once and answered from.
#pragma once

#include "framework/platform/posix/FileRecord.h"

#include "framework/platform/IFileObject.h"
#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace tovu::posix {

/// A snapshot: the record is not refreshed, except that the setters write their new values
/// into it after changing the item. Subclasses name the item by getURI.
class CFileRecordObject : public CObject, public virtual IFileObject
{
public:
    int getType() override;
    bool isFile() override;
    bool isFolder() override;
    bool mayHaveChildren() override;
    bool isFileSystemAncestor() override;
    String getName() override;
    int64_t getSize() override;
    int64_t getLastAccessTime() override;
    int64_t getLastWriteTime() override;
    int64_t getCreationTime() override;
    /// See setFileCreationTime: always throws here.
    void setCreationTime(int64_t time) override;
    int getAttributes() override;
    /// Only the read-only flag can be written (see setFileAttributes).
    void setAttributes(int attributes) override;
    /// Looked up on every call.
    P<IURI> getIconURI(bool open) override;

protected:
    CFileRecordObject() = default;

    FileRecord m_record;
};

} // namespace tovu::posix
