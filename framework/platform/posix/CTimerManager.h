// The timer manager: every running timer in one schedule, driven by one window timer.
#pragma once

#include "framework/platform/posix/CMessageWindow.h"
#include "framework/platform/posix/WindowMessage.h"

#include "framework/platform/ITimer.h"
#include "framework/platform/ITimerManager.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <cstdint>
#include <list>

namespace tovu::posix {

class CTimer;

/// The schedule is sorted by due time (ticks); timers due at the same time fire in the order
/// they were scheduled. The manager's own window timer is always programmed for the
/// earliest entry. GUI thread only.
class CTimerManager : public CObject, public ITimerManager, public CMessageWindow::IMessageListener
{
public:
    static constexpr uint32_t kTimerId = 17;
    /// A timer fires when it is due at most this many milliseconds after now.
    static constexpr int64_t kDueSlack = 5;
    /// The shortest delay the window timer is programmed for, in milliseconds.
    static constexpr int64_t kMinimumDelay = 10;

    /// Raises CError when the manager's window cannot be created.
    static P<CTimerManager> create();

    P<ITimer> createTimer() override;
    void onMessage(uint32_t message, WParam wParam, LParam lParam) override;

    /// The manager's window, on which its timer runs.
    WindowHandle getWindowHandle() const;
    /// Whether the window timer is set (it stays set after the earliest timer stops).
    bool isTimerProgrammed() const;

private:
    friend class CTimer;

    struct Entry
    {
        int64_t due;
        CTimer* timer; // not counted: a timer leaves the schedule before it dies
    };
    using Schedule = std::list<Entry>;

    CTimerManager();
    ~CTimerManager() override;

    void schedule(CTimer* timer);
    /// Removes the timer's first entry; the window timer stays as it is.
    void unschedule(CTimer* timer);
    /// Due an interval from now, or scheduled when it had no entry.
    void reschedule(CTimer* timer);

    /// Inserts before the first later entry; true when the entry became the head.
    bool insert(const Entry& entry);
    Schedule::iterator find(CTimer* timer);
    void programTimer();
    void fireDueTimers();

    Schedule m_schedule;
    uint32_t m_timerId = 0;
    P<CMessageWindow> m_window;
};

} // namespace tovu::posix
