// The process-wide resolver: passes each URI to the registered resolvers.
#pragma once

#include "framework/net/INetNameResolver.h"
#include "framework/net/INetNameResolverManager.h"
#include "framework/net/TProviderList.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

namespace tovu::net {

/// resolve raises CURIError (CannotResolveName) when no resolver finds an address;
/// startResolution raises CURIError (NamingSchemeNotSupported) when none handles the URI.
class CNetNameResolverManager : public CObject, public INetNameResolverManager
{
public:
    static P<CNetNameResolverManager> create();

    P<INetAddress> tryResolve(const P<IURI>& uri) override;
    P<INetAddress> resolve(const P<IURI>& uri) override;
    P<INetNameResolution> tryStartResolution(const P<IURI>& uri) override;
    P<INetNameResolution> startResolution(const P<IURI>& uri) override;
    void addResolver(const P<INetNameResolver>& resolver) override;
    bool removeResolver(INetNameResolver* resolver) override;

private:
    CNetNameResolverManager() = default;

    TProviderList<INetNameResolver> m_resolvers;
};

} // namespace tovu::net
