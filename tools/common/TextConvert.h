// Text helpers of the companion tools: UTF-8 conversion, case folding and comparison, trimming.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

std::string toUtf8(std::wstring_view text);
/// Invalid sequences become U+FFFD.
std::wstring fromUtf8(std::string_view text);
/// `text` in the Windows code page `codePage`; characters it lacks become its default character.
std::string toCodePage(std::wstring_view text, unsigned codePage);
/// `bytes` of the Windows code page `codePage`. Invalid sequences become replacements, or, when
/// `strict`, give nullopt.
std::optional<std::wstring> fromCodePage(std::string_view bytes, unsigned codePage,
                                         bool strict = false);
/// UTF-16 code units of `bytes` in little-endian or big-endian order; an odd last byte is dropped.
std::wstring fromUtf16Bytes(std::string_view bytes, bool bigEndian);

wchar_t asciiLower(wchar_t c) noexcept;
std::wstring asciiLower(std::wstring_view text);
bool equalsIgnoreAsciiCase(std::wstring_view a, std::wstring_view b) noexcept;
bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) noexcept;

/// Lower case by the system's rules (not only ASCII), for matching names.
std::wstring lowerCase(std::wstring_view text);
bool containsIgnoringCase(std::wstring_view text, std::wstring_view part);
/// -1, 0 or 1 as `a` sorts before, with or after `b` by the system's ordinal comparison that
/// ignores case (the one file systems and the registry use for names).
int compareIgnoringCase(std::wstring_view a, std::wstring_view b) noexcept;

/// Orders names by compareIgnoringCase, for maps and sets.
struct LessIgnoringCase
{
    using is_transparent = void;
    bool operator()(std::wstring_view a, std::wstring_view b) const noexcept
    {
        return compareIgnoringCase(a, b) < 0;
    }
};

/// The value of 1 to `maxDigits` (at most 9) ASCII decimal digits; nullopt for anything else
/// (signs, blanks, no digits, more digits).
std::optional<unsigned> decimalValue(std::wstring_view digits, size_t maxDigits) noexcept;

/// Without leading and trailing blanks, tabs and line breaks.
std::wstring_view trim(std::wstring_view text) noexcept;

} // namespace qv
