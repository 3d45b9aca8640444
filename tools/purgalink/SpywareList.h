// Names of programs known to spy on their users or to show unwanted advertising.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace purgalink {

/// The names, sorted ignoring case.
const std::vector<std::wstring>& spywareNames();
/// Whether `displayName` contains one of the names, ignoring case.
bool containsSpywareName(std::wstring_view displayName);

} // namespace purgalink
