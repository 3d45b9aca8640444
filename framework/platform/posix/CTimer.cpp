/*
 * Turns starts, stops and interval changes into entries of the manager's schedule, which holds the
 * timer by bare pointer, so a running timer has to leave it before it is destroyed.
 */
#include "framework/platform/posix/CTimer.h"

#include "framework/platform/posix/CTimerManager.h"

#include <algorithm>

namespace tovu::posix {

P<CTimer> CTimer::create(CTimerManager* manager)
{
    return adopt(new CTimer(manager));
}

CTimer::CTimer(CTimerManager* manager) : m_manager(manager) {}

CTimer::~CTimer()
{
    if (m_running)
        m_manager->unschedule(this);
    m_running = false;
    m_callbacks.clear();
}

void CTimer::setInterval(int32_t milliseconds)
{
    m_interval = milliseconds;
    if (m_running)
        m_manager->reschedule(this);
}

int32_t CTimer::getInterval() const
{
    return m_interval;
}

ITimer::Callbacks& CTimer::getCallbacks()
{
    return m_callbacks;
}

void CTimer::startOnce()
{
    m_oneShot = true;
    beginRunning();
}

void CTimer::start()
{
    m_oneShot = false;
    beginRunning();
}

void CTimer::stop()
{
    if (m_running)
        m_manager->unschedule(this);
    m_running = false;
}

bool CTimer::isRunning() const
{
    return m_running;
}

bool CTimer::isOneShot() const
{
    return m_oneShot;
}

int64_t CTimer::getScheduleInterval() const
{
    // An interval of 0 would keep a repeating timer due for ever within one firing pass.
    return std::max<int64_t>(m_interval, 1);
}

void CTimer::beginRunning()
{
    // A second start leaves the due time alone, but the new mode counts: startOnce on a running
    // repeating timer lets it fire once more at the due time it had and then stop.
    if (m_running)
        return;
    m_running = true;
    m_manager->schedule(this);
}

} // namespace tovu::posix
