#include "framework/platform/posix/SystemCalendar.h"

#include <limits>

namespace tovu::posix {

namespace {

static_assert(sizeof(time_t) == 8, "file and zone times need a 64-bit time_t");

constexpr int64_t kMicrosecondsPerDay = INT64_C(86400) * 1000000;
constexpr int64_t kSecondsFrom1900To1970 = kMicrosecondsFrom1900To1970 / 1000000;
constexpr int64_t kDaysFrom1900To1970 = 25567;

int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t floorMod(int64_t a, int64_t b)
{
    return a - floorDiv(a, b) * b;
}

int64_t saturatingAdd(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

/// Year, month and day of a day count from 1970-01-01 in the proleptic Gregorian calendar.
void civilFromDays(int64_t days, int64_t& year, int32_t& month, int32_t& day)
{
    days += 719468; // from 0000-03-01, so that the leap day ends each 400-year era's year
    const int64_t era = floorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    day = static_cast<int32_t>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    month = static_cast<int32_t>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

/// The seconds of the system's clock (since 1970) for a framework time, cut toward the past.
time_t toSystemSeconds(int64_t time)
{
    return static_cast<time_t>(floorDiv(time, 1000000) - kSecondsFrom1900To1970);
}

bool readLocalTime(int64_t time, tm& fields)
{
    tzset();
    const time_t seconds = toSystemSeconds(time);
    return localtime_r(&seconds, &fields) != nullptr;
}

} // namespace

int64_t timespecToTime(const timespec& fileTime)
{
    int64_t microseconds = 0;
    if (__builtin_mul_overflow(static_cast<int64_t>(fileTime.tv_sec), INT64_C(1000000),
                               &microseconds))
        return fileTime.tv_sec > 0 ? std::numeric_limits<int64_t>::max()
                                   : std::numeric_limits<int64_t>::min();
    microseconds = saturatingAdd(microseconds, floorDiv(fileTime.tv_nsec, 1000));
    return saturatingAdd(microseconds, kMicrosecondsFrom1900To1970);
}

timespec timeToTimespec(int64_t time)
{
    const int64_t sinceUnixEpoch = saturatingAdd(time, -kMicrosecondsFrom1900To1970);
    timespec result{};
    result.tv_sec = static_cast<time_t>(floorDiv(sinceUnixEpoch, 1000000));
    result.tv_nsec = static_cast<long>(floorMod(sinceUnixEpoch, 1000000) * 1000);
    return result;
}

void toUTCDateTime(DateTime& result, int64_t time)
{
    const int64_t milliseconds = floorDiv(time, 1000);
    const int64_t seconds = floorDiv(milliseconds, 1000);
    const int64_t secondOfDay = floorMod(seconds, 86400);
    const int64_t days = floorDiv(seconds, 86400);
    int64_t year = 0;
    civilFromDays(days - kDaysFrom1900To1970, year, result.month, result.day);
    result.year = static_cast<int32_t>(year);
    result.hour = static_cast<int32_t>(secondOfDay / 3600);
    result.minute = static_cast<int32_t>(secondOfDay / 60 % 60);
    result.second = static_cast<int32_t>(secondOfDay % 60);
    result.millisecond = static_cast<int32_t>(floorMod(milliseconds, 1000));
    result.microsecond = static_cast<int32_t>(floorMod(time, 1000));
    result.dayOfWeek = static_cast<int32_t>(floorMod(days + 1, 7)); // 1900-01-01 was a Monday
    result.zoneOffset = 0;
    result.appliedOffset = 0;
}

void toLocalDateTime(DateTime& result, int64_t time)
{
    const int64_t applied = getTimeZoneOffsetAt(time);
    toUTCDateTime(result, saturatingAdd(time, applied));
    result.zoneOffset = getTimeZoneOffset();
    result.appliedOffset = applied;
}

int64_t getTimeZoneOffset()
{
    tzset();
    const time_t now = ::time(nullptr);
    tm fields{};
    if (localtime_r(&now, &fields) && fields.tm_isdst <= 0)
        return static_cast<int64_t>(fields.tm_gmtoff) * 1000000;
    // Daylight saving is in force (or the zone cannot be read): the zone's standard offset.
    return -static_cast<int64_t>(timezone) * 1000000;
}

int64_t getTimeZoneOffsetAt(int64_t time)
{
    tm fields{};
    if (!readLocalTime(time, fields))
        return getTimeZoneOffset();
    return static_cast<int64_t>(fields.tm_gmtoff) * 1000000;
}

int64_t utcToLocal(int64_t time)
{
    return saturatingAdd(time, getTimeZoneOffsetAt(time));
}

int64_t localToUTC(int64_t time)
{
    // The instant lies within a day of the local reading; the offsets a day before and a
    // day after bracket at most one change of the zone's offset.
    const int64_t offsetBefore = getTimeZoneOffsetAt(saturatingAdd(time, -kMicrosecondsPerDay));
    const int64_t offsetAfter = getTimeZoneOffsetAt(saturatingAdd(time, kMicrosecondsPerDay));
    const int64_t readBefore = saturatingAdd(time, -offsetBefore);
    if (offsetBefore == offsetAfter)
        return readBefore;
    const int64_t readAfter = saturatingAdd(time, -offsetAfter);
    if (getTimeZoneOffsetAt(readAfter) == offsetAfter)
        return readAfter; // the only reading, or the second of a repeated hour
    // The only reading with the earlier offset, or a skipped hour read as before the change.
    return readBefore;
}

} // namespace tovu::posix
