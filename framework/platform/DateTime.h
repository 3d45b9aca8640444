// A moment broken down into calendar fields, in local time or in UTC.
#pragma once

#include <cstdint>

namespace tovu {

struct DateTime
{
    int32_t year = 0;
    /// 1-12.
    int32_t month = 0;
    /// 1-31.
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;
    /// Within the millisecond: 0-999.
    int32_t microsecond = 0;
    /// 0 = Sunday.
    int32_t dayOfWeek = 0;
    /// Microseconds: the zone's standard offset (east of UTC positive) for a local record,
    /// 0 for a UTC record.
    int64_t zoneOffset = 0;
    /// Microseconds added to the UTC time to get this record, daylight saving included; 0 for
    /// a UTC record.
    int64_t appliedOffset = 0;
};

} // namespace tovu
