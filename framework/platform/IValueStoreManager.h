// The process-wide value-store factory that asks the registered factories in turn.
#pragma once

#include "framework/platform/IValueStoreFactory.h"

#include "framework/core/P.h"

namespace tovu {

/// Factories are asked in registration order; the first store wins. The manager raises
/// nothing of its own: a URI nobody serves gives null.
class IValueStoreManager : public virtual IValueStoreFactory
{
public:
    /// The manager value stores are opened through; null until the core package creates it.
    /// Replaced only on the thread that starts the framework.
    static P<IValueStoreManager> global;

    /// No duplicate check.
    virtual void addFactory(const P<IValueStoreFactory>& factory) = 0;
    /// Removes the first registration; an unknown factory is ignored.
    virtual void removeFactory(IValueStoreFactory* factory) = 0;
};

} // namespace tovu
