/*
 * Connects the POSIX TCP factories and the DNS resolver to the global network managers on load,
 * and takes them out on unload. Loading first brings in the package that supplies the managers,
 * then checks them, builds the three objects and registers them one by one. The members record
 * what was registered, and unloading works through them in reverse order.
 */
#include "framework/net/posix/CPackage.h"

#include "framework/net/posix/BrokenPipeSignal.h"

#include "framework/net/IConnectionDockManager.h"
#include "framework/net/IConnectionManager.h"
#include "framework/net/INetNameResolverManager.h"

#include "framework/core/CErrors.h"
#include "framework/core/IPackageManager.h"
#include "framework/core/String.h"

namespace tovu::net::posix {

P<CPackage> CPackage::create()
{
    return adopt(new CPackage());
}

CPackage::CPackage() : CPackageBase(latin1Literal("tovu::net::posix")) {}

void CPackage::onLoad()
{
    if (const P<IPackageManager> packages = IPackageManager::global)
        packages->loadPackage(latin1Literal("tovu::net"));
    // Read only after the load above, which may be what sets these globals.
    const P<IConnectionManager> connections = IConnectionManager::global;
    const P<IConnectionDockManager> docks = IConnectionDockManager::global;
    const P<INetNameResolverManager> resolvers = INetNameResolverManager::global;
    if (!connections || !docks || !resolvers)
        throw CInvalidObjectStateError(this,
                                       latin1Literal("the package \"tovu::net\" is not loaded"));
    ignoreBrokenPipeSignal();

    // Everything is made before anything is registered: a failure leaves the managers as
    // they were.
    P<CTCPConnectionFactory> connectionFactory = CTCPConnectionFactory::create();
    P<CTCPConnectionDockFactory> dockFactory = CTCPConnectionDockFactory::create();
    P<CDNSNameResolver> resolver = CDNSNameResolver::create();
    // Each member is set before its object is registered, so if a later step throws, whatever was
    // already registered can still be reached by onUnload.
    m_connectionFactory = connectionFactory;
    connections->addFactory(connectionFactory);
    m_dockFactory = dockFactory;
    docks->addFactory(dockFactory);
    m_resolver = resolver;
    resolvers->addResolver(resolver);
}

void CPackage::onUnload()
{
    // A set member marks work to undo, so a repeated unload does nothing. If the manager is
    // already gone, the reference is still dropped.
    if (m_resolver) {
        if (const P<INetNameResolverManager> resolvers = INetNameResolverManager::global)
            resolvers->removeResolver(m_resolver.get());
        m_resolver = nullptr;
    }
    if (m_dockFactory) {
        if (const P<IConnectionDockManager> docks = IConnectionDockManager::global)
            docks->removeFactory(m_dockFactory.get());
        m_dockFactory = nullptr;
    }
    if (m_connectionFactory) {
        if (const P<IConnectionManager> connections = IConnectionManager::global)
            connections->removeFactory(m_connectionFactory.get());
        m_connectionFactory = nullptr;
    }
}

} // namespace tovu::net::posix
