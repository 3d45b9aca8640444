// The texts of language files: "[Section]" lines, then "key=value" lines; ";" and "#" start
// comments. Keys and sections ignore ASCII case; a later line or file overrides an earlier one.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lingvar {

class CLanguageFile
{
public:
    static constexpr size_t kMaxFileSize = 4 * 1024 * 1024;
    static constexpr size_t kMaxEntries = 100000;
    static constexpr size_t kMaxKeyLength = 256;
    static constexpr size_t kMaxValueLength = 16384;

    /// Adds the texts of a file (UTF-8, or UTF-16 with its byte-order mark). A missing file adds
    /// nothing and answers false; a larger file than kMaxFileSize is not read (false).
    bool addFile(const std::wstring& path);
    /// Adds the texts of `text` in the files' format. A value may be quoted to keep its blanks;
    /// "\n" gives a line break (CR LF), "\t" a tab and "\\" a backslash.
    void addText(std::wstring_view text);
    void clear() noexcept { m_entries.clear(); }

    std::optional<std::wstring> find(std::wstring_view section, std::wstring_view key) const;
    /// The keys of `section` that start with `prefix` (lower-cased).
    std::vector<std::wstring> keysWithPrefix(std::wstring_view section,
                                             std::wstring_view prefix) const;
    size_t size() const noexcept { return m_entries.size(); }

    /// The text of a file's bytes: UTF-16 LE or BE after their byte-order mark, else UTF-8 (with
    /// or without its mark).
    static std::wstring decode(std::string_view bytes);

private:
    static std::wstring entryKey(std::wstring_view section, std::wstring_view key);

    std::map<std::wstring, std::wstring> m_entries;
};

} // namespace lingvar
