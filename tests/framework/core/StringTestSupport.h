// Helpers shared by the string tests: byte and code-point views of a string.
#pragma once

#include "framework/core/IString.h"

#include <string>

namespace tovu::test {

/// The string's bytes, terminator excluded.
inline std::string bytesOf(const IString* text)
{
    return std::string(reinterpret_cast<const char*>(text->getData()),
                       static_cast<size_t>(text->getByteLength()));
}

/// The code points the string yields through nextChar.
inline std::u32string codePointsOf(const IString* text)
{
    std::u32string result;
    IString::Position pos{0, 0};
    while (pos.index < text->getLength())
        result.push_back(static_cast<char32_t>(text->nextChar(pos)));
    return result;
}

} // namespace tovu::test
