// Opens value stores by URI.
#pragma once

#include "framework/platform/IURI.h"
#include "framework/platform/IValueStore.h"

#include "framework/core/IBase.h"
#include "framework/core/P.h"

namespace tovu {

class IValueStoreFactory : public virtual IBase
{
public:
    /// Null for a URI the factory does not serve. `mode` (IValueStore::Mode) is passed on to
    /// the store.
    virtual P<IValueStore> openValueStore(const P<IURI>& uri, int mode) = 0;
};

} // namespace tovu
