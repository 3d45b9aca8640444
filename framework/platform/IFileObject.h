// A file, a folder or a shell item, described by type, name, size, times and attributes.
#pragma once

#include "framework/platform/IURI.h"

#include "framework/core/IBase.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace tovu {

/// Times are microseconds since 1900-01-01 00:00 UTC; -1 stands for an absent size or time.
class IFileObject : public virtual IBase
{
public:
    enum Type { kTypeNotSet = -1, kTypeFile = 0, kTypeFolder = 1 };
    enum Attribute { kAttributeHidden = 1, kAttributeReadOnly = 2 };

    /// A Type value.
    virtual int getType() = 0;
    virtual bool isFile() = 0;
    virtual bool isFolder() = 0;
    /// The item can be opened as a folder.
    virtual bool mayHaveChildren() = 0;
    /// The item is a folder that holds, or is an ancestor of, file-system items.
    virtual bool isFileSystemAncestor() = 0;
    /// The display name.
    virtual String getName() = 0;
    virtual int64_t getSize() = 0;
    virtual int64_t getLastAccessTime() = 0;
    virtual int64_t getLastWriteTime() = 0;
    virtual int64_t getCreationTime() = 0;
    virtual void setCreationTime(int64_t time) = 0;
    /// Attribute flags.
    virtual int getAttributes() = 0;
    /// Writes the hidden and read-only flags to the item.
    virtual void setAttributes(int attributes) = 0;
    virtual P<IURI> getURI() = 0;
    /// The item's small icon (the open-folder form when `open` is set); null when it has none.
    virtual P<IURI> getIconURI(bool open) = 0;
};

} // namespace tovu
