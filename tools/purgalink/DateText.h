// Dates of uninstall entries: the "InstallDate" text, the user's short date form, and dates as days
// since 30 December 1899 with the time of day as the fraction.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace purgalink {

/// Eight characters "yyyymmdd" become the user's short date text of that day; other texts, and
/// eight characters that are no date, stay. Every "/" becomes ".".
std::wstring formatInstallDate(std::wstring_view text);
/// A date in the order of the user's short date format, its three numbers separated by "/", "."
/// or "-"; 0 when the text is none.
double parseShortDate(std::wstring_view text);
/// 0 for a time that is no valid date.
double dateOf(const SYSTEMTIME& time) noexcept;
/// A file time (UTC) in local time; 0 when it cannot be converted.
double localDateOfFileTime(const FILETIME& time) noexcept;
double now() noexcept;

} // namespace purgalink
