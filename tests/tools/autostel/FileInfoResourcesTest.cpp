// Version texts of files: the translations a file lists, in their order, or US English when it
// lists none; texts cut at their first NUL and trimmed.
#include "tests/tools/common/ToolTestSupport.h"
#include "tools/autostel/CFileInfoResources.h"
#include "tests/windows/WinTest.h"

#include <string>
#include <vector>

namespace {

using autostel::CFileInfoResources;

WT_TEST(version_texts_come_from_the_first_translation_that_has_them)
{
    const std::wstring versioned = tooltest::buildFolder() + L"qvversioned.dll";
    const std::wstring fallback = tooltest::buildFolder() + L"qvfallback.dll";
    struct Case
    {
        const char* what;
        std::wstring file;
        const wchar_t* name;
        const wchar_t* value;
    };
    const Case cases[] = {
        {"first translation, cut at the NUL", versioned, L"FileDescription", L"Qv test library"},
        {"trimmed", versioned, L"CompanyName", L"Qv Test Company"},
        {"second translation", versioned, L"Comments", L"Only in English"},
        {"in no translation", versioned, L"ProductName", L""},
        {"no list: Windows Latin-1 first", fallback, L"FileDescription", L"Latin-1 block"},
        {"no list: then Unicode", fallback, L"CompanyName", L"Fallback Company"},
        {"no version resource", tooltest::buildFolder() + L"autostel_test.exe", L"FileDescription",
         L""},
        {"no file", tooltest::buildFolder() + L"no such file.dll", L"FileDescription", L""},
        {"no name", versioned, L"", L""},
    };
    for (const Case& test : cases) {
        WT_TRACE(test.what);
        WT_CHECK_EQ(CFileInfoResources::versionString(test.file, test.name),
                    std::wstring(test.value));
    }
    WT_CHECK_EQ(CFileInfoResources::versionString(L"", L""), std::wstring());

    // Listed once each, in the file's order, as language and code page in upper-case hexadecimal.
    WT_CHECK(CFileInfoResources(versioned).translations()
             == std::vector<std::wstring>({L"040704E4", L"040904B0"}));
    WT_CHECK(CFileInfoResources(fallback).translations()
             == std::vector<std::wstring>({L"040904E4", L"040904B0"}));
    WT_CHECK(
        CFileInfoResources(tooltest::buildFolder() + L"autostel_test.exe").translations().empty());
}

} // namespace
