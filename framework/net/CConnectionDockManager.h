// The process-wide dock factory: passes each request to the registered factories.
#pragma once

#include "framework/net/IConnectionDockFactory.h"
#include "framework/net/IConnectionDockManager.h"
#include "framework/net/TProviderList.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

namespace tovu::net {

/// createDock raises CError (UnsupportedAddressType) when no factory answers.
class CConnectionDockManager : public CObject, public IConnectionDockManager
{
public:
    static P<CConnectionDockManager> create();

    P<IConnectionDock> tryCreateDock(const P<INetAddress>& address,
                                     const ConnectionOptions& options) override;
    P<IConnectionDock> createDock(const P<INetAddress>& address,
                                  const ConnectionOptions& options) override;
    void addFactory(const P<IConnectionDockFactory>& factory) override;
    bool removeFactory(IConnectionDockFactory* factory) override;

private:
    CConnectionDockManager() = default;

    TProviderList<IConnectionDockFactory> m_factories;
};

} // namespace tovu::net
