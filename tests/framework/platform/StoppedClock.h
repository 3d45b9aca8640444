// Test support: the framework's monotonic clock stands still until the test moves it on.
#pragma once

#include "framework/platform/Clock.h"

#include <atomic>
#include <cstdint>

namespace test {

/// Puts a hand-driven clock behind getMonotonicMilliseconds for its lifetime; one at a time.
class StoppedClock
{
public:
    StoppedClock() : m_previous(tovu::setMonotonicClock(&read)) {}
    ~StoppedClock() { tovu::setMonotonicClock(m_previous); }
    StoppedClock(const StoppedClock&) = delete;
    StoppedClock& operator=(const StoppedClock&) = delete;

    void advance(int64_t milliseconds) { s_now += milliseconds; }

private:
    static int64_t read() { return s_now; }

    static inline std::atomic<int64_t> s_now{1000000};
    tovu::MonotonicClock m_previous;
};

} // namespace test
