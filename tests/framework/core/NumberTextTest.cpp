/*
 * Tests the conversions between numbers and text, largely by comparing them with the C library's
 * results. Parsing is stricter than in C: the whole-text parsers accept neither surrounding blanks
 * nor trailing characters, while the prefix parsers stop at the first character that does not fit
 * and can report how many they used. Bad input surfaces as a CParseError, whose description the
 * tests check. That description can come from a process-wide localizer, so the test that installs
 * one puts the old one back. The last fixture gives the calling thread a locale with a decimal
 * comma.
 */
#include "framework/core/CErrors.h"
#include "framework/core/CStringLocalizer.h"
#include "framework/core/IStringLocalizer.h"
#include "framework/core/NumberText.h"
#include "framework/core/String.h"
#include "tests/framework/core/StringTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <locale.h>
#include <string>

namespace tovu {
namespace {

// These are the untranslated texts, so the tests that expect them need a process whose localizer
// has no other wording for the parse errors.
constexpr const char* kIntegerError = "Error parsing integer.";
constexpr const char* kDoubleError = "Error parsing floating point value.";

/// Expects `call` to throw CParseError with `description`.
void expectParseError(const std::function<void()>& call, const char* description)
{
    try {
        // An exception of another type is not caught here and leaves the helper, which makes
        // GoogleTest fail the test.
        call();
        ADD_FAILURE() << "nothing thrown";
    } catch (const CParseError& e) {
        EXPECT_EQ(toUTF8Bytes(e.getDescription()), description);
    }
}

TEST(NumberTextTest, IntToStringWritesDecimalUTF16)
{
    for (int value : {0, 7, -7, 1234567890, INT_MIN, INT_MAX}) {
        // The longest value, -2147483648, takes 11 characters and a terminator.
        char expected[16];
        std::snprintf(expected, sizeof expected, "%d", value);
        String text = intToString(value);
        EXPECT_TRUE(text->hasEncoding(kUTF16EncodingID));
        EXPECT_EQ(toUTF8Bytes(text), expected);
    }
}

TEST(NumberTextTest, DoubleToStringWritesTheCLibrarysG)
{
    // The %g format keeps six significant digits, so 123456789.0 is expected as 1.23457e+08.
    // Negative zero keeps its sign and reads -0.
    for (double value :
         {0.0, -0.0, 1.5, -2.25, 1e20, 1e-5, 123456789.0, 0.1, std::nan(""),
          -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max(),
          std::numeric_limits<double>::denorm_min()}) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%g", value);
        String text = doubleToString(value);
        EXPECT_TRUE(text->hasEncoding(kUTF16EncodingID));
        EXPECT_EQ(toUTF8Bytes(text), expected);
    }
}

TEST(NumberTextTest, IntegersAgreeWithTheCLibrary)
{
    // Every text here is a number for both sides, wholly or as a prefix.
    const char* signedTexts[] = {
        "0",         "7",           "-12",        "+12",         "007",
        "-0",        "+0",          "2147483647", "-2147483648", "000000000000000000042",
        "12a",       "-12a",        "+7 days",    "0x10",        "3.5",
        "99bottles", "-2147483648-"};
    for (const char* text : signedTexts) {
        SCOPED_TRACE(text);
        char* end = nullptr;
        long expected = std::strtol(text, &end, 10);
        // Starts at a value that cannot be a count, so a parser that leaves it unset is noticed.
        // For "0x10" the decimal reading is 0 with a count of 1, because x ends the number.
        int count = -1;
        EXPECT_EQ(parseIntPrefix(utf8String(text), &count), expected);
        EXPECT_EQ(count, end - text);
        // When strtol stops at the terminator the text is a number as a whole, so the strict
        // parser has to accept it too.
        if (*end == '\0') {
            EXPECT_EQ(parseInt(utf8String(text)), expected);
        }
    }
    // Signs are left out here: strtoul accepts "+1" and wraps "-1" to a large value, whereas
    // parseUnsigned refuses both, as the next test shows.
    const char* unsignedTexts[] = {"0",          "7",          "007",
                                   "4294967295", "2147483648", "000000000000004294967295",
                                   "12a",        "0x10",       "4294967295z"};
    for (const char* text : unsignedTexts) {
        SCOPED_TRACE(text);
        char* end = nullptr;
        unsigned long expected = std::strtoul(text, &end, 10);
        int count = -1;
        EXPECT_EQ(parseUnsignedPrefix(utf8String(text), &count), expected);
        EXPECT_EQ(count, end - text);
        if (*end == '\0') {
            EXPECT_EQ(parseUnsigned(utf8String(text)), expected);
        }
    }
    // The count is optional.
    EXPECT_EQ(parseIntPrefix(utf8String("-5x")), -5);
    EXPECT_EQ(parseUnsignedPrefix(utf8String("5x")), 5u);
}

TEST(NumberTextTest, IntegerParsingRejectsWhatIsNotWhollyANumberInRange)
{
    // Pairs a text with the parser that has to refuse it.
    struct Case
    {
        const char* text;
        std::function<void(const String&)> parse;
    };
    // The wrappers drop the result and give the four parsers one signature; the prefix parsers run
    // without their optional count.
    auto asInt = [](const String& s) { parseInt(s); };
    auto asUnsigned = [](const String& s) { parseUnsigned(s); };
    auto asIntPrefix = [](const String& s) { parseIntPrefix(s); };
    auto asUnsignedPrefix = [](const String& s) { parseUnsignedPrefix(s); };
    // Range is probed one step outside the limits, as with 2147483648 and -2147483649. The value
    // 18446744073709551617 is 2^64 + 1, which a 64-bit accumulator would wrap to 1. Overflow is an
    // error for the prefix parsers too: "2147483648x" is refused, not cut back to the digits that
    // fit.
    const Case cases[] = {
        {"", asInt},
        {"-", asInt},
        {"+", asInt},
        {"a1", asInt},
        {" 1", asInt},
        {"1 ", asInt},
        {"12a", asInt},
        {"--1", asInt},
        {"+-1", asInt},
        {"1e3", asInt},
        {"2147483648", asInt},
        {"-2147483649", asInt},
        {"99999999999", asInt},
        {"\xd9\xa1", asInt},     // ARABIC-INDIC DIGIT ONE
        {"\xef\xbc\x91", asInt}, // FULLWIDTH DIGIT ONE
        {"", asUnsigned},
        {"-1", asUnsigned},
        {"+1", asUnsigned},
        {"4294967296", asUnsigned},
        {"18446744073709551617", asUnsigned},
        {"-", asIntPrefix},
        {"+x", asIntPrefix},
        {"", asIntPrefix},
        {"2147483648x", asIntPrefix},
        {"x1", asUnsignedPrefix},
        // Wrapping would read this as 1.
        {"4294967297", asUnsignedPrefix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expectParseError([&] { c.parse(utf8String(c.text)); }, kIntegerError);
    }
}

TEST(NumberTextTest, IntegersAreReadFromEveryEncoding)
{
    EXPECT_EQ(parseInt(wideLiteral(u"-42")), -42);
    EXPECT_EQ(parseInt(String(toLatin1String(utf8String("17")))), 17);
    int count = 0;
    // Two digits come before U+0416, which ends the prefix, so the count is 2.
    EXPECT_EQ(parseUnsignedPrefix(wideLiteral(u"12\u0416"), &count), 12u);
    EXPECT_EQ(count, 2);
}

// Comparing bit patterns tells -0.0 from 0.0, which compare equal as doubles.
uint64_t bitsOf(double value)
{
    return std::bit_cast<uint64_t>(value);
}

TEST(NumberTextTest, DoublesAgreeWithTheCLibrary)
{
    // Rounding and range are the hard part: 9007199254740993 is 2^53 + 1 and lies halfway between
    // two doubles, and 1e-400 is too small for a double and becomes zero without an error.
    const char* texts[] = {"0",
                           "-0",
                           "1.5",
                           "-1.5",
                           "+1.5",
                           ".5",
                           "-.5",
                           "5.",
                           "00012.5000",
                           "1e10",
                           "1E-10",
                           "-1.25e+3",
                           "0.1",
                           "123456789012345678901234567890",
                           "2.2250738585072014e-308",
                           "4.9406564584124654e-324",
                           "1e-400",
                           "1.7976931348623157e308",
                           "0.30000000000000004441",
                           "9007199254740993"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        char* end = nullptr;
        double expected = std::strtod(text, &end);
        // Stops the test if strtod did not read the whole text, since the expected value would
        // then belong to a prefix.
        ASSERT_EQ(*end, '\0');
        EXPECT_EQ(bitsOf(parseDouble(utf8String(text))), bitsOf(expected));
    }
    // A "d" exponent is read as "e".
    EXPECT_EQ(parseDouble(utf8String("1.5d2")), 150.0);
    EXPECT_EQ(parseDouble(utf8String("1D-1")), 0.1);
    EXPECT_EQ(parseDouble(wideLiteral(u"2.5")), 2.5);
}

TEST(NumberTextTest, DoubleParsingRejectsWhatIsNotWhollyANumber)
{
    // strtod would take several of these, such as the ones with leading blanks, inf, nan and the
    // hexadecimal 0x1p3. 1e400 is refused as too large, unlike 1e-400, which parses as zero.
    const char* texts[] = {"",      " 1.5",  "\t1.5", "1.5 ",   ".",       "-",    "+",
                           "e5",    ".e5",   "1e",    "1e+",    "inf",     "-inf", "nan",
                           "0x1p3", "0x10",  "1,5",   "1.5.2",  "1..5",    "--1",  "+-1",
                           "1.5f",  "1_000", "1e400", "-1e400", "\xd9\xa1"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        expectParseError([&] { parseDouble(utf8String(text)); }, kDoubleError);
    }
}

TEST(NumberTextTest, DoubleParseErrorIsTranslated)
{
    // Keeps a reference to the localizer that was installed and restores it in the destructor, so
    // the global is put back even if an exception leaves the test early.
    struct GlobalLocalizerGuard
    {
        P<IStringLocalizer> previous = IStringLocalizer::global;
        ~GlobalLocalizerGuard() { IStringLocalizer::global = previous; }
    } guard;
    P<CStringLocalizer> localizer = CStringLocalizer::create();
    // This key selects the error text of the double parser; the translation must replace the
    // default wording in the exception.
    localizer->setText(latin1Literal("tovu.CDouble.parseError"), latin1Literal("Keine Zahl."));
    IStringLocalizer::global = localizer;
    expectParseError([] { parseDouble(utf8String("x")); }, "Keine Zahl.");
}

/// Installs, on the calling thread only, a locale whose decimal point is ",", compiled with
/// localedef into a temporary folder. Skips the test when that cannot be done.
class CommaLocaleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        {
            // The inner scope closes the stream, so the definition is written out before localedef
            // reads it.
            std::ofstream definition(m_folder / "comma.def");
            definition << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND "
                          "LC_NUMERIC\n";
        }
        // localedef warns about the categories left out and then writes the locale anyway.
        std::string command = "localedef -c -i '" + (m_folder / "comma.def") + "' -f UTF-8 '"
            + (m_folder / "comma.UTF-8") + "' >/dev/null 2>&1";
        // The exit status is left unused: the presence of the LC_NUMERIC file, checked next,
        // decides whether a locale was built.
        [[maybe_unused]] int status = std::system(command.c_str());
        if (!fs::exists(m_folder / "comma.UTF-8/LC_NUMERIC"))
            GTEST_SKIP() << "localedef could not build a test locale";

        const char* previousPath = std::getenv("LOCPATH");
        // The value is copied now because setenv() may invalidate the pointer that getenv()
        // returned.
        if (previousPath)
            m_previousPath = previousPath;
        m_hadPath = previousPath != nullptr;
        // glibc searches LOCPATH for locales, so this has to be set before newlocale() can find
        // the one just built.
        setenv("LOCPATH", m_folder.path().c_str(), 1);
        // With a null base, the categories outside LC_NUMERIC come from the "C" locale.
        m_locale = newlocale(LC_NUMERIC_MASK, "comma.UTF-8", static_cast<locale_t>(nullptr));
        if (!m_locale)
            GTEST_SKIP() << "the test locale does not load";
        m_previousLocale = uselocale(m_locale);
    }

    void TearDown() override
    {
        // TearDown also runs after a skip in SetUp, so either handle may still be null. The thread
        // switches back first, because freeing a locale that is in use is undefined.
        if (m_previousLocale)
            uselocale(m_previousLocale);
        if (m_locale)
            freelocale(m_locale);
        if (m_hadPath)
            setenv("LOCPATH", m_previousPath.c_str(), 1);
        else
            unsetenv("LOCPATH");
    }

private:
    // As a member it lives until after TearDown, which spans the whole use of the locale files.
    ScratchFolder m_folder;
    std::string m_previousPath;
    bool m_hadPath = false;
    locale_t m_locale = nullptr;
    // Holds what uselocale() returned, and stays null while the thread's locale is unchanged.
    locale_t m_previousLocale = nullptr;
};

TEST_F(CommaLocaleTest, DoublesUseTheThreadLocalesDecimalPointAsWellAsADot)
{
    // Confirms that the thread locale took effect before the results below are taken as proof.
    ASSERT_EQ(std::string(localeconv()->decimal_point), ",");
    EXPECT_EQ(parseDouble(utf8String("1,5")), 1.5);
    EXPECT_EQ(parseDouble(utf8String("1.5")), 1.5);
    EXPECT_EQ(parseDouble(utf8String("-1,25e2")), -125.0);
    EXPECT_EQ(parseDouble(utf8String(",5")), 0.5);
    expectParseError([] { parseDouble(utf8String("1,5,0")); }, kDoubleError);
    // The locale's thousands separator is a dot, but grouping is not understood: a dot counts as a
    // decimal mark, so "1.000,5" has two marks and fails just like "1,5,0".
    expectParseError([] { parseDouble(utf8String("1.000,5")); }, kDoubleError);
    EXPECT_EQ(toUTF8Bytes(doubleToString(1.5)), "1,5");
    // Integers know no locale.
    expectParseError([] { parseInt(utf8String("1.000")); }, kIntegerError);
}

} // namespace
} // namespace tovu
