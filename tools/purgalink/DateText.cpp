/*
 * Converts between three forms of a date: text as the user's locale writes it, a SYSTEMTIME, and a
 * count of days as a double. Texts are cut into three numbers that go through makeDate, which
 * decides whether they name a real day; dateOf turns a SYSTEMTIME into days by way of a file time.
 * Failures are not raised as errors: the day functions return 0 and the text function keeps its
 * input, apart from the slashes.
 */
#include "tools/purgalink/DateText.h"

#include "tools/common/TextConvert.h"

#include <algorithm>
#include <array>
#include <optional>

namespace purgalink {

namespace {

/// Days from 1 January 1601 (the file times' epoch) to 30 December 1899.
constexpr double kDaysFrom1601To1899 = 109205.0;
// File times count steps of 100 nanoseconds: 24 * 3600 seconds * 10,000,000 steps.
constexpr double kFileTimeUnitsPerDay = 864000000000.0;

// The range test comes before the casts to WORD, which would wrap a negative or too large number
// into another one. Years start at 1601 because a file time counts from there.
std::optional<SYSTEMTIME> makeDate(int year, int month, int day)
{
    if (year < 1601 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    FILETIME check;
    if (!SystemTimeToFileTime(&time, &check)) // also refuses 31 April or 29 February 2007
        return std::nullopt;
    return time;
}

std::wstring shortDateText(const SYSTEMTIME& date)
{
    wchar_t text[128] = {};
    const int length =
        GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, text, 128);
    // The returned length counts the closing null, so 1 means an empty text and 0 a failure; both
    // give an empty string.
    return length > 1 ? std::wstring(text, static_cast<size_t>(length - 1)) : std::wstring();
}

/// The positions of day, month and year in the user's short date format ("M/d/yyyy": 1, 0, 2).
std::optional<std::array<int, 3>> shortDateOrder()
{
    wchar_t format[80] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, format, 80) == 0)
        return std::nullopt;
    const std::wstring_view pattern(format);
    std::array<std::pair<size_t, int>, 3> fields{
        {{pattern.find(L'd'), 0}, {pattern.find(L'M'), 1}, {pattern.find(L'y'), 2}}};
    if (std::any_of(fields.begin(), fields.end(),
                    [](const auto& field) { return field.first == std::wstring_view::npos; }))
        return std::nullopt;
    // Sorting by position puts the fields in reading order: "M/d/yyyy" has M at 0, d at 2 and y at
    // 4, so month gets place 0, day 1 and year 2.
    std::sort(fields.begin(), fields.end());
    std::array<int, 3> order{};
    for (int position = 0; position < 3; ++position)
        order[static_cast<size_t>(fields[static_cast<size_t>(position)].second)] = position;
    return order;
}

} // namespace

std::wstring formatInstallDate(std::wstring_view text)
{
    // Starting from the input leaves it in place when a step below fails. With the format
    // "M/d/yyyy", "20070315" becomes "3/15/2007" and then "3.15.2007".
    std::wstring result(text);
    if (text.size() == 8) {
        const auto year = qv::decimalValue(text.substr(0, 4), 4);
        const auto month = qv::decimalValue(text.substr(4, 2), 2);
        const auto day = qv::decimalValue(text.substr(6, 2), 2);
        if (year && month && day) {
            if (const auto date = makeDate(static_cast<int>(*year), static_cast<int>(*month),
                                           static_cast<int>(*day))) {
                if (std::wstring formatted = shortDateText(*date); !formatted.empty())
                    result = std::move(formatted);
            }
        }
    }
    std::replace(result.begin(), result.end(), L'/', L'.');
    return result;
}

double parseShortDate(std::wstring_view text)
{
    const auto order = shortDateOrder();
    if (!order || text.size() > 64)
        return 0;
    // Three numbers, each pair separated by one separator.
    std::array<int, 3> numbers{};
    std::array<size_t, 3> lengths{};
    size_t position = 0;
    while (position < text.size() && text[position] == L' ')
        ++position;
    for (size_t field = 0; field < 3; ++field) {
        const size_t start = position;
        while (position < text.size() && text[position] >= L'0' && text[position] <= L'9')
            ++position;
        const auto number = qv::decimalValue(text.substr(start, position - start), 4);
        if (!number)
            return 0;
        numbers[field] = static_cast<int>(*number);
        // The digit count is kept because the number alone cannot tell "07" from "0007": only a
        // year of at most two digits gets a century.
        lengths[field] = position - start;
        if (field < 2) {
            if (position >= text.size()
                || (text[position] != L'/' && text[position] != L'.' && text[position] != L'-'))
                return 0;
            ++position;
        }
    }
    while (position < text.size() && text[position] == L' ')
        ++position;
    if (position != text.size())
        return 0;

    // A short year below 50 falls in the 2000s, the others in the 1900s: 49 becomes 2049 and 50
    // becomes 1950.
    int year = numbers[static_cast<size_t>((*order)[2])];
    if (lengths[static_cast<size_t>((*order)[2])] <= 2)
        year += year < 50 ? 2000 : 1900;
    const auto date = makeDate(year, numbers[static_cast<size_t>((*order)[1])],
                               numbers[static_cast<size_t>((*order)[0])]);
    return date ? dateOf(*date) : 0;
}

double dateOf(const SYSTEMTIME& time) noexcept
{
    FILETIME fileTime;
    if (!SystemTimeToFileTime(&time, &fileTime))
        return 0;
    const ULONGLONG units =
        (static_cast<ULONGLONG>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
    // Noon on 1 January 1900 is 109207.5 days after the epoch, which gives 2.5. Days before 30
    // December 1899 come out negative.
    return static_cast<double>(units) / kFileTimeUnitsPerDay - kDaysFrom1601To1899;
}

double localDateOfFileTime(const FILETIME& time) noexcept
{
    FILETIME local;
    SYSTEMTIME system;
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &system))
        return 0;
    return dateOf(system);
}

double now() noexcept
{
    SYSTEMTIME time;
    GetLocalTime(&time);
    return dateOf(time);
}

} // namespace purgalink
