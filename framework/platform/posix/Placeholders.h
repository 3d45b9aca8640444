// Filling "%NAME%" placeholders of a translated text in one pass.
#pragma once

#include "framework/core/String.h"

#include <initializer_list>
#include <string>

namespace tovu::posix {

struct Placeholder
{
    const char* name;
    String value;
};

/// Replaces every placeholder in one pass over `pattern`, so that a value (a path, a system
/// text) is never searched for placeholders itself.
inline String fillPlaceholders(const String& pattern,
                               std::initializer_list<Placeholder> placeholders)
{
    String result = emptyString();
    IString::Position chunkStart{};
    IString::Position pos{};
    for (;;) {
        const IString::Position found = pattern.find(CodePoint('%'), pos);
        if (!found.isValid())
            break;
        const Placeholder* match = nullptr;
        for (const Placeholder& placeholder : placeholders) {
            if (pattern.startsWith(placeholder.name, found)) {
                match = &placeholder;
                break;
            }
        }
        if (!match) {
            pos = pattern.movePosition(found, 1);
            continue;
        }
        result += pattern.substring(chunkStart, found);
        result += match->value;
        pos = chunkStart = pattern.movePosition(
            found, static_cast<int>(std::char_traits<char>::length(match->name)));
    }
    return result + pattern.substring(chunkStart);
}

} // namespace tovu::posix
