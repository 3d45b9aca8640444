// The maker of the framework's timers.
#pragma once

#include "framework/platform/ITimer.h"

#include "framework/core/IBase.h"
#include "framework/core/P.h"

namespace tovu {

class ITimerManager : public virtual IBase
{
public:
    /// The named global "tovu::ITimerManager::global"; null until a package provides it.
    static P<ITimerManager> global;

    /// A new stopped timer with an interval of 100 ms.
    virtual P<ITimer> createTimer() = 0;
};

} // namespace tovu
