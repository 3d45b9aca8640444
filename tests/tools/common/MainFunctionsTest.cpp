// The single-instance name of a program file, the GUIDs of the plug-in interfaces and the pages of
// the help file.
#include "tests/tools/common/ToolTestSupport.h"
#include "tools/common/MainFunctions.h"
#include "tools/common/PluginInterfaces.h"
#include "tests/windows/WinTest.h"

#include <objbase.h>

#include <string>

namespace {

WT_TEST(instance_name_shortens_long_names_and_drops_blanks)
{
    struct Case
    {
        const wchar_t* file;
        const wchar_t* name;
    };
    // The folder goes first. A name of 10 characters or more has its part before the extension cut
    // to six and is lower-cased; blanks go after the cut. So "my tool.exe", with 11, becomes "my
    // too" and then "mytoo.exe", while "a b c.exe", with 9, just loses its blanks.
    const Case cases[] = {
        {L"purgalo.exe", L"purgal.exe"},
        {L"Tool.exe", L"Tool.exe"},
        {L"my tool.exe", L"mytoo.exe"},
        {L"C:\\Program Files\\Pendravel\\AUTOSTEL.EXE", L"autost.exe"},
        {L"Abcde.exe", L"Abcde.exe"},   // 9 characters keep their case
        {L"Abcdef.exe", L"abcdef.exe"}, // 10 are shortened (to themselves) and lower-cased
        {L"a b c.exe", L"abc.exe"},
        {L"LongProgramName", L"longpr"},
        {L"D:\\x y\\My Long Tool.exe", L"mylon.exe"},
    };
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.file));
        WT_CHECK_EQ(qv::makeInstanceName(test.file),
                    L"{8D622ABC-7F4F-49CF-A95A-86F8A21753BA}-local-" + std::wstring(test.name));
    }
}

template <typename Interface>
void checkIdentifier(const char* name)
{
    WT_TRACE(name);
    wchar_t text[64] = {};
    // The count includes the terminating null: 38 characters with braces and hyphens, plus one.
    WT_REQUIRE(StringFromGUID2(Interface::kIid, text, 64) == 39);
    // StringFromGUID2 writes capital hex digits, so an interface's string has to use capitals as
    // well to match.
    WT_CHECK_EQ(wintest::utf8(text), std::string(Interface::kGuidString));
}

WT_TEST(help_file_beside_the_programs_is_compiled_with_the_page_of_each_tool)
{
    const std::wstring file = tooltest::buildFolder() + L"quenthalix.chm";
    const std::string bytes = tooltest::readFile(file);
    // Compiled help files begin with this signature. Without it the searches below would say
    // nothing, so the test stops.
    WT_REQUIRE(bytes.starts_with("ITSF"));
    for (const wchar_t* page : {L"autostel.html", L"purgalo.html", L"renovo.html"}) {
        WT_TRACE(wintest::utf8(page));
        // A topic is the help file's full path, "::/" and the page's name.
        WT_CHECK_EQ(qv::helpTopic(page), file + L"::/" + page);
        // The file's directory names each page uncompressed.
        WT_CHECK(bytes.find("/" + wintest::utf8(page)) != std::string::npos);
    }
}

WT_TEST(interface_identifiers_are_their_guid_strings)
{
    // A new plug-in interface needs its own line here, with its name for the trace.
    checkIdentifier<qv::IHelper>("IHelper");
    checkIdentifier<qv::IDiskHelper>("IDiskHelper");
    checkIdentifier<qv::IOptions>("IOptions");
    checkIdentifier<qv::IGlobals>("IGlobals");
    checkIdentifier<qv::IShellHelper>("IShellHelper");
    checkIdentifier<qv::IShellDialogsHelper>("IShellDialogsHelper");
    checkIdentifier<qv::ILocalizer>("ILocalizer");
    checkIdentifier<qv::IAbout>("IAbout");
    checkIdentifier<qv::ISimpleProgress>("ISimpleProgress");
    checkIdentifier<qv::IAutoruns>("IAutoruns");
}

} // namespace
