// The framework's clocks: the monotonic millisecond tick and the wall-clock time.
#pragma once

#include <cstdint>

namespace tovu {

/// Milliseconds since 1900-01-01 00:00 UTC as of the first call, advancing with the
/// monotonic clock from then on: changes of the wall clock never move it.
int64_t getTickCount();

/// Microseconds since 1900-01-01 00:00 UTC, read from the wall clock.
int64_t getCurrentTime();

/// Milliseconds of the monotonic clock behind getTickCount and the event loop's timers.
int64_t getMonotonicMilliseconds();

/// A replacement for the monotonic clock, returning milliseconds.
using MonotonicClock = int64_t (*)();

/// Puts `clock` behind getMonotonicMilliseconds (tests drive timers with it); null restores
/// the system's monotonic clock. Returns the clock that was in place.
MonotonicClock setMonotonicClock(MonotonicClock clock);

} // namespace tovu
