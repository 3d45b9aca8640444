// How entries are shown: captions without extensions, details without a trailing "-".
#include "tools/autostel/AutorunEntryText.h"
#include "tests/windows/WinTest.h"

#include <string>

namespace {

using namespace autostel;

WT_TEST(captions_drop_the_extension_and_details_one_trailing_dash)
{
    struct Case
    {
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

} // namespace
