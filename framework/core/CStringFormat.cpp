/*
 * Turns a format text into a result one field at a time, with no argument list held. The
 * constructor copies the literal text up to the first field into m_result and leaves that field's
 * description in the members. Each push either fills a pending "*" or renders the value by that
 * description, then calls parseNextField to copy the next literal run and load the next field.
 * When no field is left m_type stays none, which makes further pushes throw and lets toString hand
 * out its cached string.
 */
#include "framework/core/CStringFormat.h"

#include "framework/core/CErrors.h"
#include "framework/core/CUTF32String.h"
#include "framework/core/CUTF8String.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tovu {

namespace {

constexpr const char* kTooManyFlags = "CStringFormat: too many field flags specified.";
constexpr const char* kInvalidFormat = "CStringFormat: invalid format string.";
constexpr const char* kMismatch =
    "CStringFormat: argument does not match the field's format specification.";
constexpr const char* kWidthPending = "CStringFormat: expected integer value (field width).";
constexpr const char* kPrecisionPending =
    "CStringFormat: expected integer value (field precision).";
constexpr const char* kNotComplete = "CStringFormat: not all parameters have been pushed in yet.";

// Repeated flags count too: "%-----d" is accepted and a sixth flag character throws.
constexpr int kMaxFlags = 5;

/// A "*" argument: negatives count as 0, large values stop at the cap.
int32_t starValue(int64_t value)
{
    // The clamp runs in 64 bits before the cast, so 5000000000 becomes 1048576 instead of wrapping
    // to some other width.
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, CStringFormat::kMaxFieldSize));
}

// One array element per character lets the parser index and look ahead freely, whatever the
// encoding of the source. appendNarrow uses it as well, for rendered numbers that are not plain
// ASCII.
std::u32string decodeFormatText(const IString& text)
{
    std::u32string result;
    result.reserve(static_cast<size_t>(text.getLength()));
    IString::Position pos{0, 0};
    // The loop ends on the character count, not on a zero character; nextChar moves pos along.
    for (int i = 0, length = text.getLength(); i < length; ++i)
        result.push_back(static_cast<char32_t>(text.nextChar(pos)));
    return result;
}

} // namespace

P<CStringFormat> CStringFormat::create(const String& format)
{
    return adopt(new CStringFormat(format));
}

// A format without fields is complete after this call, so toString works with no push at all. A
// malformed first field throws from here.
CStringFormat::CStringFormat(const String& format) : m_format(decodeFormatText(*format))
{
    parseNextField();
}

CStringFormat::~CStringFormat() = default;

// Callers count on this never returning: the code after a failed check assumes that the check
// held.
void CStringFormat::raiseArgError(const char* text) const
{
    throw CInvalidArgError(String(), latin1Literal(text));
}

// The width is tested first because it is also filled first; for "%*.*f" a double pushed too early
// reports the missing width. pushInteger and pushChar do not call this, as they can supply the
// value.
void CStringFormat::checkNoPendingStar() const
{
    if (m_widthPending)
        raiseArgError(kWidthPending);
    if (m_precisionPending)
        raiseArgError(kPrecisionPending);
}

// Expects m_next at the first character after the previous field. Each successful push of a
// field's value must reach this exactly once; a second call would skip a field, and none would
// leave the old field waiting.
void CStringFormat::parseNextField()
{
    if (m_next == std::u32string::npos)
        return;

    // Everything from the previous field is cleared before the scan, so a flag or width cannot
    // leak into the next one. If the scan finds no field, the none set here is what marks the
    // result as complete.
    m_type = FieldType::none;
    m_letter = 0;
    m_widthPending = m_precisionPending = false;
    // Here -1 means "not given", which differs from 0: "%.0d" prints nothing for the value 0,
    // while "%d" prints "0".
    m_width = m_precision = -1;
    m_zeroFill = m_leftJustify = m_alternate = m_plusSign = m_spaceSign = false;
    m_specification.assign(1, '%');

    const size_t size = m_format.size();
    size_t percent = m_format.find(U'%', m_next);
    // For "100%% of" the first percent is at 3, so the characters 0 to 3 are copied, including one
    // "%", and the scan resumes at 5. A single "%" at the very end fails the size test and is
    // treated as a field, which then throws for its missing letter.
    while (percent != std::u32string::npos && percent + 1 < size && m_format[percent + 1] == U'%') {
        appendFormat(m_next, percent + 1);
        m_next = percent + 2;
        percent = m_format.find(U'%', m_next);
    }
    if (percent == std::u32string::npos) {
        appendFormat(m_next, size);
        m_next = std::u32string::npos;
        return;
    }
    appendFormat(m_next, percent);

    size_t i = percent + 1;
    // Reading past the end gives a zero character, which matches no flag, digit or letter. A field
    // that breaks off, such as "%5", therefore ends in the invalid-format error without an
    // out-of-range access.
    auto at = [&](size_t k) -> char32_t { return k < size ? m_format[k] : U'\0'; };
    // The cap is applied after every digit, so the product never exceeds ten times kMaxFieldSize
    // and cannot overflow, however many digits follow. With no digits at all the result is 0.
    auto readNumber = [&]() {
        int32_t value = 0;
        for (; at(i) >= U'0' && at(i) <= U'9'; ++i)
            value =
                std::min<int32_t>(value * 10 + static_cast<int32_t>(at(i) - U'0'), kMaxFieldSize);
        return value;
    };

    // Flags may come in any order. Since "0" is taken here, "%-05d" gives two flags and the width
    // 5, and a written width can only begin with 1 to 9.
    for (int flags = 0;; ++i) {
        char32_t c = at(i);
        if (c == U'-')
            m_leftJustify = true;
        else if (c == U'+')
            m_plusSign = true;
        else if (c == U' ')
            m_spaceSign = true;
        else if (c == U'#')
            m_alternate = true;
        else if (c == U'0')
            m_zeroFill = true;
        else
            break;
        if (++flags > kMaxFlags)
            raiseArgError(kTooManyFlags);
        m_specification.push_back(static_cast<char>(c));
    }

    // The width stays at -1 until pushInteger delivers it, so parsing never waits for an argument.
    if (at(i) == U'*') {
        m_widthPending = true;
        ++i;
    } else if (at(i) >= U'1' && at(i) <= U'9') {
        m_width = readNumber();
    }

    // A "." with nothing after it means precision 0, as readNumber then finds no digits.
    if (at(i) == U'.') {
        ++i;
        if (at(i) == U'*') {
            m_precisionPending = true;
            ++i;
        } else {
            m_precision = readNumber();
        }
    }

    // Modifiers are skipped because values arrive as 64-bit integers or doubles anyway. A doubled
    // "hh" or "ll" takes two steps; "%hld" fails, since only a repeat of the same letter is
    // accepted.
    switch (at(i)) {
    case U'h':
    case U'l':
        if (at(i + 1) == at(i))
            ++i;
        ++i;
        break;
    case U'L':
    case U'j':
    case U't':
    case U'z':
        ++i;
        break;
    case U'I':
        if (at(i + 1) != U'6' || at(i + 2) != U'4')
            raiseArgError(kInvalidFormat);
        i += 3;
        break;
    default:
        break;
    }

    const char32_t letter = at(i);
    switch (letter) {
    case U'd':
    case U'i':
    case U'o':
    case U'u':
    case U'x':
    case U'X':
        m_type = FieldType::integer;
        break;
    case U'e':
    case U'E':
    case U'f':
    case U'g':
    case U'G':
        m_type = FieldType::floating;
        break;
    case U'c':
    case U'C':
        m_type = FieldType::character;
        break;
    case U's':
    case U'S':
        m_type = FieldType::string;
        break;
    default:
        raiseArgError(kInvalidFormat);
    }
    // Reached only for the ASCII letters listed above, so the narrowing loses nothing. m_next now
    // points past the field, ready for the following parse.
    m_letter = static_cast<char>(letter);
    m_next = i + 1;
}

// Pending "*" values come before the field's own value, width first. For "%*.*d" the pushes 8, 3
// and 5 set the width, set the precision and then render five blanks and "005". The first two
// return without parsing on, because the field still lacks its value.
void CStringFormat::pushInteger(int64_t value, bool isSigned)
{
    if (m_widthPending) {
        m_width = starValue(value);
        m_widthPending = false;
        return;
    }
    if (m_precisionPending) {
        m_precision = starValue(value);
        m_precisionPending = false;
        return;
    }
    switch (m_type) {
    case FieldType::floating:
        // The detour through uint64_t keeps a large unsigned value positive; its bits alone would
        // read as a negative int64_t. pushDouble moves on to the next field itself, hence the
        // return.
        pushDouble(isSigned ? static_cast<double>(value)
                            : static_cast<double>(static_cast<uint64_t>(value)));
        return;
    case FieldType::character:
        pushChar(static_cast<CodePoint>(static_cast<uint64_t>(value)));
        return;
    case FieldType::integer:
        break;
    default:
        raiseArgError(kMismatch);
    }
    renderInteger(static_cast<uint64_t>(value), isSigned);
    parseNextField();
}

// Sign extension shows in the unsigned letters: -1 pushed into "%x" prints sixteen "f" digits, not
// eight.
void CStringFormat::pushInteger(int value)
{
    pushInteger(static_cast<int64_t>(value), true);
}

void CStringFormat::renderInteger(uint64_t value, bool isSigned)
{
    // A "u" field shows a minus for a negative value pushed as signed, so -5 gives "-5".
    const bool withSign = isSigned && (m_letter == 'd' || m_letter == 'i' || m_letter == 'u');
    const bool negative = withSign && static_cast<int64_t>(value) < 0;
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude
    // 9223372036854775808 has no signed form.
    const uint64_t magnitude = negative ? 0 - value : value;
    const unsigned base = (m_letter == 'x' || m_letter == 'X') ? 16 : m_letter == 'o' ? 8 : 10;
    const char* digitSet = m_letter == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";

    // Octal needs the most room: 64 bits take 22 digits.
    char digits[24];
    int digitCount = 0;
    // Digits are collected from the lowest up and written out in reverse later. Zero produces none
    // here; its "0" comes from the zero fill.
    for (uint64_t rest = magnitude; rest != 0; rest /= base)
        digits[digitCount++] = digitSet[rest % base];

    // From here n counts digits, leading zeros and prefix, but not the sign.
    int32_t n = digitCount;
    if (m_precision >= 0)
        n = std::max(n, m_precision);
    else if (magnitude == 0)
        n = 1;
    int32_t prefix = 0;
    if (m_alternate)
        prefix = base == 16 ? 2 : base == 8 ? 1 : 0;
    n += prefix;

    int32_t leftFill = 0;
    int32_t rightFill = 0;
    // Left justification wins over "0", and a precision does not switch "0" off. As the sign is
    // not in n, "%06d" turns 42 into "000042" and -42 into "-000042", seven characters.
    if (m_width > n) {
        if (m_leftJustify)
            rightFill = m_width - n;
        else if (m_zeroFill)
            n = m_width;
        else
            leftFill = m_width - n;
    }

    appendFill(leftFill, U' ');
    if (withSign) {
        if (negative)
            m_result.push_back(U'-');
        else if (m_plusSign)
            m_result.push_back(U'+');
        else if (m_spaceSign)
            m_result.push_back(U' ');
    }
    if (prefix > 0) {
        m_result.push_back(U'0');
        if (base == 16)
            m_result.push_back(static_cast<char32_t>(m_letter));
        // Taking the prefix off again leaves n as digits plus leading zeros, so the next fill adds
        // just the zeros: "%#6x" with 255 gives two blanks and "0xff".
        n -= prefix;
    }
    appendFill(n - digitCount, U'0');
    while (digitCount > 0)
        m_result.push_back(static_cast<char32_t>(digits[--digitCount]));
    appendFill(rightFill, U' ');
}

void CStringFormat::pushDouble(double value)
{
    checkNoPendingStar();
    if (m_type != FieldType::floating)
        raiseArgError(kMismatch);

    // Works on a copy, with "*" values written in as digits, and without the length modifier
    // because the argument is a plain double. Flag "-", width 8 and precision 3 give "%-8.3f".
    std::string specification = m_specification;
    if (m_width >= 0)
        specification += std::to_string(m_width);
    if (m_precision >= 0)
        specification += '.' + std::to_string(m_precision);
    specification += m_letter;

    // Enough for the longest "%f" (309 integer digits), the precision, sign, exponent and
    // the alternate form; checked against what the C library reports all the same.
    const bool fixed = m_letter == 'f' || m_letter == 'g' || m_letter == 'G';
    const size_t body = static_cast<size_t>(std::max<int32_t>(m_width, fixed ? 308 : 1));
    const size_t fraction = m_precision >= 0 ? static_cast<size_t>(m_precision) + 1 : 21;
    // For "%8.2f" this is 308 + 3 + 0 + 21 = 332 bytes, for "%.3e" 1 + 4 + 21 + 21 = 47.
    size_t size = body + fraction + (m_letter == 'f' ? 0 : 21) + 21;
    for (;;) {
        if (m_buffer.size() < size)
            m_buffer.resize(size);
        int written = std::snprintf(m_buffer.data(), m_buffer.size(), specification.c_str(), value);
        if (written < 0)
            raiseArgError(kInvalidFormat);
        // The reported length leaves out the terminating zero, so an equal size means the text was
        // cut. The retry then asks for one byte more than the length.
        if (static_cast<size_t>(written) < m_buffer.size()) {
            appendNarrow(m_buffer.data(), static_cast<size_t>(written));
            break;
        }
        size = static_cast<size_t>(written) + 1;
    }
    parseNextField();
}

void CStringFormat::pushChar(CodePoint c)
{
    // In "%d" the character "A" prints as 65. There is no endless exchange with pushInteger, which
    // calls back only for a character field with no "*" pending.
    if (m_type == FieldType::integer || m_widthPending || m_precisionPending) {
        pushInteger(static_cast<int64_t>(c), true);
        return;
    }
    if (m_type != FieldType::character)
        raiseArgError(kMismatch);

    // Beyond ASCII the field is turned into a string field holding one character, so width,
    // precision and "0" follow the string rules. pushString also parses the next field, hence the
    // return.
    if (c > 127) {
        const CodePoint text[2] = {c, 0};
        P<IString> single = adopt<IString>(new CUTF32String(1, text));
        m_type = FieldType::string;
        pushString(single.get());
        return;
    }
    // As the C library's "%c": blank fill to the width, the precision and "0" have no effect.
    const int32_t fill = std::max<int32_t>(m_width - 1, 0);
    if (!m_leftJustify)
        appendFill(fill, U' ');
    m_result.push_back(static_cast<char32_t>(c));
    if (m_leftJustify)
        appendFill(fill, U' ');
    // The push_back above bypasses the append helpers, so the cached string is dropped here.
    m_resultString = nullptr;
    parseNextField();
}

void CStringFormat::pushString(const IString* text)
{
    checkNoPendingStar();
    if (m_type != FieldType::string)
        raiseArgError(kMismatch);

    const int32_t length = text ? text->getLength() : 0;
    // This branch implies a length above 0, so text is not null when dereferenced. "%6.2s" with
    // "hello" gives "he" without padding, while "%6.5s" cuts nothing and gives one blank and
    // "hello".
    if (m_precision >= 0 && m_precision < length) {
        appendText(*text, m_precision);
    } else {
        const int32_t fill = m_width > length ? m_width - length : 0;
        const char32_t fillChar = m_zeroFill ? U'0' : U' ';
        if (!m_leftJustify)
            appendFill(fill, fillChar);
        if (text)
            appendText(*text, length);
        if (m_leftJustify)
            appendFill(fill, fillChar);
    }
    parseNextField();
}

String CStringFormat::toString() const
{
    if (m_type != FieldType::none || m_widthPending || m_precisionPending) {
        // No object named: describing this formatter would call toString again.
        throw CInvalidObjectStateError(nullptr, latin1Literal(kNotComplete));
    }
    // The string is built once and kept until an append helper or pushChar clears it, so repeated
    // reads between pushes are cheap.
    if (!m_resultString) {
        const bool latin1 =
            std::all_of(m_result.begin(), m_result.end(), [](char32_t c) { return c <= 0xFF; });
        // Code points up to U+00FF equal their Latin-1 bytes, so each one narrows to a single
        // byte.
        if (latin1) {
            std::string bytes(m_result.begin(), m_result.end());
            m_resultString =
                latin1StringN(bytes.data(), static_cast<int>(bytes.size())).getPointer();
        } else {
            std::vector<CodePoint> points(m_result.begin(), m_result.end());
            P<IString> wide =
                adopt<IString>(new CUTF32String(static_cast<int>(points.size()), points.data()));
            m_resultString = adopt<IString>(new CUTF8String(wide.get()));
        }
    }
    return String(m_resultString);
}

// Copies the half-open range from `from` up to but not including `to`; equal bounds add nothing.
void CStringFormat::appendFormat(size_t from, size_t to)
{
    m_result.append(m_format.data() + from, to - from);
    m_resultString = nullptr;
}

// Counts of 0 or less add nothing, so callers can pass a plain difference.
void CStringFormat::appendFill(int32_t count, char32_t fill)
{
    if (count > 0)
        m_result.append(static_cast<size_t>(count), fill);
    m_resultString = nullptr;
}

void CStringFormat::appendNarrow(const char* text, size_t size)
{
    const bool ascii =
        std::all_of(text, text + size, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        m_result.append(text, text + size);
    } else {
        // A decimal point outside ASCII, in the C library's multibyte code page.
        String decoded = codePageString(std::string(text, size).c_str());
        m_result += decodeFormatText(*decoded);
    }
    m_resultString = nullptr;
}

// charCount must not exceed the text's length; pushString passes either the full length or a
// smaller precision.
void CStringFormat::appendText(const IString& text, int32_t charCount)
{
    IString::Position pos{0, 0};
    for (int32_t i = 0; i < charCount; ++i)
        m_result.push_back(static_cast<char32_t>(text.nextChar(pos)));
    m_resultString = nullptr;
}

} // namespace tovu
