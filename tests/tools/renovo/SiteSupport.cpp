/*
 * Builds the paths and addresses of the local update site from environment variables, which are
 * read anew on each call. Everything goes through environment(), so a test started without the
 * site stops with an exception that says what is needed.
 */
#include "tests/tools/renovo/SiteSupport.h"

#include <windows.h>

#include <stdexcept>

namespace renovotest {

namespace {

std::wstring environment(const wchar_t* name)
{
    wchar_t value[1024] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    // The call gives 0 for a missing variable and, when the buffer is too small, the size needed
    // with the terminator; both are refused, so a value is never cut short.
    if (length == 0 || length >= 1024)
        throw std::runtime_error(
            "the tests run beside update-site.py, which sets RENOVO_TEST_SITE and the servers");
    return std::wstring(value, length);
}

} // namespace

std::wstring sitePath(std::wstring_view relative)
{
    return environment(L"RENOVO_TEST_SITE") + L"\\" + std::wstring(relative);
}

std::wstring server()
{
    return environment(L"RENOVO_TEST_SERVER");
}

std::wstring indexUrl(std::wstring_view index, std::wstring_view mode)
{
    return L"http://" + server() + L"/" + std::wstring(mode) + L"/index/" + std::wstring(index)
        + L"/renovo.ini";
}

} // namespace renovotest
