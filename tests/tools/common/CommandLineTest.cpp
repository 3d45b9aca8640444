// Splitting a command line into parameters as the C run time does.
#include "tools/common/CommandLine.h"
#include "tests/windows/WinTest.h"

#include <string>
#include <vector>

namespace {

// The brackets make blanks and empty parameters visible: "t.exe" and an empty one give
// "<t.exe><>".
std::wstring joined(const std::vector<std::wstring>& parameters)
{
    std::wstring text;
    for (const std::wstring& parameter : parameters)
        text += L"<" + parameter + L">";
    return text;
}

WT_TEST(command_line_splits_like_the_run_time)
{
    struct Case
    {
        const wchar_t* line;
        const wchar_t* parameters;
    };
    // Backslashes are special only before a quote: a\\b keeps both, a\"b gives a"b, and in "a\\"
    // the pair becomes one backslash and the quote closes. A doubled quote inside quotes stands
    // for one, and an unclosed quote runs to the end. An empty line still gives one parameter, the
    // empty program name.
    const Case cases[] = {
        {L"tool.exe", L"<tool.exe>"},
        {L"tool.exe   -debug  x ", L"<tool.exe><-debug><x>"},
        {L"\"C:\\Program Files\\Tool\\tool.exe\" -debug",
         L"<C:\\Program Files\\Tool\\tool.exe><-debug>"},
        {L"\"C:\\a b\\t.exe\"x y", L"<C:\\a b\\t.exex><y>"},
        {L"t.exe \"a b\" c", L"<t.exe><a b><c>"},
        {L"t.exe a\\\\b", L"<t.exe><a\\\\b>"},
        {L"t.exe a\\\"b", L"<t.exe><a\"b>"},
        {L"t.exe \"a\\\\\" b", L"<t.exe><a\\><b>"},
        {L"t.exe \"\"", L"<t.exe><>"},
        {L"t.exe \"a\"\"b\"", L"<t.exe><a\"b>"},
        {L"t.exe \"unclosed quote", L"<t.exe><unclosed quote>"},
        {L"C:\\dir\\t.exe\ta\tb", L"<C:\\dir\\t.exe><a><b>"},
        {L"", L"<>"},
    };
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.line));
        WT_CHECK_EQ(joined(qv::splitCommandLine(test.line)), std::wstring(test.parameters));
    }
}

} // namespace
