// The process-wide process factory that asks the registered factories in turn.
#pragma once

#include "framework/platform/IProcessFactory.h"

#include "framework/core/P.h"

namespace tovu {

/// Factories are asked in registration order; the first process wins.
class IProcessManager : public virtual IProcessFactory
{
public:
    /// The manager programs are started through; null until the core package creates it.
    /// Replaced only on the thread that starts the framework.
    static P<IProcessManager> global;

    /// No duplicate check.
    virtual void addFactory(const P<IProcessFactory>& factory) = 0;
    /// Removes the first registration; an unknown factory is ignored.
    virtual void removeFactory(IProcessFactory* factory) = 0;
};

} // namespace tovu
