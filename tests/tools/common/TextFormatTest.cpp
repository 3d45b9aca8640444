// The formatter of translated texts: arguments in order, missing ones empty, unknown specifiers
// copied, inserted texts never scanned again.
#include "tools/common/TextFormat.h"
#include "tests/windows/WinTest.h"

#include <string>

namespace {

// Formats each row while the table is being built and compares the results afterwards. The rows
// cover too few and too many arguments, arguments of the other type, and specifiers the formatter
// does not know.
WT_TEST(texts_are_filled_from_a_checked_argument_list)
{
    using qv::formatText;
    struct Case
    {
        // Only labels the trace; the format under test is the one passed to formatText in the same
        // row.
        const wchar_t* format;
        std::wstring result;
        std::wstring expected;
    };
    // Unknown specifiers use up no argument: in "%x %5s %u %s" the single "a" is still there for
    // the final %s.
    const Case cases[] = {
        {L"%s: %s", formatText(L"%s: %s", {L"12:00:01:002", L"message"}), L"12:00:01:002: message"},
        {L"%d interface(s)", formatText(L"%d interface(s)", {3}), L"3 interface(s)"},
        {L"missing", formatText(L"%s and %s, %d", {L"one"}), L"one and , "},
        {L"none at all", formatText(L"%s%d", {}), L""},
        {L"surplus", formatText(L"%s", {L"a", L"b"}), L"a"},
        {L"percent", formatText(L"100%% of %s", {L"it"}), L"100% of it"},
        {L"unknown", formatText(L"%x %5s %u %s", {L"a"}), L"%x %5s %u a"},
        {L"trailing %", formatText(L"50%", {L"a"}), L"50%"},
        {L"no rescan", formatText(L"[%s] %s", {L"%s%d%%", L"b"}), L"[%s%d%%] b"},
        {L"number as text", formatText(L"%s", {-42}), L"-42"},
        {L"text for number", formatText(L"%d", {L"twelve"}), L"twelve"},
        {L"64-bit", formatText(L"%d", {9000000000LL}), L"9000000000"},
    };
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.format));
        WT_CHECK_EQ(test.result, test.expected);
    }
}

} // namespace
