/*
 * Creates the three network managers when the package is loaded and lets go of them when it is
 * unloaded, by way of the global variables through which other code reaches them.
 */
#include "framework/net/CPackage.h"

#include "framework/net/CConnectionDockManager.h"
#include "framework/net/CConnectionManager.h"
#include "framework/net/CNetNameResolverManager.h"
#include "framework/net/CTCPUDPNameResolver.h"
#include "framework/net/IConnectionDockManager.h"
#include "framework/net/IConnectionManager.h"
#include "framework/net/INetNameResolverManager.h"

#include "framework/core/String.h"

namespace tovu::net {

P<CPackage> CPackage::create()
{
    return adopt(new CPackage());
}

CPackage::CPackage() : CPackageBase(latin1Literal("tovu::net")) {}

void CPackage::onLoad()
{
    IConnectionManager::global = CConnectionManager::create();
    IConnectionDockManager::global = CConnectionDockManager::create();
    P<CNetNameResolverManager> resolvers = CNetNameResolverManager::create();
    // Registered before the manager is published below, so no user of the global sees it without
    // this resolver.
    resolvers->addResolver(CTCPUDPNameResolver::create());
    INetNameResolverManager::global = resolvers;
}

void CPackage::onUnload()
{
    // Clears in reverse order of loading; a manager still referenced elsewhere lives on.
    INetNameResolverManager::global = nullptr;
    IConnectionDockManager::global = nullptr;
    IConnectionManager::global = nullptr;
}

} // namespace tovu::net
