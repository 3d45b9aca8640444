// The local update site of update-site.py as the tests under Wine see it: its folder and its servers' addresses.
#pragma once

#include <string>
#include <string_view>

namespace renovotest {

/// The site folder (environment variable RENOVO_TEST_SITE) + "\" + relative.
std::wstring sitePath(std::wstring_view relative);
/// "127.0.0.1:<port>" of the plain HTTP server (RENOVO_TEST_SERVER).
std::wstring server();
/// The address of a test index: http://<server>/<mode>/index/<index>/renovo.ini.
std::wstring indexUrl(std::wstring_view index, std::wstring_view mode = L"files");

} // namespace renovotest
