// The process-wide dock factory that asks the registered dock factories.
#pragma once

#include "framework/net/IConnectionDockFactory.h"

#include "framework/core/P.h"

namespace tovu::net {

/// Factories are asked from the last registered to the first.
class IConnectionDockManager : public virtual IConnectionDockFactory
{
public:
    /// Set and cleared by the network package.
    static P<IConnectionDockManager> global;

    virtual void addFactory(const P<IConnectionDockFactory>& factory) = 0;
    /// Removes the first registration; false when the factory was not registered.
    virtual bool removeFactory(IConnectionDockFactory* factory) = 0;
};

} // namespace tovu::net
