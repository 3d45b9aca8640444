// Walks the entries of a folder; the cursor itself describes the entry it stands on.
#pragma once

#include "framework/platform/IFileObject.h"

#include "framework/core/P.h"

namespace tovu {

class IFileObjectCursor : public virtual IFileObject
{
public:
    /// Moves to the next entry (the first call to the first one); false when there is none.
    virtual bool next() = 0;
    /// A new cursor over the current entry's children.
    virtual P<IFileObjectCursor> openSubCursor() = 0;
};

} // namespace tovu
