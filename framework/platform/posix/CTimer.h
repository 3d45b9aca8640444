// A timer of the timer manager: one-shot or repeating, with its callbacks.
#pragma once

#include "framework/platform/ITimer.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <cstdint>

namespace tovu::posix {

class CTimerManager;

/// Keeps its manager alive. A repeating timer with an interval of 0 or less repeats every
/// millisecond.
class CTimer : public CObject, public ITimer
{
public:
    static P<CTimer> create(CTimerManager* manager);

    void setInterval(int32_t milliseconds) override;
    int32_t getInterval() const override;
    Callbacks& getCallbacks() override;
    void startOnce() override;
    void start() override;
    void stop() override;
    bool isRunning() const override;

private:
    friend class CTimerManager;

    explicit CTimer(CTimerManager* manager);
    ~CTimer() override;

    bool isOneShot() const;
    /// The interval the schedule uses: at least 1 ms.
    int64_t getScheduleInterval() const;

    void beginRunning();

    P<CTimerManager> m_manager;
    int32_t m_interval = 100;
    bool m_oneShot = false;
    bool m_running = false;
    Callbacks m_callbacks;
};

} // namespace tovu::posix
