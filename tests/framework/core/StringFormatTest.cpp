/*
 * Tests CStringFormat by pushing values into a format one at a time and reading the finished text
 * with toString. A field takes its "*" width first, then its "*" precision, then its value, and
 * the tables push in that order. One table gives each format to snprintf as well and demands the
 * same text, or a listed, different one where the two are meant to disagree. The other tests cover
 * pushes that C cannot express, the encoding and size limits of the result, the errors thrown, and
 * the state after a failed push.
 */
#include "framework/core/CErrors.h"
#include "framework/core/CStringFormat.h"
#include "framework/core/String.h"
#include "tests/framework/core/StringTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace tovu {
namespace {

using test::codePointsOf;

// The wrappers give each C argument type its own variant alternative, so a table row decides both
// which push is called and what snprintf receives. The member is long long rather than int64_t
// because "ll" in a C format demands exactly that type.
struct Signed
{
    long long value;
};
struct Unsigned
{
    unsigned long long value;
};
struct Char
{
    int value;
};
struct Text
{
    const char* value;
};
using Argument = std::variant<Signed, Unsigned, double, Char, Text>;

// Widens char by char without decoding, so it is right only for ASCII, which is what the expected
// texts and the C library's output here consist of.
std::u32string widen(const std::string& text)
{
    return std::u32string(text.begin(), text.end());
}

std::u32string pointsOf(const String& text)
{
    return codePointsOf(text.get());
}

void push(CStringFormat& format, const Argument& argument)
{
    std::visit(
        [&](const auto& a) {
            using T = std::decay_t<decltype(a)>;
            // Both integer kinds go in as int64_t, and the flag says how to read the bits. The
            // largest unsigned value turns into -1 in the cast, and with false it must still print
            // as 18446744073709551615.
            if constexpr (std::is_same_v<T, Signed>)
                format.pushInteger(static_cast<int64_t>(a.value), true);
            else if constexpr (std::is_same_v<T, Unsigned>)
                format.pushInteger(static_cast<int64_t>(a.value), false);
            else if constexpr (std::is_same_v<T, double>)
                format.pushDouble(a);
            else if constexpr (std::is_same_v<T, Char>)
                format.pushChar(static_cast<CodePoint>(a.value));
            else
                format.pushString(latin1String(a.value));
        },
        argument);
}

/// The C library's text for the same format, "*" values and argument.
std::string glibcFormat(const char* format, const std::vector<int>& stars, const Argument& argument)
{
    return std::visit(
        [&](const auto& a) {
            using T = std::decay_t<decltype(a)>;
            // snprintf needs the bare value: a wrapper struct passed through variable arguments
            // would not match the conversion. A double has no wrapper and is passed as it is.
            auto value = [&] {
                if constexpr (
                    std::is_same_v<
                        T,
                        Signed> || std::is_same_v<T, Unsigned> || std::is_same_v<T, Char> || std::is_same_v<T, Text>)
                    return a.value;
                else
                    return a;
            }();
            // Large enough for the longest text in the table, 1e308 with "%f", which has 309
            // digits, a point and 6 decimals. snprintf returns the length it wanted to write, so a
            // text beyond the buffer would be cut and then filled with zeros by the resize.
            std::string text(4096, '\0');
            int written = -1;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            if (stars.empty())
                written = std::snprintf(text.data(), text.size(), format, value);
            else if (stars.size() == 1)
                written = std::snprintf(text.data(), text.size(), format, stars[0], value);
            else
                written =
                    std::snprintf(text.data(), text.size(), format, stars[0], stars[1], value);
#pragma GCC diagnostic pop
            text.resize(written < 0 ? 0 : static_cast<size_t>(written));
            return text;
        },
        argument);
}

// With deliberate null, our text must equal the C library's. With it set, our text must equal
// deliberate and also differ from the C library's; reason only appears in the failure message.
struct GlibcCase
{
    const char* format;
    std::vector<int> stars;
    Argument argument;
    /// Set where our text differs on purpose: the expected text and why.
    const char* deliberate = nullptr;
    const char* reason = nullptr;
};

// The magnitude of the smallest value, 2^63, does not fit into a signed 64-bit integer, so a
// renderer that simply negates it would overflow; the row with kInt64Min covers that.
constexpr long long kInt64Min = std::numeric_limits<long long>::min();
constexpr long long kInt64Max = std::numeric_limits<long long>::max();
constexpr unsigned long long kUInt64Max = std::numeric_limits<unsigned long long>::max();

// Strings follow C except in two points. "%10.3s" with "abcdef" is cut to "abc" and stays at three
// characters where C pads to ten, while "%3.5s" with "ab" is not cut and is padded as in C. The
// "0" flag fills with zeros on the padded side, giving "000ab" or, with "-", "ab000".
const std::vector<GlibcCase>& glibcCases()
{
    // In the deliberate integer rows the width leaves the sign out. "%5lld" with -42 pads "42" to
    // five places and puts the sign right before the digits, six characters in all, where C gives
    // five. With "0" the digits grow to the width first and the sign goes in front: "-00042".
    static const std::vector<GlibcCase> cases = {
        // Integers, the same text as the C library.
        {"%lld", {}, Signed{0}},
        {"%lld items", {}, Signed{-5}},
        {"%lld", {}, Signed{kInt64Min}},
        {"%lld", {}, Signed{kInt64Max}},
        {"%lli", {}, Signed{-3}},
        {"%5lld", {}, Signed{42}},
        {"%-5lld|", {}, Signed{42}},
        {"%05lld", {}, Signed{42}},
        {"%.3lld", {}, Signed{7}},
        {"%8.3lld", {}, Signed{7}},
        {"%-8.3lld|", {}, Signed{7}},
        {"%.0lld", {}, Signed{0}},
        {"%+lld", {}, Signed{7}},
        {"%+lld", {}, Signed{-7}},
        {"% lld", {}, Signed{7}},
        {"%-6lld|", {}, Signed{7}},
        {"%llx", {}, Signed{255}},
        {"%llX", {}, Signed{255}},
        {"%llx", {}, Signed{-1}},
        {"%llo", {}, Signed{8}},
        {"%#llo", {}, Signed{8}},
        {"%#llx", {}, Signed{255}},
        {"%#llX", {}, Signed{0xBEEF}},
        {"%#10llx", {}, Signed{255}},
        {"%-#10llx|", {}, Signed{255}},
        {"%#010llx", {}, Signed{255}},
        {"%.6llx", {}, Signed{255}},
        {"%llu", {}, Unsigned{kUInt64Max}},
        {"%llu", {}, Unsigned{0}},
        {"%22llu", {}, Unsigned{kUInt64Max}},
        {"%llo", {}, Unsigned{kUInt64Max}},
        {"%lld", {}, Unsigned{5}},
        {"%ld", {}, Signed{-123456789012}},
        {"%*lld", {4}, Signed{7}},
        {"%.*lld", {3}, Signed{7}},
        {"%-*lld|", {4}, Signed{7}},
        // Characters and strings.
        {"%c", {}, Char{'A'}},
        {"%3c", {}, Char{'A'}},
        {"%-3c|", {}, Char{'A'}},
        {"%05c", {}, Char{'A'}},
        {"%s", {}, Text{"abc"}},
        {"%s", {}, Text{""}},
        {"%5s", {}, Text{"ab"}},
        {"%-5s|", {}, Text{"ab"}},
        {"%.2s", {}, Text{"abc"}},
        {"%.5s", {}, Text{"ab"}},
        {"%3.5s", {}, Text{"ab"}},
        {"%*s", {5}, Text{"ab"}},
        // Floating point: rendered by the C library itself.
        {"%f", {}, 1.5},
        {"%f", {}, -0.0},
        {"%e", {}, 12345.678},
        {"%E", {}, 12345.678},
        {"%g", {}, 0.0001},
        {"%G", {}, 1e-10},
        {"%g", {}, 100000.0},
        {"%g", {}, 1000000.0},
        {"%.3f", {}, 3.14159},
        {"%10.2f", {}, -3.14159},
        {"%-10.2f|", {}, 3.14159},
        {"%010.3f", {}, -1.5},
        {"%+f", {}, 2.0},
        {"% e", {}, 2.0},
        {"%#g", {}, 1.0},
        {"%#.0f", {}, 2.0},
        {"%.0e", {}, 5.5},
        {"%.20g", {}, 0.1},
        {"%f", {}, 1e308},
        {"%.40e", {}, -1.7976931348623157e308},
        {"%e", {}, 4.9406564584124654e-324},
        {"%f", {}, std::nan("")},
        {"%f", {}, -std::numeric_limits<double>::infinity()},
        {"%G", {}, std::numeric_limits<double>::infinity()},
        {"%*.*f", {8, 2}, 3.14159},

        // Deliberate differences.
        {"%5lld", {}, Signed{-42}, "   -42", "the sign stands outside the width"},
        {"%+5lld", {}, Signed{7}, "    +7", "the sign stands outside the width"},
        {"% 5lld", {}, Signed{7}, "     7", "the sign stands outside the width"},
        {"%-+5lld|", {}, Signed{7}, "+7    |", "the sign stands outside the width"},
        {"%8.3lld", {}, Signed{-7}, "     -007", "the sign stands outside the width"},
        {"%-6lld|", {}, Signed{-7}, "-7     |", "the sign stands outside the width"},
        {"%05lld", {}, Signed{-42}, "-00042", "with \"0\" the digits widen to the width"},
        {"%05.3lld",
         {},
         Signed{7},
         "00007",
         "with \"0\" the digits widen to the width, also with a precision"},
        {"%#llx", {}, Signed{0}, "0x0", "\"#\" writes its prefix for 0"},
        {"%#.0llx", {}, Signed{0}, "0x", "\"#\" writes its prefix for 0"},
        {"%#llo", {}, Signed{0}, "00", "\"#\" writes its prefix for 0"},
        {"%#.5llo", {}, Signed{8}, "000010", "the octal prefix comes on top of the precision"},
        {"%+llu", {}, Signed{7}, "+7", "a signed push gives \"u\" a sign"},
        {"%llu", {}, Signed{-1}, "-1", "a signed push gives \"u\" a sign"},
        {"%+lld", {}, Unsigned{7}, "7", "an unsigned push gives \"d\" no sign"},
        {"%*lld", {-4}, Signed{7}, "7", "a negative \"*\" width counts as 0"},
        {"%.*lld", {-1}, Signed{0}, "", "a negative \"*\" precision counts as 0"},
        {"%10.3s", {}, Text{"abcdef"}, "abc", "a string cut by its precision is not padded"},
        {"%-10.3s|", {}, Text{"abcdef"}, "abc|", "a string cut by its precision is not padded"},
        {"%05s", {}, Text{"ab"}, "000ab", "\"0\" pads strings with zeros"},
        {"%-05s|", {}, Text{"ab"}, "ab000|", "\"0\" pads strings with zeros"},
    };
    return cases;
}

TEST(StringFormatTest, MatchesTheCLibraryExceptWhereItDiffersOnPurpose)
{
    for (const GlibcCase& c : glibcCases()) {
        std::string glibc = glibcFormat(c.format, c.stars, c.argument);
        SCOPED_TRACE(std::string("format \"") + c.format + "\", C library \"" + glibc + "\"");
        P<CStringFormat> format = CStringFormat::create(latin1Literal(c.format));
        // Pushed first, since the formatter fills the "*" places before the field's value; an
        // integer value pushed too early would be taken as the width.
        for (int star : c.stars)
            format->pushInteger(star);
        push(*format, c.argument);
        std::u32string ours = pointsOf(format->toString());
        if (c.deliberate) {
            SCOPED_TRACE(c.reason);
            EXPECT_EQ(ours, widen(c.deliberate));
            // Keeps the list of differences current: an entry whose text has come to match the C
            // library fails here and has to move to the plain rows.
            EXPECT_NE(ours, widen(glibc)) << "listed as a difference but the C library agrees";
        } else {
            EXPECT_EQ(ours, widen(glibc));
        }
    }
}

// The pushes are a function because a case may need several, or one that no Argument covers, such
// as pushUnsigned or a null string.
struct OwnCase
{
    const char* format;
    std::function<void(CStringFormat&)> pushes;
    std::u32string expected;
};

TEST(StringFormatTest, RendersFieldsTheCLibraryCannotCheck)
{
    // A -1 pushed as unsigned shows how the field converts it. "%u" prints 2^64 - 1 exactly,
    // ending in 615, while "%.0f" goes through double, which cannot hold that number and rounds it
    // to 2^64, ending in 616. For U+00E9, "%05c" fills with zeros, and a precision of 0 cuts the
    // character away.
    const OwnCase cases[] = {
        {"%d items", [](CStringFormat& f) { f.pushInteger(5, false); }, U"5 items"},
        {"%u", [](CStringFormat& f) { f.pushInteger(-1, false); }, U"18446744073709551615"},
        // The int form sign-extends: "x" shows 64 bits, "u" keeps the sign.
        {"%x", [](CStringFormat& f) { f.pushInteger(-1); }, U"ffffffffffffffff"},
        {"%u", [](CStringFormat& f) { f.pushInteger(-1); }, U"-1"},
        {"%d", [](CStringFormat& f) { f.pushUnsigned(4294967295u); }, U"4294967295"},
        // Length modifiers are accepted and change nothing.
        {"%I64d", [](CStringFormat& f) { f.pushInteger(-9000000000LL, true); }, U"-9000000000"},
        {"%hd", [](CStringFormat& f) { f.pushInteger(70000); }, U"70000"},
        {"%hhx|%jd|%td|%zd",
         [](CStringFormat& f) {
             // 300 is 0x12c. In C, "hh" would cut it to one byte, 2c; here the modifier is read
             // and ignored, so 12c remains.
             for (int value : {300, 1, 2, 3})
                 f.pushInteger(value);
         },
         U"12c|1|2|3"},
        {"%-----d|", [](CStringFormat& f) { f.pushInteger(1); }, U"1|"},
        {"%Lf|%lf",
         [](CStringFormat& f) {
             f.pushDouble(0.5);
             f.pushDouble(0.25);
         },
         U"0.500000|0.250000"},
        {"[%S]", [](CStringFormat& f) { f.pushString(latin1Literal("upper S")); }, U"[upper S]"},
        {"100%%", [](CStringFormat&) {}, U"100%"},
        {"%%d%%%%", [](CStringFormat&) {}, U"%d%%"},
        {"", [](CStringFormat&) {}, U""},
        // Pushes of another type that a field accepts.
        {"%c", [](CStringFormat& f) { f.pushInteger(0x41); }, U"A"},
        {"%d", [](CStringFormat& f) { f.pushChar('A'); }, U"65"},
        {"%.1f", [](CStringFormat& f) { f.pushInteger(-3); }, U"-3.0"},
        {"%.0f", [](CStringFormat& f) { f.pushInteger(-1, false); }, U"18446744073709551616"},
        {"%*d",
         [](CStringFormat& f) {
             f.pushChar(3);
             f.pushInteger(7);
         },
         U"  7"},
        // Characters above 127 follow the string rules, zero fill and precision included.
        {"%c", [](CStringFormat& f) { f.pushChar(0xE9); }, U"\u00e9"},
        {"%05c", [](CStringFormat& f) { f.pushChar(0xE9); }, U"0000\u00e9"},
        {"%-3C|", [](CStringFormat& f) { f.pushChar(0x416); }, U"\u0416  |"},
        {"[%.0c]", [](CStringFormat& f) { f.pushChar(0xE9); }, U"[]"},
        {"%s", [](CStringFormat& f) { f.pushString(static_cast<const IString*>(nullptr)); }, U""},
        {"%3s|", [](CStringFormat& f) { f.pushString(wideLiteral(u"\u0416")); }, U"  \u0416|"},
        // Several fields, stars and literal text between them.
        {"%s=%*d (%5.1f%%) [%c]%s",
         [](CStringFormat& f) {
             f.pushString(latin1Literal("size"));
             f.pushInteger(4);
             f.pushInteger(12);
             f.pushDouble(99.44);
             f.pushChar('x');
             f.pushString(latin1Literal("!"));
         },
         U"size=  12 ( 99.4%) [x]!"},
    };
    for (const OwnCase& c : cases) {
        SCOPED_TRACE(c.format);
        CStringFormat format(latin1Literal(c.format));
        c.pushes(format);
        EXPECT_EQ(pointsOf(format.toString()), c.expected);
    }
}

TEST(StringFormatTest, ResultIsLatin1UntilACharacterNeedsUTF8)
{
    CStringFormat latin1(latin1Literal("%c%s"));
    latin1.pushChar(0xE9);
    latin1.pushString(latin1Literal("\xFF"));
    String text = latin1.toString();
    EXPECT_TRUE(text->hasEncoding(kLatin1EncodingID));
    EXPECT_EQ(pointsOf(text), U"\u00e9\u00ff");

    // U+0416 has no Latin-1 form, so the whole result is UTF-8, the plain a and b around it
    // included, although the format itself is Latin-1.
    CStringFormat fromArgument(latin1Literal("a%cb"));
    fromArgument.pushChar(0x416);
    EXPECT_TRUE(fromArgument.toString()->hasEncoding(kUTF8EncodingID));
    EXPECT_EQ(pointsOf(fromArgument.toString()), U"a\u0416b");

    // Here literal text forces the switch, not an argument. The first character is a surrogate
    // pair in the format and has to count as one code point in the result.
    CStringFormat fromFormat(wideLiteral(u"\U0001F600 %d \u00e9"));
    fromFormat.pushInteger(1);
    EXPECT_TRUE(fromFormat.toString()->hasEncoding(kUTF8EncodingID));
    EXPECT_EQ(pointsOf(fromFormat.toString()), U"\U0001F600 1 \u00e9");
}

TEST(StringFormatTest, ResultCanBeReadRepeatedly)
{
    P<CStringFormat> format = CStringFormat::create(latin1Literal("n=%d"));
    EXPECT_EQ(format->getReferenceCount(), 1);
    format->pushInteger(3);
    String first = format->toString();
    String second = format->toString();
    // Both calls return the same string object, so reading the result neither uses it up nor
    // builds it anew.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(pointsOf(second), U"n=3");
}

TEST(StringFormatTest, WidthsAndPrecisionsAreCapped)
{
    const size_t cap = static_cast<size_t>(CStringFormat::kMaxFieldSize);

    // The number exceeds 32 bits, so it must not wrap while being parsed. A width beyond
    // kMaxFieldSize is reduced to it without an error, and the padded text is exactly that long.
    CStringFormat literal(latin1Literal("%99999999999d"));
    literal.pushInteger(1);
    EXPECT_EQ(literal.toString().getLength(), static_cast<int>(cap));

    CStringFormat star(latin1Literal("%*s"));
    star.pushInteger(std::numeric_limits<int64_t>::max(), true);
    star.pushString(latin1Literal("x"));
    EXPECT_EQ(star.toString().getLength(), static_cast<int>(cap));

    // Low 32 bits of 2^32 + 5 would read as 5.
    CStringFormat wide(latin1Literal("%*d"));
    wide.pushInteger((int64_t{1} << 32) + 5, false);
    wide.pushInteger(1);
    EXPECT_EQ(wide.toString().getLength(), static_cast<int>(cap));

    CStringFormat precision(latin1Literal("%.*f"));
    precision.pushInteger(std::numeric_limits<int64_t>::max(), true);
    precision.pushDouble(1e308);
    // 1e308 has 309 digits before the point. The point adds one and the precision is cut to cap
    // decimals; the cap limits width and precision, not the total length.
    EXPECT_EQ(precision.toString().getLength(), static_cast<int>(309 + 1 + cap));
}

// invalidArg stands for CInvalidArgError, thrown by the constructor for a bad format and by a push
// that does not fit; invalidState stands for CInvalidObjectStateError, thrown by toString when
// values are still missing.
enum class Expected { invalidArg, invalidState };

struct ErrorCase
{
    const char* format;
    std::function<void(CStringFormat&)> pushes;
    Expected error;
    const char* text;
};

constexpr const char* kInvalidFormat = "CStringFormat: invalid format string.";
constexpr const char* kTooManyFlags = "CStringFormat: too many field flags specified.";
constexpr const char* kMismatch =
    "CStringFormat: argument does not match the field's format specification.";
constexpr const char* kWidthPending = "CStringFormat: expected integer value (field width).";
constexpr const char* kPrecisionPending =
    "CStringFormat: expected integer value (field precision).";
constexpr const char* kNotComplete = "CStringFormat: not all parameters have been pushed in yet.";

TEST(StringFormatTest, RejectsBadFormatsAndPushes)
{
    // Pushes nothing, so the error of such a row has to come from the constructor, which parses up
    // to the first field.
    auto none = [](CStringFormat&) {};
    auto read = [](CStringFormat& f) { f.toString(); };
    // The flag limit is five: "%-----d" is accepted in the test above, while the six flags of
    // "%------d" or "%-+ #00d" are rejected. Repeated flags count each time.
    const ErrorCase cases[] = {
        {"%", none, Expected::invalidArg, kInvalidFormat},
        {"abc %", none, Expected::invalidArg, kInvalidFormat},
        {"%5", none, Expected::invalidArg, kInvalidFormat},
        {"%y", none, Expected::invalidArg, kInvalidFormat},
        {"%F", none, Expected::invalidArg, kInvalidFormat},
        {"%p", none, Expected::invalidArg, kInvalidFormat},
        {"%I32d", none, Expected::invalidArg, kInvalidFormat},
        {"%Id", none, Expected::invalidArg, kInvalidFormat},
        {"%hhhd", none, Expected::invalidArg, kInvalidFormat},
        {"%lLd", none, Expected::invalidArg, kInvalidFormat},
        {"%------d", none, Expected::invalidArg, kTooManyFlags},
        {"%-+ #00d", none, Expected::invalidArg, kTooManyFlags},
        // A bad later field is found when the push before it completes.
        {"%d %q", [](CStringFormat& f) { f.pushInteger(1); }, Expected::invalidArg, kInvalidFormat},
        {"%d", [](CStringFormat& f) { f.pushDouble(1.0); }, Expected::invalidArg, kMismatch},
        {"%d", [](CStringFormat& f) { f.pushString(latin1Literal("1")); }, Expected::invalidArg,
         kMismatch},
        {"%s", [](CStringFormat& f) { f.pushInteger(1); }, Expected::invalidArg, kMismatch},
        {"%s", [](CStringFormat& f) { f.pushChar('a'); }, Expected::invalidArg, kMismatch},
        {"%f", [](CStringFormat& f) { f.pushString(latin1Literal("1")); }, Expected::invalidArg,
         kMismatch},
        {"%c", [](CStringFormat& f) { f.pushDouble(1.0); }, Expected::invalidArg, kMismatch},
        {"text", [](CStringFormat& f) { f.pushInteger(1); }, Expected::invalidArg, kMismatch},
        {"%d",
         [](CStringFormat& f) {
             f.pushInteger(1);
             f.pushInteger(2);
         },
         Expected::invalidArg, kMismatch},
        {"%*f", [](CStringFormat& f) { f.pushDouble(1.0); }, Expected::invalidArg, kWidthPending},
        {"%*s", [](CStringFormat& f) { f.pushString(latin1Literal("a")); }, Expected::invalidArg,
         kWidthPending},
        {"%.*s", [](CStringFormat& f) { f.pushString(latin1Literal("a")); }, Expected::invalidArg,
         kPrecisionPending},
        {"%*.*f",
         [](CStringFormat& f) {
             f.pushInteger(1);
             // The 1 has filled the width, so the double meets the open precision, and the message
             // must name precision and not width.
             f.pushDouble(1.0);
         },
         Expected::invalidArg, kPrecisionPending},
        {"%d", read, Expected::invalidState, kNotComplete},
        {"%*d",
         [](CStringFormat& f) {
             f.pushInteger(3);
             f.toString();
         },
         Expected::invalidState, kNotComplete},
        {"%d%.*s",
         [](CStringFormat& f) {
             f.pushInteger(3);
             f.toString();
         },
         Expected::invalidState, kNotComplete},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.format);
        try {
            // The formatter is a local of the try block and is destroyed before a handler runs, so
            // an error that referred to it would leave getObject with a dangling pointer.
            CStringFormat format(latin1Literal(c.format));
            c.pushes(format);
            ADD_FAILURE() << "nothing thrown";
        } catch (const CInvalidArgError& e) {
            EXPECT_EQ(c.error, Expected::invalidArg);
            EXPECT_TRUE(e.getArgumentName() == c.text) << toUTF8Bytes(e.getDescription());
            EXPECT_EQ(e.getObject(), nullptr);
        } catch (const CInvalidObjectStateError& e) {
            EXPECT_EQ(c.error, Expected::invalidState);
            EXPECT_TRUE(e.getStateDescription() == c.text) << toUTF8Bytes(e.getDescription());
            // Naming the formatter would describe it through its own failing toString.
            EXPECT_EQ(e.getObject(), nullptr);
        }
    }
}

TEST(StringFormatTest, ResultSoFarSurvivesAFailedPush)
{
    CStringFormat format(latin1Literal("a%db%dc"));
    format.pushInteger(1);
    // The push fails on the type, but must not use up the second field or add to the text. The
    // field stays open, so the 2 pushed next fills it and the result is "a1b2c".
    EXPECT_THROW(format.pushString(latin1Literal("x")), CInvalidArgError);
    format.pushInteger(2);
    EXPECT_EQ(pointsOf(format.toString()), U"a1b2c");
}

} // namespace
} // namespace tovu
