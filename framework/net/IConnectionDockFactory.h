// Opens docks at the kinds of address it knows.
#pragma once

#include "framework/net/ConnectionOptions.h"
#include "framework/net/IConnectionDock.h"
#include "framework/net/INetAddress.h"

#include "framework/core/IBase.h"
#include "framework/core/P.h"

namespace tovu::net {

class IConnectionDockFactory : public virtual IBase
{
public:
    /// Null for a null address or one of a kind this factory does not handle.
    virtual P<IConnectionDock> tryCreateDock(const P<INetAddress>& address,
                                             const ConnectionOptions& options) = 0;
    /// Raises for an address this factory does not handle (CInvalidArgError when null).
    virtual P<IConnectionDock> createDock(const P<INetAddress>& address,
                                          const ConnectionOptions& options) = 0;
};

} // namespace tovu::net
