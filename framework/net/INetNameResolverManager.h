// The process-wide resolver that asks the registered resolvers.
#pragma once

#include "framework/net/INetAddress.h"
#include "framework/net/INetNameResolution.h"
#include "framework/net/INetNameResolver.h"

#include "framework/platform/IURI.h"

#include "framework/core/P.h"

namespace tovu::net {

/// Resolvers are asked from the last registered to the first.
class INetNameResolverManager : public virtual INetNameResolver
{
public:
    /// Set and cleared by the network package.
    static P<INetNameResolverManager> global;

    virtual void addResolver(const P<INetNameResolver>& resolver) = 0;
    /// Removes the first registration; false when the resolver was not registered.
    virtual bool removeResolver(INetNameResolver* resolver) = 0;
};

// The operations of INetNameResolverManager::global. Each raises CInvalidObjectStateError
// when there is no manager.
P<INetAddress> tryResolveAddress(const P<IURI>& uri);
P<INetAddress> resolveAddress(const P<IURI>& uri);
P<INetNameResolution> tryResolveName(const P<IURI>& uri);
P<INetNameResolution> resolveName(const P<IURI>& uri);

} // namespace tovu::net
