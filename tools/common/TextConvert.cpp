/*
 * Converts text between UTF-16 and byte encodings, and compares, trims and reads it. The code page
 * functions ask Windows for the needed size first and then convert into a string of just that
 * size; the UTF-8 pair is built on them. Two kinds of case folding stand side by side: the ASCII
 * functions change only A to Z and suit fixed names, while lowerCase and compareIgnoringCase leave
 * the folding to Windows and suit words and names in other scripts.
 */
#include "tools/common/TextConvert.h"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace qv {

std::string toUtf8(std::wstring_view text)
{
    return toCodePage(text, CP_UTF8);
}

std::wstring fromUtf8(std::string_view text)
{
    // Without the strict flag fromCodePage always returns a string, empty on failure, so the
    // optional can be read unchecked.
    return *fromCodePage(text, CP_UTF8);
}

std::string toCodePage(std::wstring_view text, unsigned codePage)
{
    // At most three bytes a UTF-16 unit in any code page, counted in int.
    if (text.empty() || text.size() > INT_MAX / 4)
        return {};
    const int length = static_cast<int>(text.size());
    // With no buffer the call only returns the size. The length is passed explicitly, so no
    // terminator is counted and NULs inside the text are converted like other characters.
    const int size =
        WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), length, result.data(), size, nullptr, nullptr);
    return result;
}

std::optional<std::wstring> fromCodePage(std::string_view bytes, unsigned codePage, bool strict)
{
    if (bytes.empty())
        return std::wstring();
    // A failure is told apart from empty text only in strict mode, which gives nullopt; otherwise
    // both are an empty string.
    if (bytes.size() > INT_MAX / 2)
        return strict ? std::nullopt : std::optional<std::wstring>(std::wstring());
    // With this flag Windows refuses malformed bytes and returns 0 instead of converting what it
    // can.
    const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
    const int length = static_cast<int>(bytes.size());
    const int size = MultiByteToWideChar(codePage, flags, bytes.data(), length, nullptr, 0);
    if (size <= 0)
        return strict ? std::nullopt : std::optional<std::wstring>(std::wstring());
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), length, result.data(), size);
    return result;
}

std::wstring fromUtf16Bytes(std::string_view bytes, bool bigEndian)
{
    // An odd last byte is dropped. A byte order mark is not removed but becomes the first
    // character.
    std::wstring text(bytes.size() / 2, L'\0');
    // This is the place of the high byte in each pair. For the little-endian bytes 41 00 it is 1,
    // giving 00 << 8 | 41, the letter "A".
    const size_t high = bigEndian ? 0 : 1;
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i + high]) << 8
                                       | static_cast<unsigned char>(bytes[2 * i + 1 - high]));
    return text;
}

wchar_t asciiLower(wchar_t c) noexcept
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

std::wstring asciiLower(std::wstring_view text)
{
    std::wstring result(text);
    for (wchar_t& c : result)
        c = asciiLower(c);
    return result;
}

bool equalsIgnoreAsciiCase(std::wstring_view a, std::wstring_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Going through unsigned char keeps bytes from 0x80 up from being sign-extended; they must
        // match exactly.
        if (asciiLower(static_cast<unsigned char>(a[i]))
            != asciiLower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::wstring lowerCase(std::wstring_view text)
{
    std::wstring result(text);
    // Text too long for the call is returned unchanged.
    if (!result.empty() && result.size() <= INT_MAX)
        CharLowerBuffW(result.data(), static_cast<DWORD>(result.size()));
    return result;
}

bool containsIgnoringCase(std::wstring_view text, std::wstring_view part)
{
    // An empty part is found in any text.
    return lowerCase(text).find(lowerCase(part)) != std::wstring::npos;
}

int compareIgnoringCase(std::wstring_view a, std::wstring_view b) noexcept
{
    // Names this long do not exist; the cut only keeps the call defined.
    const auto length = [](std::wstring_view text) {
        return static_cast<int>(std::min<size_t>(text.size(), INT_MAX));
    };
    // The comparison is ordinal, so the order does not depend on the user's language. A failed
    // call returns 0 and lands in the default case as equal.
    switch (CompareStringOrdinal(a.data(), length(a), b.data(), length(b), TRUE)) {
    case CSTR_LESS_THAN:
        return -1;
    case CSTR_GREATER_THAN:
        return 1;
    default:
        return 0;
    }
}

std::optional<unsigned> decimalValue(std::wstring_view digits, size_t maxDigits) noexcept
{
    // Nine digits give at most 999999999, which fits an unsigned, so the sum below cannot overflow
    // whatever limit the caller passes. Leading zeros count as digits.
    if (digits.empty() || digits.size() > std::min<size_t>(maxDigits, 9))
        return std::nullopt;
    unsigned value = 0;
    for (const wchar_t c : digits) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        // "042" runs through 0, 4 and 42; a sign or blank has already been refused.
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    return value;
}

std::wstring_view trim(std::wstring_view text) noexcept
{
    constexpr std::wstring_view kBlanks = L" \t\r\n";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::wstring_view::npos)
        return {};
    // A non-blank exists here, so the last one is found too: "  a b " has them at 2 and 4, which
    // gives 3 characters. The result points into the caller's text and must not outlive it.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

} // namespace qv
