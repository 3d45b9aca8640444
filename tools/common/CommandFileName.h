// The program file that a command line starts.
#pragma once

#include <string>
#include <string_view>

namespace qv {

/// Environment variables are expanded first. A quoted program is taken up to its closing quote; an
/// unquoted one is the shortest prefix ending before a blank that names an existing file (also with
/// ".exe" added), else the first word. A bare name is looked up in the system folders and PATH.
/// Command lines longer than 32767 characters give empty text.
std::wstring commandFileName(std::wstring_view commandLine);

} // namespace qv
