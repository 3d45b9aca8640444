/*
 * Makes connection docks by offering the address and options to the registered factories.
 * tryCreateDock reports an unsupported address as a null result, and createDock builds on it,
 * turning that null into an error.
 */
#include "framework/net/CConnectionDockManager.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/Localize.h"

namespace tovu::net {

// constinit guarantees that the pointer is set up at compile time, so initialisers of other static
// objects cannot run before it.
constinit P<IConnectionDockManager> IConnectionDockManager::global;

P<CConnectionDockManager> CConnectionDockManager::create()
{
    return adopt(new CConnectionDockManager());
}

P<IConnectionDock> CConnectionDockManager::tryCreateDock(const P<INetAddress>& address,
                                                         const ConnectionOptions& options)
{
    return m_factories.askLastFirst<P<IConnectionDock>>(
        [&](IConnectionDockFactory& factory) { return factory.tryCreateDock(address, options); });
}

P<IConnectionDock> CConnectionDockManager::createDock(const P<INetAddress>& address,
                                                      const ConnectionOptions& options)
{
    // Checked only here: tryCreateDock hands a null address on to the factories.
    if (!address)
        throw CInvalidArgError(this, latin1Literal("createDock"), latin1Literal("address"));
    P<IConnectionDock> dock = tryCreateDock(address, options);
    // Reached when no factory supplied a dock, which includes having no factories registered.
    if (!dock)
        throw CError(localize(
            latin1Literal("tovu.net.CConnectionDockManager.UnsupportedAddressType"),
            latin1Literal(
                "Cannot create network connection dock. The address type is not supported.")));
    return dock;
}

void CConnectionDockManager::addFactory(const P<IConnectionDockFactory>& factory)
{
    m_factories.add(factory);
}

bool CConnectionDockManager::removeFactory(IConnectionDockFactory* factory)
{
    return m_factories.remove(factory);
}

} // namespace tovu::net
