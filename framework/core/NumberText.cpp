/*
 * Converts integers and doubles to text and back, raising CParseError for text that does not
 * parse. The integer parsers share one digit scanner that enforces the range as it reads; the
 * whole-text forms call the prefix forms and then require that the count covers the full length.
 * Floating-point parsing checks the grammar itself, rebuilds the number as ASCII and only then
 * calls the C library under a fixed "C" locale. Writing a double follows the current locale
 * instead, which is why the parser takes that locale's decimal point as well as ".".
 */
#include "framework/core/NumberText.h"

#include "framework/core/CErrors.h"
#include "framework/core/Localize.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <locale.h>
#include <new>
#include <string>

namespace tovu {

namespace {

using Position = IString::Position;

[[noreturn]] void raiseIntegerError()
{
    throw CParseError(latin1Literal("Error parsing integer."));
}

[[noreturn]] void raiseDoubleError()
{
    throw CParseError(localize(latin1Literal("tovu.CDouble.parseError"),
                               latin1Literal("Error parsing floating point value.")));
}

bool isDigit(CodePoint c)
{
    return c >= '0' && c <= '9';
}

/// Digits from `pos` on, accumulated into `value`; false when the value passes `limit`.
bool readDigits(const IString& text, Position& pos, uint64_t limit, uint64_t& value, int& digits)
{
    const int length = text.getLength();
    value = 0;
    digits = 0;
    while (pos.index < length) {
        Position next = pos;
        CodePoint c = text.nextChar(next);
        if (!isDigit(c))
            break;
        // `value` is at most `limit` before each step, and callers pass limits that fit in 32
        // bits, so this cannot wrap 64 bits before the check below.
        value = value * 10 + (c - '0');
        if (value > limit)
            return false;
        ++digits;
        // Advances only past accepted digits, so `pos` ends on the first character that is not
        // one.
        pos = next;
    }
    return true;
}

/// "C" numeric conventions, made once and kept for the process.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (!locale)
        throw std::bad_alloc();
    return locale;
}

/// The decimal point of the calling thread's locale as one code point; "." when it is not
/// exactly one character.
CodePoint localeDecimalPoint()
{
    const char* point = std::localeconv()->decimal_point;
    size_t size = point ? std::strlen(point) : 0;
    if (size == 0)
        return '.';
    wchar_t c = 0;
    std::mbstate_t state{};
    // The error results of mbrtowc are huge size_t values, so they differ from `size` too and fall
    // back to ".".
    if (std::mbrtowc(&c, point, size, &state) != size || c == 0)
        return '.';
    return static_cast<CodePoint>(c);
}

} // namespace

String intToString(int value)
{
    char digits[16];
    // to_chars writes no terminator, so the length comes from the returned end. The longest
    // result, "-2147483648", takes 11 characters.
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    char16_t wide[16];
    int length = static_cast<int>(end - digits);
    for (int i = 0; i < length; ++i)
        wide[i] = static_cast<char16_t>(digits[i]);
    return wideStringN(wide, length);
}

String doubleToString(double value)
{
    // "%g" needs at most 13 characters ("-1.79769e+308"); the rest is headroom.
    wchar_t text[64];
    // "%g" keeps six significant digits, so 1234567.0 becomes "1.23457e+06" and precision beyond
    // that is lost.
    int length = std::swprintf(text, sizeof text / sizeof text[0], L"%g", value);
    if (length < 0)
        length = 0;
    CodePoint points[64];
    for (int i = 0; i < length; ++i)
        points[i] = static_cast<CodePoint>(text[i]);
    // utf32String gets no length, so the zero marks the end.
    points[length] = 0;
    return String(toWCharString(utf32String(points)));
}

// Takes no sign and ignores what follows the digits: "42px" gives 42 with a count of 2. `count` is
// written only on success.
uint32_t parseUnsignedPrefix(const String& text, int* count)
{
    Position pos{0, 0};
    uint64_t value = 0;
    int digits = 0;
    if (!readDigits(*text, pos, UINT32_MAX, value, digits) || digits == 0)
        raiseIntegerError();
    if (count)
        *count = digits;
    return static_cast<uint32_t>(value);
}

int32_t parseIntPrefix(const String& text, int* count)
{
    Position pos{0, 0};
    int signLength = 0;
    bool negative = false;
    if (text.getLength() > 0) {
        Position next = pos;
        CodePoint c = text->nextChar(next);
        if (c == '-' || c == '+') {
            negative = c == '-';
            signLength = 1;
            pos = next;
        }
    }
    // The negative range reaches one further: "-2147483648" passes, "2147483648" raises.
    const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    uint64_t value = 0;
    int digits = 0;
    if (!readDigits(*text, pos, limit, value, digits) || digits == 0)
        raiseIntegerError();
    if (count)
        *count = signLength + digits;
    // Negating in unsigned 64-bit arithmetic avoids signed overflow; for 2147483648 the low 32
    // bits are then exactly INT32_MIN.
    return negative ? static_cast<int32_t>(0 - value) : static_cast<int32_t>(value);
}

uint32_t parseUnsigned(const String& text)
{
    int count = 0;
    uint32_t value = parseUnsignedPrefix(text, &count);
    // Trailing characters, blanks included, make the count fall short: "12 " counts 2 of 3.
    if (count != text.getLength())
        raiseIntegerError();
    return value;
}

int32_t parseInt(const String& text)
{
    int count = 0;
    int32_t value = parseIntPrefix(text, &count);
    if (count != text.getLength())
        raiseIntegerError();
    return value;
}

double parseDouble(const String& text)
{
    const IString& source = *text;
    const int length = source.getLength();
    const CodePoint point = localeDecimalPoint();

    // The accepted forms are checked here and copied as plain ASCII in "C" conventions, so
    // the C library sees nothing it would read differently (blanks, "inf", hex, locales).
    std::string number;
    number.reserve(static_cast<size_t>(length));
    Position pos{0, 0};
    auto peek = [&]() -> CodePoint {
        // The 0 returned at the end matches no digit, sign, point or exponent letter, so every
        // test below simply fails there.
        if (pos.index >= length)
            return 0;
        Position next = pos;
        return source.nextChar(next);
    };
    // Appends `c` but skips one source character, so the two may differ: "1,5" under a comma
    // locale becomes "1.5", and "2d3" becomes "2e3".
    auto take = [&](char c) {
        number.push_back(c);
        source.nextChar(pos);
    };
    auto takeDigits = [&]() {
        int digits = 0;
        for (CodePoint c = peek(); isDigit(c); c = peek(), ++digits)
            take(static_cast<char>(c));
        return digits;
    };

    if (CodePoint c = peek(); c == '-' || c == '+')
        take(static_cast<char>(c));
    int digits = takeDigits();
    if (CodePoint c = peek(); c == '.' || c == point) {
        take('.');
        digits += takeDigits();
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
    if (digits == 0)
        raiseDoubleError();
    if (CodePoint c = peek(); c == 'e' || c == 'E' || c == 'd' || c == 'D') {
        take('e');
        if (CodePoint sign = peek(); sign == '-' || sign == '+')
            take(static_cast<char>(sign));
        if (takeDigits() == 0)
            raiseDoubleError();
    }
    if (pos.index != length)
        raiseDoubleError();

    char* end = nullptr;
    double value = strtod_l(number.c_str(), &end, cLocale());
    // Overflow such as "1e999" comes back infinite and raises; a value too small for a double does
    // not raise.
    if (end != number.c_str() + number.size() || std::isinf(value))
        raiseDoubleError();
    return value;
}

} // namespace tovu
