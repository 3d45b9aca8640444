/*
 * Passes a window's periodic timer message on to listeners. restart sets the timer, its message
 * enters through handleMessage, and tick calls the listeners, which may change the list meanwhile.
 * setInterval has to come before the first restart, since the interval is 0 until then.
 */
#include "framework/platform/posix/CWindowTimer.h"

#include "framework/platform/posix/MessageLoop.h"

#include "framework/core/CErrors.h"
#include "framework/core/Localize.h"
#include "framework/core/String.h"

namespace tovu::posix {

P<CWindowTimer> CWindowTimer::create(WindowHandle parent)
{
    return adopt(new CWindowTimer(parent));
}

CWindowTimer::CWindowTimer(WindowHandle parent)
    : CMessageWindow(parent), m_listeners(TFrailArray<ITimerListener>::create())
{}

CWindowTimer::~CWindowTimer() = default;

int32_t CWindowTimer::getInterval() const
{
    return m_interval;
}

bool CWindowTimer::isRunning() const
{
    return m_timerId != 0;
}

TFrailArray<CWindowTimer::ITimerListener>& CWindowTimer::getTimerListeners()
{
    return *m_listeners;
}

void CWindowTimer::setInterval(int32_t milliseconds)
{
    if (milliseconds <= 0)
        throw CInvalidArgError(localize(latin1Literal("tovu.win32.CWindowTimer.IntervalGEZero"),
                                        latin1Literal("window timer intervals have to be >=0")),
                               nullString());
    m_interval = milliseconds;
    if (m_timerId != 0)
        restart();
}

void CWindowTimer::restart()
{
    if (m_timerId != 0) {
        killTimer(getHandle(), m_timerId);
        m_timerId = 0;
    }
    // A tick of the old timer may still be queued and would reach the listeners before the new
    // interval has passed.
    drainTimerMessages(getHandle());
    m_timerId = setTimer(getHandle(), kTimerId, m_interval);
}

LResult CWindowTimer::handleMessage(uint32_t message, WParam wParam, LParam lParam)
{
    if (message == kMessageTimer && m_timerId != 0 && wParam == m_timerId)
        tick();
    return CMessageWindow::handleMessage(message, wParam, lParam);
}

void CWindowTimer::tick()
{
    drainTimerMessages(getHandle());
    for (int32_t i = m_listeners->getCount() - 1; i >= 0; --i) {
        // A listener may remove others: if the one at index 2 of three takes out two, index 1 is
        // past the end and skipped, and index 0 is still called.
        if (i >= m_listeners->getCount())
            continue;
        P<ITimerListener> listener(m_listeners->get(i).get());
        if (listener)
            listener->onTimer(this);
    }
}

} // namespace tovu::posix
