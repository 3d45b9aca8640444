// The process-wide connection factory that asks the registered factories.
#pragma once

#include "framework/net/IConnectionFactory.h"

#include "framework/core/P.h"

namespace tovu::net {

/// Factories are asked from the last registered to the first.
class IConnectionManager : public virtual IConnectionFactory
{
public:
    /// Set and cleared by the network package.
    static P<IConnectionManager> global;

    virtual void addFactory(const P<IConnectionFactory>& factory) = 0;
    /// Removes the first registration; false when the factory was not registered.
    virtual bool removeFactory(IConnectionFactory* factory) = 0;
};

/// createConnection of IConnectionManager::global. Raises CInvalidObjectStateError when there
/// is no manager.
P<IConnection> createConnection(const P<INetAddress>& address, int32_t timeout, bool noDelay);

} // namespace tovu::net
