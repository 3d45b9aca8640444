// Running an entry's uninstall or modify command and waiting until it ends.
#pragma once

#include <string_view>

namespace purgalink {

/// Starts `commandLine` as the system parses it and waits, without a time limit, until the process
/// is idle for input and then until it ends; windows keep painting meanwhile. A failed start is
/// shown in the tools' message box with the command and the system's reason. Whether it started.
bool runAndWait(std::wstring_view commandLine);

} // namespace purgalink
