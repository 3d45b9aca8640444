// How entries are shown and searched for: captions without extensions, details without a trailing
// "-", and web-search addresses with the name percent-encoded as UTF-8.
#include "tools/autostel/AutorunEntryText.h"
#include "tools/common/SafeShellOpen.h"
#include "tests/windows/WinTest.h"

#include <string>

namespace {

using namespace autostel;

WT_TEST(captions_drop_the_extension_and_details_one_trailing_dash)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* caption;
        const wchar_t* detail;
    };
    const Case cases[] = {
        {L"Tool.exe", L"Tool", L"Tool.exe"},
        {L"Tool", L"Tool", L"Tool"},
        {L"My.App.exe", L"My.App", L"My.App.exe"},
        // A dot in a folder name is no extension; a name that is only an extension stays.
        {L"C:\\dir.x\\file", L"C:\\dir.x\\file", L"C:\\dir.x\\file"},
        {L".hidden", L".hidden", L".hidden"},
        {L"abc-", L"abc-", L"abc"},
        {L"abc--", L"abc--", L"abc-"},
        {L"-", L"-", L""},
        {L"", L"", L""},
    };
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.text));
        WT_CHECK_EQ(entryCaption(test.text), std::wstring(test.caption));
        WT_CHECK_EQ(shownDetail(test.text), std::wstring(test.detail));
    }
}

WT_TEST(web_search_encodes_the_name_as_one_parameter)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* encoded;
    };
    const Case cases[] = {
        {L"My App", L"My%20App"},
        {L"a&b=c#d", L"a%26b%3Dc%23d"},
        {L"\"x\" | calc.exe", L"%22x%22%20%7C%20calc.exe"},
        {L"..\\..\\y/z", L"..%5C..%5Cy%2Fz"},
        {L"\u00dcber-Tool_1~", L"%C3%9Cber-Tool_1~"},
        {L"\u65e5\u672c", L"%E6%97%A5%E6%9C%AC"},
        {L"100%", L"100%25"},
    };
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.name));
        WT_CHECK_EQ(qv::percentEncode(test.name), std::wstring(test.encoded));
    }
    WT_CHECK_EQ(qv::webSearchAddress(L"My App"),
                std::wstring(L"https://www.google.com/search?hl=en&ie=UTF-8&q=My%20App&btnG=Search"));
    // A long name is cut, so the address stays short enough for any browser.
    WT_CHECK(qv::webSearchAddress(std::wstring(5000, L'x')).size() < 400);
}

} // namespace
