/*
 * Turns a network address into a connection by asking the registered factories. The free function
 * goes through the global manager, which must be set first; the method it calls checks the address
 * and turns the null result of the asking method into an error. So callers of the manager choose
 * between null and an exception.
 */
#include "framework/net/CConnectionManager.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/Localize.h"

namespace tovu::net {

constinit P<IConnectionManager> IConnectionManager::global;

P<IConnection> createConnection(const P<INetAddress>& address, int32_t timeout, bool noDelay)
{
    // The local reference keeps the manager alive through the call, even if the global variable is
    // cleared meanwhile.
    P<IConnectionManager> manager = IConnectionManager::global;
    if (!manager)
        throw CInvalidObjectStateError(nullptr, latin1Literal("the network package is not loaded"));
    return manager->createConnection(address, ConnectionOptions{timeout, noDelay});
}

P<CConnectionManager> CConnectionManager::create()
{
    return adopt(new CConnectionManager());
}

P<IConnection> CConnectionManager::tryCreateConnection(const P<INetAddress>& address,
                                                       const ConnectionOptions& options)
{
    return m_factories.askLastFirst<P<IConnection>>(
        [&](IConnectionFactory& factory) { return factory.tryCreateConnection(address, options); });
}

P<IConnection> CConnectionManager::createConnection(const P<INetAddress>& address,
                                                    const ConnectionOptions& options)
{
    // Checked before the factories are asked, so that a missing address is not reported as an
    // unsupported type.
    if (!address)
        throw CInvalidArgError(this, latin1Literal("createConnection"), latin1Literal("address"));
    P<IConnection> connection = tryCreateConnection(address, options);
    if (!connection)
        throw CError(localize(
            latin1Literal("tovu.net.CConnectionManager.UnsupportedAddressType"),
            latin1Literal("Cannot create network connection. The address type is not supported.")));
    return connection;
}

void CConnectionManager::addFactory(const P<IConnectionFactory>& factory)
{
    m_factories.add(factory);
}

bool CConnectionManager::removeFactory(IConnectionFactory* factory)
{
    return m_factories.remove(factory);
}

} // namespace tovu::net
