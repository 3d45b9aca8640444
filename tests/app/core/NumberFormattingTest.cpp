/*
 * Checks, row by row from tables, how numbers, sizes, lengths and durations become text, how sizes
 * and durations are read back, and how doubles become ints. The separators and the measurement
 * system are process-wide, so a ScopedConventions must be alive while code that depends on them
 * runs; where rows differ, each loop pass makes its own and its destructor brings the defaults
 * back. The value streamed after a check names the failing row.
 */
#include "app/core/NumberFormatting.h"

#include "tests/app/core/ModelTextSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace slx {
namespace {

// A tie does not go up here as it does in RoundHalfUp: 2.5 without decimals gives "2", not "3".
TEST(NumberFormattingTest, DecimalsTakeTheUserDecimalPoint)
{
    const struct
    {
        const char* point;
        // A negative count means no decimals: 7.25 with -1 gives "7".
        int decimals;
        double value;
        const char* text;
    } cases[] = {
        {".", 2, 12.1, "12.10"},     {",", 2, 12.1, "12,10"}, {",", 0, 2.5, "2"},
        {",", 3, -4.7638, "-4,764"}, {".", -1, 7.25, "7"},    {".", 1, 1e6, "1000000.0"},
    };
    for (const auto& c : cases) {
        const test::ScopedConventions conventions(MeasurementSystem::Metric, c.point);
        EXPECT_EQ(FormatDecimal(c.decimals, c.value), c.text) << c.value;
    }
}

// The sign takes no place in a group, so -123456 gives "-123.456" with nothing between the minus
// and the first digit.
TEST(NumberFormattingTest, ThousandsAreGroupedFromTheRight)
{
    // The last text is split because a hex escape takes every hex digit after it: "\xA0147" would
    // be one escape, not a byte and three digits.
    const struct
    {
        const char* separator;
        int value;
        const char* text;
    } cases[] = {
        {".", 0, "0"},
        {".", 999, "999"},
        {".", 1000, "1.000"},
        {".", 1234567, "1.234.567"},
        {",", 123456, "123,456"},
        {"", 1234567, "1234567"},
        {".", -1234, "-1.234"},
        {".", -123456, "-123.456"},
        {"\xC2\xA0", 2147483647,
         "2\xC2\xA0"
         "147\xC2\xA0"
         "483\xC2\xA0"
         "647"},
    };
    for (const auto& c : cases) {
        const test::ScopedConventions conventions(MeasurementSystem::Metric, ",",
                                                  wxString::FromUTF8(c.separator));
        EXPECT_EQ(FormatThousands(c.value), wxString::FromUTF8(c.text)) << c.value;
    }
}

// A started kilobyte counts as a whole one, so 1025 bytes give 2 KB, and even zero or a negative
// count gives 1 KB. Huge sizes stop at 2147483647, the largest int.
TEST(NumberFormattingTest, SizesInKilobytesRoundedUp)
{
    const test::ScopedConventions conventions(MeasurementSystem::Metric, ",", ".");
    const struct
    {
        int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "1 KB"},
        {1, "1 KB"},
        {1024, "1 KB"},
        {1025, "2 KB"},
        {1048576, "1.024 KB"},
        {-1, "1 KB"},
        {-5000, "1 KB"},
        {std::numeric_limits<int64_t>::max(), "2.147.483.647 KB"},
        {std::numeric_limits<int64_t>::min(), "1 KB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSizeKB(c.bytes), c.text) << c.bytes;
}

// A comma is a decimal mark although the point is set, unless it separates thousands: "1,5 KB" is
// 1536 bytes, but with "," as the separator it is dropped and 15 KB remain. The number is capped
// at 9999 before the unit multiplies it.
TEST(NumberFormattingTest, SizesParseWithUnitAndSeparators)
{
    const struct
    {
        const char* thousands;
        const char* text;
        bool ok;
        double bytes;
    } cases[] = {
        {"", "2 mb", true, 2097152},
        {"", "1,5 KB", true, 1536},
        {".", "1,5 KB", true, 1536},
        {",", "1,5 KB", true, 15 * 1024},
        {"", "20000 KB", true, 9999.0 * 1024},
        {"", "3 gb", true, 3.0 * 1073741824},
        {"", "7", true, 7},
        {"", " 7 KB", false, 0},
        {"", "KB", false, 0},
        {"", "seven", false, 0},
    };
    for (const auto& c : cases) {
        const test::ScopedConventions conventions(MeasurementSystem::Metric, ".", c.thousands);
        // No row expects 99, so a result left unwritten is noticed: a refused text must set 0
        // here, while ParseDuration must leave the old value.
        double bytes = 99;
        EXPECT_EQ(ParseSize(c.text, bytes), c.ok) << c.text << " with '" << c.thousands << "'";
        EXPECT_EQ(bytes, c.bytes) << c.text << " with '" << c.thousands << "'";
    }
}

// The decimals shown follow the unit: asked for 2, 121 mm keeps both, 12.1 cm has one fewer and
// 4.764 inches (121 / 25.4) one more.
TEST(NumberFormattingTest, LengthsInTheDisplayUnit)
{
    const test::ScopedTranslations none;
    const struct
    {
        int system;
        const char* point;
        double millimetres;
        int decimals;
        const char* plain;
        const char* withUnit;
    } cases[] = {
        {MeasurementSystem::Metric, ".", 121, 2, "12.1", "12.1 cm"},
        {MeasurementSystem::US, ".", 121, 2, "4.764", "4.764 \""},
        {MeasurementSystem::Unknown, ".", 121, 2, "121.00", "121.00 mm"},
        {MeasurementSystem::Metric, ",", 121, 2, "12,1", "12,1 cm"},
        {MeasurementSystem::Metric, ".", 121, 0, "12", "12 cm"},
        {MeasurementSystem::US, ",", 25.4, 0, "1,0", "1,0 \""},
    };
    for (const auto& c : cases) {
        const test::ScopedConventions conventions(c.system, c.point);
        EXPECT_EQ(FormatLength(c.millimetres, c.decimals, false), c.plain) << c.system;
        EXPECT_EQ(FormatLength(c.millimetres, c.decimals, true), c.withUnit) << c.system;
    }
}

// Seconds are cut, not rounded, so 59.99 stays "0:59", and minutes run on past the hour.
TEST(NumberFormattingTest, DurationsAsMinutesAndSeconds)
{
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {
        {75.9, "1:15"}, {3600, "60:00"}, {59.99, "0:59"},
        {0, "0:00"},    {605, "10:05"},  {std::numeric_limits<double>::quiet_NaN(), "0:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;

    // A number without a colon is minutes: "2,5" is 2.5 * 60 = 150 seconds. With a colon, both
    // sides are required.
    const struct
    {
        const char* text;
        bool ok;
        double seconds;
    } parses[] = {
        {"3:15", true, 195},
        {"3", true, 180},
        {"2,5", true, 150},
        {"0:30", true, 30},
        {"3:", false, 99},
        {":30", false, 99},
        {":", false, 99},
        {"1:2:3", false, 99},
        {"", false, 99},
        {"x:10", false, 99},
        {"10000:0", true, 9999 * 60.0},
    };
    const test::ScopedConventions conventions(MeasurementSystem::Metric, ",");
    for (const auto& p : parses) {
        double seconds = 99;
        EXPECT_EQ(ParseDuration(p.text, seconds), p.ok) << p.text;
        EXPECT_EQ(seconds, p.seconds) << p.text;
    }
}

// Halves go towards positive infinity, so -2.5 rounds to -2, while ToIntSaturated cuts towards
// zero: -0.7 gives 0, not -1.
TEST(NumberFormattingTest, RoundingAndIntegerConversionSaturate)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Casting a double outside the range of int is undefined in C++, so out-of-range values must
    // end at these limits.
    const int kMax = std::numeric_limits<int>::max();
    const int kMin = std::numeric_limits<int>::min();
    const struct
    {
        double value;
        int rounded;
        int truncated;
    } cases[] = {
        {2.5, 3, 2},       {-2.5, -2, -2},     {2.4999, 2, 2},
        {-0.7, -1, 0},     {1e12, kMax, kMax}, {-1e12, kMin, kMin},
        {inf, kMax, kMax}, {-inf, kMin, kMin}, {nan, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfUp(c.value), c.rounded) << c.value;
        EXPECT_EQ(ToIntSaturated(c.value), c.truncated) << c.value;
    }
}

} // namespace
} // namespace slx
