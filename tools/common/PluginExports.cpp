/*
 * Matches a requested GUID string against a library's own.
 */
#include "tools/common/PluginExports.h"

#include "tools/common/TextConvert.h"

#include <cstring>

namespace qv {

bool isGuidString(const char* given, std::string_view expected) noexcept
{
    if (given == nullptr)
        return false;
    // Reading stops one character past the expected length, enough to tell that the text is too
    // long.
    const size_t length = strnlen(given, expected.size() + 1);
    return length == expected.size()
        && equalsIgnoreAsciiCase(std::string_view(given, length), expected);
}

} // namespace qv
