// Calendar conversion of framework times: broken-down records, time zones, file times.
#pragma once

#include "framework/platform/DateTime.h"

#include <cstdint>
#include <ctime>

namespace tovu::posix {

/// Microseconds from 1900-01-01 to 1970-01-01.
inline constexpr int64_t kMicrosecondsFrom1900To1970 = INT64_C(2208988800) * 1000000;

/// Cuts nanoseconds to whole microseconds, toward the past. Saturates at the ends of the
/// time range.
int64_t timespecToTime(const timespec& fileTime);
timespec timeToTimespec(int64_t time);

/// The zone is read from TZ (or the system's zone) on every call.
void toUTCDateTime(DateTime& result, int64_t time);
void toLocalDateTime(DateTime& result, int64_t time);
/// The zone's standard offset east of UTC now, in microseconds.
int64_t getTimeZoneOffset();
/// The offset in force at the UTC time `time`, daylight saving included.
int64_t getTimeZoneOffsetAt(int64_t time);
int64_t utcToLocal(int64_t time);
/// A repeated local time is read with the offset in force after the change, a skipped one
/// with the offset in force before it.
int64_t localToUTC(int64_t time);

} // namespace tovu::posix
