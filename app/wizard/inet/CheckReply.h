// The answer of a check address: "name=value" lines of plain text.
#pragma once

#include <string>
#include <string_view>

namespace tinet {

struct CheckReply
{
    /// The newest version the maker offers; empty when the answer names none.
    std::string version;
    /// A news text for the user; "\n" in the value stands for a line break.
    std::string news;
    /// The page that tells about the new version; empty: the update link.
    std::string page;
};

/// Reads "version", "news" and "page"; other names, blank lines and lines starting with
/// "#" are skipped. Values are trimmed and capped at 4096 bytes.
CheckReply ParseCheckReply(std::string_view text);

/// Compares dotted numbers part by part ("1.10" > "1.9"; missing parts count as 0; a part's
/// leading digits count, the rest is ignored): -1, 0 or 1.
int CompareVersions(std::string_view left, std::string_view right);

} // namespace tinet
