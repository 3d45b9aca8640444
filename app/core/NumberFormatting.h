// Numbers, lengths, file sizes and durations as the user reads and types them: in the
// unit of the measurement system, with the user's decimal point and thousands separator.
// Lengths of the model are millimetres, sizes bytes, durations seconds. No window: the text
// fields that show them use NumberControls.h.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <utility>

namespace slx {

/// Truncated towards zero, the nearest int limit beyond the range, 0 for NaN.
int ToIntSaturated(double value);

/// `decimals` (0 when negative) fixed decimals and the user's decimal point.
wxString FormatDecimal(int decimals, double value);
/// Two counts in millions, as FormatDecimal gives them, for a message that tells how one
/// differs from the other: with one decimal, or with as many more (up to six, a single unit)
/// as it takes for different counts to read differently.
std::pair<wxString, wxString> FormatMillionsApart(uint64_t first, uint64_t second);
/// Decimal digits with the thousands separator between groups of three; a minus sign
/// stays in front of the digits.
wxString FormatThousands(int value);
/// Kilobytes, rounded up and at least 1, with thousands separators, then " KB".
wxString FormatSizeKB(int64_t bytes);
/// A number with an optional unit "KB", "MB" or "GB" (any case) into bytes, at most 9999
/// of the unit. `bytes` is 0 when the text is not one.
bool ParseSize(const wxString& text, double& bytes);
/// In the display unit (centimetres, inches or millimetres), with the short unit name after
/// a blank when asked. Metric shows one decimal fewer, US one more.
wxString FormatLength(double millimetres, int decimals, bool appendUnit);
/// A length in the display unit of a measurement system (a MeasurementSystem value).
double ToDisplayUnit(double millimetres, int measurementSystem);
/// A length in the display unit back in millimetres.
double FromDisplayUnit(double length, int measurementSystem);
/// "minutes:seconds", both truncated.
wxString FormatDuration(double seconds);
/// "minutes:seconds" or minutes alone; each part at most 9999. `seconds` is left as it
/// was when the text is not a duration.
bool ParseDuration(const wxString& text, double& seconds);
/// floor(value + 0.5), saturated as ToIntSaturated.
int RoundHalfUp(double value);

} // namespace slx
