// Lower case of any text by the system's rules (not only ASCII), for matching names.
#pragma once

#include <string>
#include <string_view>

namespace purgalink {

std::wstring lowerCase(std::wstring_view text);
bool containsIgnoringCase(std::wstring_view text, std::wstring_view part);

} // namespace purgalink
