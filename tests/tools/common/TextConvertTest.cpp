// The tools' text layer: code-page conversions, case-insensitive comparison of names and
// decimal numbers.
#include "tools/common/TextConvert.h"
#include "tests/windows/WinTest.h"

#include <windows.h>

#include <map>
#include <optional>
#include <string>

namespace {

// Checks the text helpers against tables and literal bytes. Names are compared in both directions,
// conversions run both to and from a code page, and numbers are checked at the edges of what is
// accepted. Non-ASCII characters are written as escapes, so the tests do not depend on the
// encoding of the source.
WT_TEST(names_compare_and_match_ignoring_case_beyond_ascii)
{
    struct Case
    {
        const wchar_t* a;
        const wchar_t* b;
        int order;
    };
    const Case cases[] = {
        {L"Setup.INI", L"setup.ini", 0},
        {L"\u00c4rger", L"\u00e4RGER", 0},
        {L"a", L"B", -1},
        {L"b", L"A", 1},
        {L"abc", L"ABCD", -1},
        {L"", L"", 0},
        {L"", L"x", -1},
    };
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.a) + " / " + wintest::utf8(test.b));
        WT_CHECK_EQ(qv::compareIgnoringCase(test.a, test.b), test.order);
        // Swapping the operands must flip the sign. The results are compared for equality, so the
        // function has to return exactly -1, 0 or 1.
        WT_CHECK_EQ(qv::compareIgnoringCase(test.b, test.a), -test.order);
    }
    WT_CHECK_EQ(qv::lowerCase(L"\u00c4RGER Tool"), std::wstring(L"\u00e4rger tool"));
    WT_CHECK(qv::containsIgnoringCase(L"Microsoft Corporation", L"MICROSOFT"));
    WT_CHECK(!qv::containsIgnoringCase(L"Micro Soft", L"microsoft"));

    std::map<std::wstring, int, qv::LessIgnoringCase> names{{L"Alpha", 1}};
    // "ALPHA" counts as the key already present, so nothing is inserted and the value 1 stays.
    WT_CHECK(!names.emplace(L"ALPHA", 2).second);
    WT_CHECK(names.find(std::wstring_view(L"alpha")) != names.end());
}

WT_TEST(code_page_text_decodes_strictly_only_when_asked)
{
    WT_CHECK_EQ(qv::toUtf8(L"\u00fc\u65e5"), std::string("\xC3\xBC\xE6\x97\xA5"));
    WT_CHECK_EQ(qv::fromUtf8("\xC3\xBC\xE6\x97\xA5"), std::wstring(L"\u00fc\u65e5"));
    WT_CHECK_EQ(qv::fromUtf8("a\xFFz"), std::wstring(L"a\uFFFDz"));
    // The byte FF never occurs in UTF-8. Strict decoding gives no result for it, where the lenient
    // call above puts U+FFFD in its place.
    WT_CHECK(!qv::fromCodePage("a\xFFz", CP_UTF8, true).has_value());
    WT_CHECK_EQ(*qv::fromCodePage("", CP_UTF8, true), std::wstring());
    // Code page 437: the box-drawing and accented letters of old archives.
    WT_CHECK_EQ(*qv::fromCodePage("\x81\xC9", 437), std::wstring(L"\u00fc\u2554"));
    WT_CHECK_EQ(qv::toCodePage(L"\u00fc\u2554", 437), std::string("\x81\xC9"));
    // The length is passed because the text holds a zero byte that would otherwise end it. With
    // false the low byte comes first, with true the high byte.
    WT_CHECK_EQ(qv::fromUtf16Bytes(std::string("A\0\x42\x26", 4), false), std::wstring(L"A\u2642"));
    // The fifth byte is half a character and is dropped.
    WT_CHECK_EQ(qv::fromUtf16Bytes(std::string("\0A\x26\x42!", 5), true), std::wstring(L"A\u2642"));
}

WT_TEST(decimal_values_take_plain_digits_only)
{
    struct Case
    {
        const wchar_t* text;
        size_t maxDigits;
        long long value; // -1: none
    };
    // Ten digits are refused even where twelve are allowed and the value would fit 32 bits. The
    // last row is a digit of another script, which does not count as one here.
    const Case cases[] = {
        {L"0", 1, 0},
        {L"65535", 5, 65535},
        {L"007", 3, 7},
        {L"999999999", 12, 999999999},
        {L"1234567890", 12, -1},
        {L"123", 2, -1},
        {L"", 4, -1},
        {L"+1", 4, -1},
        {L" 1", 4, -1},
        {L"1a", 4, -1},
        {L"\u0661", 4, -1},
    };
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.text));
        const std::optional<unsigned> value = qv::decimalValue(test.text, test.maxDigits);
        WT_CHECK_EQ(value.has_value() ? static_cast<long long>(*value) : -1, test.value);
    }
}

} // namespace
