// The process-wide connection factory: passes each request to the registered factories.
#pragma once

#include "framework/net/IConnectionFactory.h"
#include "framework/net/IConnectionManager.h"
#include "framework/net/TProviderList.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

namespace tovu::net {

/// createConnection raises CError (UnsupportedAddressType) when no factory answers.
class CConnectionManager : public CObject, public IConnectionManager
{
public:
    static P<CConnectionManager> create();

    P<IConnection> tryCreateConnection(const P<INetAddress>& address,
                                       const ConnectionOptions& options) override;
    P<IConnection> createConnection(const P<INetAddress>& address,
                                    const ConnectionOptions& options) override;
    void addFactory(const P<IConnectionFactory>& factory) override;
    bool removeFactory(IConnectionFactory* factory) override;

private:
    CConnectionManager() = default;

    TProviderList<IConnectionFactory> m_factories;
};

} // namespace tovu::net
