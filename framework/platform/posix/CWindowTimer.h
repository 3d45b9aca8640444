// A message window with a periodic timer that tells its listeners on every tick.
#pragma once

#include "framework/platform/posix/CMessageWindow.h"
#include "framework/platform/posix/WindowMessage.h"

#include "framework/core/IBase.h"
#include "framework/core/P.h"
#include "framework/core/TFrailArray.h"

#include <cstdint>

namespace tovu::posix {

/// Runs from the first restart until it is destroyed. Ticks that fall due while a tick is
/// still running are dropped.
class CWindowTimer : public CMessageWindow
{
public:
    class ITimerListener : public virtual IBase
    {
    public:
        virtual void onTimer(CWindowTimer* timer) = 0;
    };

    /// The id of the window's timer.
    static constexpr uint32_t kTimerId = 17;

    /// Raises CError when the window cannot be created.
    static P<CWindowTimer> create(WindowHandle parent = 0);

    /// Milliseconds; 0 before the first setInterval.
    int32_t getInterval() const;
    bool isRunning() const;
    /// Listeners are told the last added first; the list does not keep them alive.
    TFrailArray<ITimerListener>& getTimerListeners();

    /// `milliseconds` must be above 0, else CInvalidArgError and nothing changes. A running
    /// timer starts over with the new interval; a stopped one only stores it.
    void setInterval(int32_t milliseconds);
    /// (Re)starts the timer with the interval, dropping ticks that are due.
    void restart();

    LResult handleMessage(uint32_t message, WParam wParam, LParam lParam) override;

protected:
    explicit CWindowTimer(WindowHandle parent);
    ~CWindowTimer() override;

private:
    void tick();

    int32_t m_interval = 0;
    uint32_t m_timerId = 0;
    P<TFrailArray<ITimerListener>> m_listeners;
};

} // namespace tovu::posix
