/*
 * Converts between the model's values and the texts users read and type. Lengths pass through the
 * display unit and then FormatDecimal, which puts in the user's decimal point; whole numbers and
 * sizes go through FormatThousands. The parsers strip units and separators themselves and leave
 * the number to ParseDouble. Conversions of doubles to int go through ToIntSaturated.
 */
#include "app/core/NumberFormatting.h"

#include "app/core/Enumerations.h"
#include "app/core/NumberConventions.h"
#include "app/core/XmlConversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace slx {

namespace {

constexpr double kInchesPerMillimetre = 1 / 25.4;
constexpr double kLargestPart = 9999;
/// More decimals than a double carries are only noise.
constexpr int kMaxDecimals = 40;

// Expects digits without a sign. A separator goes before each digit that has a multiple of three
// digits left, itself included: "1234567" is split before the 2 and the 5. The first digit is
// exempt, so "123" gets no leading separator.
wxString groupDigits(const wxString& digits, const wxString& separator)
{
    wxString grouped;
    const size_t length = digits.length();
    for (size_t i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

// 25.4 mm gives 2.54 in metric and 1 in US; FromDisplayUnit is the inverse and must change along
// with this.
double ToDisplayUnit(double millimetres, int measurementSystem)
{
    switch (measurementSystem) {
    case MeasurementSystem::Metric:
        return millimetres / 10;
    case MeasurementSystem::US:
        return millimetres * kInchesPerMillimetre;
    default:
        return millimetres;
    }
}

double FromDisplayUnit(double length, int measurementSystem)
{
    switch (measurementSystem) {
    case MeasurementSystem::Metric:
        return length * 10;
    case MeasurementSystem::US:
        return length * 25.4;
    default:
        return length;
    }
}

int ToIntSaturated(double value)
{
    // NaN compares false with both limits and would otherwise reach the cast, which is undefined
    // for it, as it is for values out of range.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

wxString FormatDecimal(int decimals, double value)
{
    // Formatted in "C" conventions, whatever the thread's locale, then given the user's
    // decimal point.
    char text[400];
    // The largest double has 309 digits before the point; with a sign, the point and 40 decimals
    // that makes 351 characters, so the buffer holds every finite value.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                      std::clamp(decimals, 0, kMaxDecimals));
    wxString formatted = result.ec == std::errc() ? wxString(text, result.ptr - text) : wxString();
    formatted.Replace(".", CurrentDecimalSeparator());
    return formatted;
}

std::pair<wxString, wxString> FormatMillionsApart(uint64_t first, uint64_t second)
{
    constexpr int kUnitDecimals = 6;
    // 1234567 and 1234890 read alike as 1.2, 1.23 and 1.235, and part at four decimals as 1.2346
    // and 1.2349. Equal counts run on to six decimals, where the loop ends in any case.
    for (int decimals = 1;; ++decimals) {
        std::pair<wxString, wxString> texts{
            FormatDecimal(decimals, static_cast<double>(first) / 1e6),
            FormatDecimal(decimals, static_cast<double>(second) / 1e6)};
        if (texts.first != texts.second || decimals == kUnitDecimals)
            return texts;
    }
}

wxString FormatThousands(int value)
{
    const wxString separator = CurrentThousandsSeparator();
    const wxString digits = wxString::Format("%d", value);
    // With the sign left in, -123456 would get a separator right after the minus. Cutting it from
    // the text instead of negating the value also works for the lowest int, which has no positive
    // counterpart.
    if (value < 0)
        return "-" + groupDigits(digits.Mid(1), separator);
    return groupDigits(digits, separator);
}

// 1024 bytes give 1 KB and 1025 give 2.
wxString FormatSizeKB(int64_t bytes)
{
    // (bytes - 1) / 1024 + 1, without overflow at the lowest value.
    const int64_t kilobytes = bytes <= 0 ? 1 : (bytes - 1) / 1024 + 1;
    // Large sizes exceed what FormatThousands takes, so the count stops at the int limit.
    const int shown =
        static_cast<int>(std::min<int64_t>(kilobytes, std::numeric_limits<int>::max()));
    return FormatThousands(shown) + " KB";
}

bool ParseSize(const wxString& text, double& bytes)
{
    bytes = 0;
    wxString number = text.Upper();
    double multiplier = 1;
    // Replace returns the number of replacements, so one call both finds the unit and removes it.
    if (number.Replace("KB", "") > 0)
        multiplier = 1024;
    if (number.Replace("MB", "") > 0)
        multiplier = 1048576;
    if (number.Replace("GB", "") > 0)
        multiplier = 1073741824;
    // With "," as separator, "1,500 KB" becomes "1500" once the blank before the unit is trimmed,
    // and yields 1536000 bytes.
    const wxString separator = CurrentThousandsSeparator();
    if (!separator.empty())
        number.Replace(separator, "");
    number.Trim(true);
    double value = 0;
    if (!ParseDouble(number, value, -1, kLargestPart))
        return false;
    bytes = multiplier * value;
    return true;
}

wxString FormatLength(double millimetres, int decimals, bool appendUnit)
{
    // With two decimals asked for, 210 mm reads 21.0 in metric, 8.268 in US and 210.00 when the
    // system is unknown.
    const int system = CurrentMeasurementSystem();
    if (system == MeasurementSystem::Metric && decimals > 0)
        --decimals;
    else if (system == MeasurementSystem::US)
        ++decimals;
    wxString text = FormatDecimal(decimals, ToDisplayUnit(millimetres, system));
    if (appendUnit)
        text += " " + GetUnitName(false);
    return text;
}

wxString FormatDuration(double seconds)
{
    const int minutes = ToIntSaturated(seconds / 60);
    // 125.9 seconds leave 5.9 after two whole minutes and read "2:05".
    const int rest = ToIntSaturated(seconds - minutes * 60.0);
    return wxString::Format("%d:%02d", minutes, rest);
}

bool ParseDuration(const wxString& text, double& seconds)
{
    const int colon = text.Find(':');
    double minutes = 0;
    if (colon == wxNOT_FOUND) {
        if (!ParseDouble(text, minutes, -1, kLargestPart))
            return false;
        seconds = minutes * 60;
        return true;
    }
    const wxString minutesText = text.Left(static_cast<size_t>(colon));
    // The seconds may exceed 59: "1:90" gives 150.
    const wxString secondsText = text.Mid(static_cast<size_t>(colon) + 1);
    if (minutesText.empty() && secondsText.empty())
        return false;
    double rest = 0;
    if (!ParseDouble(minutesText, minutes, -1, kLargestPart)
        || !ParseDouble(secondsText, rest, -1, kLargestPart))
        return false;
    seconds = minutes * 60 + rest;
    return true;
}

// Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2.
int RoundHalfUp(double value)
{
    return ToIntSaturated(std::floor(value + 0.5));
}

} // namespace slx
