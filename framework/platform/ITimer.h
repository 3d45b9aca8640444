// A one-shot or repeating timer with an interval and a list of callbacks.
#pragma once

#include "framework/platform/TCallbackList.h"

#include "framework/core/IBase.h"

#include <cstdint>

namespace tovu {

/// Fires on the GUI thread from the event loop. Callbacks may start, stop and re-time any
/// timer, their own included.
class ITimer : public virtual IBase
{
public:
    /// Each callback receives its target and the timer that fired.
    using Callbacks = TCallbackList<ITimer*>;

    /// Milliseconds. A running timer becomes due the new interval from now.
    virtual void setInterval(int32_t milliseconds) = 0;
    virtual int32_t getInterval() const = 0;
    /// Lives as long as the timer.
    virtual Callbacks& getCallbacks() = 0;
    /// Fires once, an interval from now; a running timer only switches to one-shot. A
    /// one-shot timer no longer runs when its callbacks are called.
    virtual void startOnce() = 0;
    /// Fires every interval; a running timer only switches to repeating.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

} // namespace tovu
