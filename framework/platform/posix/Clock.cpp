#include "framework/platform/Clock.h"

#include <atomic>
#include <ctime>

namespace tovu {

namespace {

/// Seconds from 1900-01-01 to 1970-01-01 (70 years, 17 of them leap years).
constexpr int64_t kClockSecondsFrom1900To1970 = 2208988800;

std::atomic<MonotonicClock> g_monotonicClock{nullptr};

int64_t readSystemMonotonic()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

/// Tick minus monotonic reading, fixed at the first tick so that ticks start at the wall
/// clock's milliseconds since 1900.
int64_t getTickBase()
{
    static const int64_t base = getCurrentTime() / 1000 - readSystemMonotonic();
    return base;
}

} // namespace

int64_t getTickCount()
{
    return getTickBase() + getMonotonicMilliseconds();
}

int64_t getCurrentTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<int64_t>(now.tv_sec) + kClockSecondsFrom1900To1970) * 1000000
        + now.tv_nsec / 1000;
}

int64_t getMonotonicMilliseconds()
{
    if (MonotonicClock clock = g_monotonicClock.load(std::memory_order_acquire))
        return clock();
    return readSystemMonotonic();
}

MonotonicClock setMonotonicClock(MonotonicClock clock)
{
    return g_monotonicClock.exchange(clock, std::memory_order_acq_rel);
}

} // namespace tovu
