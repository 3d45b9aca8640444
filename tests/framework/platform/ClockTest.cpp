#include "framework/platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace tovu {
namespace {

using namespace std::chrono;

TEST(ClockTest, CurrentTimeCountsMicrosecondsSince1900)
{
    const int64_t secondsFrom1900To1970 =
        duration_cast<seconds>(sys_days{1970y / January / 1} - sys_days{1900y / January / 1})
            .count();
    const int64_t before =
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const int64_t time = getCurrentTime();
    const int64_t after =
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();

    EXPECT_GE(time, before + secondsFrom1900To1970 * 1000000);
    EXPECT_LE(time, after + secondsFrom1900To1970 * 1000000);
}

TEST(ClockTest, TickCountStartsAtTheWallClockAndFollowsTheMonotonicClock)
{
    const int64_t wallMilliseconds = getCurrentTime() / 1000;
    const int64_t tick = getTickCount();
    EXPECT_NEAR(static_cast<double>(tick), static_cast<double>(wallMilliseconds), 2000.0);

    static int64_t fake = 0;
    fake = getMonotonicMilliseconds();
    MonotonicClock previous = setMonotonicClock([] { return fake; });
    const int64_t start = getTickCount();
    fake += 1234;
    EXPECT_EQ(getTickCount() - start, 1234);
    EXPECT_EQ(getMonotonicMilliseconds(), fake);
    EXPECT_NE(setMonotonicClock(previous), nullptr);

    // Restored: the system's monotonic clock again, read between two readings of it (a busy
    // machine may hold the test up between any two of them).
    const auto steady = [] {
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
    const int64_t before = steady();
    const int64_t restored = getMonotonicMilliseconds();
    const int64_t after = steady();
    EXPECT_GE(restored, before - 1);
    EXPECT_LE(restored, after + 1);
}

} // namespace
} // namespace tovu
