/*
 * Turns the plain text of a check answer into a CheckReply and orders dotted version numbers. The
 * parser cuts line after line off the front of a view and copies a value only when its name is
 * known; a later line of the same name replaces an earlier one. The comparison takes one part off
 * both versions at a time and stops at the first difference.
 */
#include "app/wizard/inet/CheckReply.h"

#include <cstddef>
#include <cstdint>

namespace tinet {

namespace {

constexpr size_t kMaxValue = 4096;

// The "\r" matters for lines ending in "\r\n", which are cut at the "\n" alone.
std::string_view trim(std::string_view text)
{
    const char* blanks = " \t\r";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Only a backslash followed by "n" is replaced; other backslashes, even one at the very end, stay.
std::string unescapeNews(std::string_view value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

/// The leading digits of a part, saturating instead of overflowing.
uint64_t partNumber(std::string_view part)
{
    uint64_t value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9')
            break;
        // Up to the bound, ten times the value plus 9 still fits; above it the value becomes
        // UINT64_MAX and stays there.
        value = value > (UINT64_MAX - 9) / 10 ? UINT64_MAX
                                              : value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

// Moves `text` past the first dot: "1.10.2" gives "1" and leaves "10.2". An empty text gives an
// empty part, which partNumber reads as 0.
std::string_view nextPart(std::string_view& text)
{
    const size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    return part;
}

} // namespace

CheckReply ParseCheckReply(std::string_view text)
{
    CheckReply reply;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // The first "=" splits the line, so "page=/up?a=1" keeps "/up?a=1" whole.
        const size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos)
            continue;
        const std::string_view name = trim(line.substr(0, equals));
        std::string_view value = trim(line.substr(equals + 1));
        if (value.size() > kMaxValue)
            value = value.substr(0, kMaxValue);
        if (name == "version")
            reply.version = value;
        else if (name == "news")
            reply.news = unescapeNews(value);
        else if (name == "page")
            reply.page = value;
    }
    return reply;
}

int CompareVersions(std::string_view left, std::string_view right)
{
    // Goes on until both are used up: "1.2" against "1.2.1" ends by comparing 0 with 1 and gives
    // -1.
    while (!left.empty() || !right.empty()) {
        const uint64_t a = partNumber(nextPart(left));
        const uint64_t b = partNumber(nextPart(right));
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

} // namespace tinet
