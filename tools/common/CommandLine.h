// The program's command line split into parameters the way the C run time splits it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// Parameter 0 is the program; quotes group blanks, backslashes escape quotes.
std::vector<std::wstring> splitCommandLine(std::wstring_view commandLine);
/// The parameters of this process's command line.
std::vector<std::wstring> commandLineParameters();

} // namespace qv
