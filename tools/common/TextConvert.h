// Text helpers of the companion tools: UTF-8 conversion, ASCII case folding and trimming.
#pragma once

#include <string>
#include <string_view>

namespace qv {

std::string toUtf8(std::wstring_view text);
/// Invalid sequences become U+FFFD.
std::wstring fromUtf8(std::string_view text);

wchar_t asciiLower(wchar_t c) noexcept;
std::wstring asciiLower(std::wstring_view text);
bool equalsIgnoreAsciiCase(std::wstring_view a, std::wstring_view b) noexcept;
bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) noexcept;

/// Without leading and trailing blanks, tabs and line breaks.
std::wstring_view trim(std::wstring_view text) noexcept;

} // namespace qv
