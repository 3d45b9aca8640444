#include "tests/support/ScratchFolder.h"

#include "framework/platform/DateTime.h"
#include "framework/platform/posix/SystemCalendar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace tovu::posix {
namespace {

constexpr int64_t kSecond = 1000000;
constexpr int64_t kHour = 3600 * kSecond;

/// Seconds since 1970 as a framework time.
int64_t fromUnixSeconds(int64_t seconds)
{
    return seconds * kSecond + kMicrosecondsFrom1900To1970;
}

int64_t toUnixSeconds(int64_t time)
{
    return (time - kMicrosecondsFrom1900To1970) / kSecond;
}

std::string format(const DateTime& record)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", record.year, record.month,
                  record.day, record.hour, record.minute, record.second);
    return text;
}

/// Sets TZ for the scope; the calendar functions read it on every call.
class ScopedZone
{
public:
    explicit ScopedZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old, m_hadValue = true;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedZone()
    {
        if (m_hadValue)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    std::string m_old;
    bool m_hadValue = false;
};

/// Runs `date` over one input line per entry, under `zone`; one output line per input.
std::vector<std::string> runDate(const char* zone, const std::vector<std::string>& inputs,
                                 const char* outputFormat)
{
    ScratchFolder scratch;
    std::string lines;
    for (const std::string& input : inputs)
        lines += input + "\n";
    ScratchFolder::write(scratch / "input", lines);
    const std::string command = std::string("TZ=") + zone + " date -f '" + (scratch / "input")
        + "' '" + outputFormat + "' 2>&1";
    std::vector<std::string> outputs;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string text = line;
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            outputs.push_back(text);
        }
        ::pclose(pipe);
    }
    return outputs;
}

TEST(TimeTest, UTCRecordsBreakTheTimeDownFromMondayTheFirstOf1900)
{
    struct Case
    {
        int64_t time;
        DateTime expected;
    };
    const std::vector<Case> cases = {
        {0, {1900, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0}},
        {1500 * 1000, {1900, 1, 1, 0, 0, 1, 500, 0, 1, 0, 0}},
        {kSecond + 1234, {1900, 1, 1, 0, 0, 1, 1, 234, 1, 0, 0}},
        {-1, {1899, 12, 31, 23, 59, 59, 999, 999, 0, 0, 0}},
        {fromUnixSeconds(951782400), {2000, 2, 29, 0, 0, 0, 0, 0, 2, 0, 0}},
        {fromUnixSeconds(4107542400), {2100, 3, 1, 0, 0, 0, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        DateTime record;
        record.zoneOffset = record.appliedOffset = 99; // must be cleared
        toUTCDateTime(record, c.time);
        EXPECT_EQ(format(record), format(c.expected));
        EXPECT_EQ(record.millisecond, c.expected.millisecond);
        EXPECT_EQ(record.microsecond, c.expected.microsecond);
        EXPECT_EQ(record.dayOfWeek, c.expected.dayOfWeek);
        EXPECT_EQ(record.zoneOffset, 0);
        EXPECT_EQ(record.appliedOffset, 0);
    }
}

TEST(TimeTest, UTCRecordsAgreeWithTheCLibraryAcrossCenturies)
{
    // From 1700 to 2400 in steps that visit every month day and time of day.
    for (int64_t seconds = -8520336000; seconds < 13569465600; seconds += 86400 * 37 + 3607) {
        const time_t value = seconds;
        tm expected{};
        ASSERT_NE(gmtime_r(&value, &expected), nullptr);
        DateTime record;
        toUTCDateTime(record, fromUnixSeconds(seconds));
        ASSERT_EQ(record.year, expected.tm_year + 1900) << seconds;
        ASSERT_EQ(record.month, expected.tm_mon + 1) << seconds;
        ASSERT_EQ(record.day, expected.tm_mday) << seconds;
        ASSERT_EQ(record.hour * 3600 + record.minute * 60 + record.second,
                  expected.tm_hour * 3600 + expected.tm_min * 60 + expected.tm_sec)
            << seconds;
        ASSERT_EQ(record.dayOfWeek, expected.tm_wday) << seconds;
    }
}

TEST(TimeTest, FileTimesConvertToWholeMicrosecondsTowardThePast)
{
    EXPECT_EQ(timespecToTime(timespec{0, 0}), kMicrosecondsFrom1900To1970);
    EXPECT_EQ(timespecToTime(timespec{1, 999}), kMicrosecondsFrom1900To1970 + kSecond);
    EXPECT_EQ(timespecToTime(timespec{-1, 999999999}), kMicrosecondsFrom1900To1970 - 1);
    EXPECT_EQ(timespecToTime(timespec{INT64_MAX, 0}), INT64_MAX);

    const timespec back = timeToTimespec(-1);
    EXPECT_EQ(back.tv_sec, -2208988801);
    EXPECT_EQ(back.tv_nsec, 999999000);
    for (int64_t time : {INT64_C(0), INT64_C(-1), kMicrosecondsFrom1900To1970 + 123456789})
        EXPECT_EQ(timespecToTime(timeToTimespec(time)), time);
}

TEST(TimeTest, AZoneWithoutDaylightSavingAddsItsOffsetExactly)
{
    const ScopedZone zone("XYZ-1"); // one hour east of UTC, all year
    const int64_t time = fromUnixSeconds(1719792000) + 123;
    EXPECT_EQ(getTimeZoneOffset(), kHour);
    EXPECT_EQ(getTimeZoneOffsetAt(time), kHour);
    EXPECT_EQ(utcToLocal(time), time + kHour);
    EXPECT_EQ(localToUTC(time + kHour), time);
}

TEST(TimeTest, BerlinLocalTimesAroundTheChangesAgreeWithDate)
{
    const ScopedZone zone("Europe/Berlin");
    // Instants around 2024-03-31 01:00 UTC and 2024-10-27 01:00 UTC, when the clocks change.
    std::vector<int64_t> instants;
    for (int64_t change : {INT64_C(1711846800), INT64_C(1729990800)}) {
        for (int64_t delta : {-7200, -3601, -3600, -1800, -1, 0, 1, 1800, 3599, 3600, 7200})
            instants.push_back(change + delta);
    }
    std::vector<std::string> inputs;
    for (int64_t seconds : instants)
        inputs.push_back("@" + std::to_string(seconds));
    const std::vector<std::string> expected =
        runDate("Europe/Berlin", inputs, "+%Y-%m-%d %H:%M:%S %z");
    ASSERT_EQ(expected.size(), instants.size());

    std::vector<std::string> localTexts;
    for (size_t i = 0; i < instants.size(); ++i) {
        const int64_t time = fromUnixSeconds(instants[i]);
        DateTime record;
        toLocalDateTime(record, time);
        char offset[8];
        std::snprintf(offset, sizeof offset, "+%02d00",
                      static_cast<int>(record.appliedOffset / kHour));
        EXPECT_EQ(format(record) + " " + offset, expected[i]) << instants[i];
        EXPECT_EQ(record.zoneOffset, kHour); // the standard offset, in summer too
        EXPECT_EQ(utcToLocal(time), time + record.appliedOffset);
        localTexts.push_back(format(record));
    }

    // Back from local time: a reading that occurs once agrees with date; one of the repeated
    // hour (date's answer there depends on what it read before) gives the later instant.
    const std::vector<std::string> seconds = runDate("Europe/Berlin", localTexts, "+%s");
    ASSERT_EQ(seconds.size(), localTexts.size());
    for (size_t i = 0; i < localTexts.size(); ++i) {
        SCOPED_TRACE(localTexts[i]);
        const int64_t time = fromUnixSeconds(instants[i]);
        const int64_t local = utcToLocal(time);
        if (utcToLocal(time + kHour) == local)
            EXPECT_EQ(localToUTC(local), time + kHour); // the first of the two
        else if (utcToLocal(time - kHour) == local)
            EXPECT_EQ(localToUTC(local), time); // the second of the two
        else
            EXPECT_EQ(std::to_string(toUnixSeconds(localToUTC(local))), seconds[i]);
    }
}

TEST(TimeTest, RepeatedAndSkippedLocalTimesFollowTheDocumentedReading)
{
    const ScopedZone zone("Europe/Berlin");
    // 2024-10-27 02:30 happens twice; the reading after the change (CET) is taken.
    EXPECT_EQ(toUnixSeconds(localToUTC(fromUnixSeconds(1729996200))), 1729992600);
    // 2024-03-31 02:30 never happens; it is read with the offset before the change (CET).
    EXPECT_EQ(toUnixSeconds(localToUTC(fromUnixSeconds(1711852200))), 1711848600);
}

TEST(TimeTest, LocalTimesRoundTripInZonesOnBothHemispheres)
{
    for (const char* name :
         {"Europe/Berlin", "America/New_York", "Australia/Sydney", "Asia/Kolkata"}) {
        SCOPED_TRACE(name);
        const ScopedZone zone(name);
        std::vector<std::string> inputs;
        std::vector<int64_t> times;
        for (int64_t seconds = 1704067200; seconds < 1735689600; seconds += 3600 * 7 + 60) {
            times.push_back(fromUnixSeconds(seconds));
            inputs.push_back("@" + std::to_string(seconds));
        }
        const std::vector<std::string> expected = runDate(name, inputs, "+%Y-%m-%d %H:%M:%S");
        ASSERT_EQ(expected.size(), times.size());
        for (size_t i = 0; i < times.size(); ++i) {
            DateTime record;
            toUTCDateTime(record, utcToLocal(times[i]));
            ASSERT_EQ(format(record), expected[i]) << inputs[i];
            const int64_t back = localToUTC(utcToLocal(times[i]));
            // Only a reading of a repeated hour may give the later of its two instants.
            if (back != times[i]) {
                ASSERT_GT(back, times[i]) << inputs[i];
                ASSERT_EQ(utcToLocal(back), utcToLocal(times[i])) << inputs[i];
            }
        }
    }
}

} // namespace
} // namespace tovu::posix
