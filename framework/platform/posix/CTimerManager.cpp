/*
 * Fires timers from one list sorted by due time, with a single window timer set for its head.
 * Scheduling touches that window timer only when the head changes; its message then runs the due
 * callbacks and sets it again for what is left. Callbacks may start, stop or release timers, so
 * the list is brought up to date before each call.
 */
#include "framework/platform/posix/CTimerManager.h"

#include "framework/platform/posix/CTimer.h"
#include "framework/platform/posix/MessageLoop.h"

#include "framework/platform/Clock.h"

#include <algorithm>
#include <climits>

namespace tovu::posix {

P<CTimerManager> CTimerManager::create()
{
    return adopt(new CTimerManager());
}

CTimerManager::CTimerManager() : m_window(CMessageWindow::create())
{
    m_window->getMessageListeners().add(this);
}

CTimerManager::~CTimerManager()
{
    m_window->getMessageListeners().remove(this);
}

P<ITimer> CTimerManager::createTimer()
{
    return CTimer::create(this);
}

void CTimerManager::onMessage(uint32_t message, WParam, LParam)
{
    if (message == kMessageTimer && m_timerId != 0)
        fireDueTimers();
}

WindowHandle CTimerManager::getWindowHandle() const
{
    return m_window->getHandle();
}

bool CTimerManager::isTimerProgrammed() const
{
    return m_timerId != 0;
}

void CTimerManager::schedule(CTimer* timer)
{
    if (insert(Entry{getTickCount() + timer->getScheduleInterval(), timer}))
        programTimer();
}

void CTimerManager::unschedule(CTimer* timer)
{
    auto entry = find(timer);
    if (entry != m_schedule.end())
        m_schedule.erase(entry);
}

void CTimerManager::reschedule(CTimer* timer)
{
    auto entry = find(timer);
    if (entry == m_schedule.end()) {
        schedule(timer);
        return;
    }
    const bool wasHead = entry == m_schedule.begin();
    m_schedule.erase(entry);
    const bool isHead = insert(Entry{getTickCount() + timer->getScheduleInterval(), timer});
    if (wasHead || isHead)
        programTimer();
}

bool CTimerManager::insert(const Entry& entry)
{
    auto later = std::find_if(m_schedule.begin(), m_schedule.end(),
                              [&](const Entry& scheduled) { return scheduled.due > entry.due; });
    const bool becomesHead = later == m_schedule.begin();
    m_schedule.insert(later, entry);
    return becomesHead;
}

CTimerManager::Schedule::iterator CTimerManager::find(CTimer* timer)
{
    return std::find_if(m_schedule.begin(), m_schedule.end(),
                        [&](const Entry& scheduled) { return scheduled.timer == timer; });
}

void CTimerManager::programTimer()
{
    if (m_timerId != 0) {
        killTimer(m_window->getHandle(), m_timerId);
        m_timerId = 0;
    }
    if (m_schedule.empty())
        return;
    // An entry due in 3 ms, or overdue, gets 10 ms. The upper bound keeps the cast in range when a
    // timer of the longest interval has fired early and is due up to 5 ms beyond INT_MAX.
    const int64_t delay =
        std::clamp<int64_t>(m_schedule.front().due - getTickCount(), kMinimumDelay, INT_MAX);
    m_timerId = setTimer(m_window->getHandle(), kTimerId, static_cast<int32_t>(delay));
}

void CTimerManager::fireDueTimers()
{
    const int64_t now = getTickCount();
    P<CTimer> held;
    // Reprograms even when a callback throws; runs before `held` lets go of the last timer.
    struct Reprogram
    {
        CTimerManager& manager;
        ~Reprogram() { manager.programTimer(); }
    } reprogram{*this};

    while (!m_schedule.empty() && m_schedule.front().due <= now + kDueSlack) {
        Entry entry = m_schedule.front();
        m_schedule.pop_front();
        // The callback may drop the last other reference to the timer, and the timer in turn keeps
        // this manager alive.
        held.reset(entry.timer);
        CTimer& timer = *entry.timer;
        if (timer.isOneShot()) {
            timer.m_running = false;
        } else {
            // A timer that fell behind fires once late, once more at now + slack, and then
            // continues an interval later.
            entry.due = std::max(entry.due + timer.getScheduleInterval(), now + kDueSlack);
            // With now 1000, due 700 and interval 100, due becomes 1005, still inside this pass,
            // and after the second call 1105, which is outside it.
            insert(entry);
        }
        // By now a one-shot timer is marked stopped and can be started again from its callback,
        // while a repeating one is back in the list, where stop() finds it.
        timer.m_callbacks.call(&timer);
    }
}

} // namespace tovu::posix
