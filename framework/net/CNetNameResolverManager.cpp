/*
 * Resolves URIs to network addresses by asking the registered resolvers, either in one call or by
 * starting a resolution object for the caller. The free functions only forward to the global
 * manager and fail when none is set. For each way there is a method that returns null on failure
 * and one built on it that raises an error instead.
 */
#include "framework/net/CNetNameResolverManager.h"

#include "framework/platform/CURIErrors.h"

#include "framework/core/CErrors.h"
#include "framework/core/Localize.h"

namespace tovu::net {

// Null from the start of the program, as constinit rules out a run-time initialiser; manager()
// relies on that to notice that none has been set.
constinit P<INetNameResolverManager> INetNameResolverManager::global;

namespace {

INetNameResolverManager& manager()
{
    if (!INetNameResolverManager::global)
        throw CInvalidObjectStateError(nullptr, latin1Literal("the network package is not loaded"));
    return *INetNameResolverManager::global;
}

} // namespace

P<INetAddress> tryResolveAddress(const P<IURI>& uri)
{
    return manager().tryResolve(uri);
}

P<INetAddress> resolveAddress(const P<IURI>& uri)
{
    return manager().resolve(uri);
}

P<INetNameResolution> tryResolveName(const P<IURI>& uri)
{
    return manager().tryStartResolution(uri);
}

P<INetNameResolution> resolveName(const P<IURI>& uri)
{
    return manager().startResolution(uri);
}

P<CNetNameResolverManager> CNetNameResolverManager::create()
{
    return adopt(new CNetNameResolverManager());
}

P<INetAddress> CNetNameResolverManager::tryResolve(const P<IURI>& uri)
{
    // The lambda refers to the caller's uri, so it must not outlive this call.
    return m_resolvers.askLastFirst<P<INetAddress>>(
        [&](INetNameResolver& resolver) { return resolver.tryResolve(uri); });
}

P<INetAddress> CNetNameResolverManager::resolve(const P<IURI>& uri)
{
    P<INetAddress> address = tryResolve(uri);
    // A null result does not tell an unknown scheme from a name without an address, so the text
    // blames neither.
    if (!address)
        throw CURIError(
            localize(latin1Literal("tovu.net.CNetNameResolverManager.CannotResolveName"),
                     latin1Literal("Error resolving the network name '%URI%'.")),
            uri.get());
    return address;
}

P<INetNameResolution> CNetNameResolverManager::tryStartResolution(const P<IURI>& uri)
{
    return m_resolvers.askLastFirst<P<INetNameResolution>>(
        [&](INetNameResolver& resolver) { return resolver.tryStartResolution(uri); });
}

P<INetNameResolution> CNetNameResolverManager::startResolution(const P<IURI>& uri)
{
    P<INetNameResolution> resolution = tryStartResolution(uri);
    if (!resolution)
        throw CURIError(
            localize(latin1Literal("tovu.net.CNetNameResolverManager.NamingSchemeNotSupported"),
                     latin1Literal("Error resolving the network name '%URI%'. The naming scheme "
                                   "is not supported.")),
            uri.get());
    return resolution;
}

void CNetNameResolverManager::addResolver(const P<INetNameResolver>& resolver)
{
    m_resolvers.add(resolver);
}

bool CNetNameResolverManager::removeResolver(INetNameResolver* resolver)
{
    return m_resolvers.remove(resolver);
}

} // namespace tovu::net
