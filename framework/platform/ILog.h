// A sink for log lines with a level, a channel, a message and a time.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/String.h"

#include <cstdint>

namespace tovu {

/// A line is accepted when its level is at least the receiver's threshold.
class ILog : public virtual IBase
{
public:
    enum Level { kDebug = 0, kInfo = 1, kWarning = 2, kError = 3 };
    /// The time argument that stands for "now"; the sink that writes the line resolves it.
    static constexpr int64_t kCurrentTime = -1;

    virtual void setLevel(int threshold) = 0;
    virtual int getLevel() = 0;
    /// `time` is in milliseconds since 1900, or kCurrentTime. The channel names the part of
    /// the program that writes; the null and the empty string are both channels.
    virtual void log(int level, const String& channel, const String& message, int64_t time) = 0;
    virtual void debug(const String& channel, const String& message)
    {
        log(kDebug, channel, message, kCurrentTime);
    }
    virtual void info(const String& channel, const String& message)
    {
        log(kInfo, channel, message, kCurrentTime);
    }
    virtual void warning(const String& channel, const String& message)
    {
        log(kWarning, channel, message, kCurrentTime);
    }
    virtual void error(const String& channel, const String& message)
    {
        log(kError, channel, message, kCurrentTime);
    }
};

} // namespace tovu
