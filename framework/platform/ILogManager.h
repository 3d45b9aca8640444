// The process-wide log that forwards lines to the sinks registered for their channel.
#pragma once

#include "framework/platform/ILog.h"

#include "framework/core/P.h"
#include "framework/core/String.h"

namespace tovu {

class ILogManager : public virtual ILog
{
public:
    /// The log the framework and the application write to; null until the core package
    /// creates it. Replaced only on the thread that starts the framework.
    static P<ILogManager> global;

    /// Registers `sink` (retained) for `channel`; the null string registers it for every
    /// channel. Registering a sink twice delivers its lines twice.
    virtual void addLog(const String& channel, ILog* sink) = 0;
    /// Removes one registration of `sink` for `channel`; an unknown one is ignored.
    virtual void removeLog(const String& channel, ILog* sink) = 0;
};

} // namespace tovu
