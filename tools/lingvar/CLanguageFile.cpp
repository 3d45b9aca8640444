/*
 * Reads language files into one sorted map from section and key to the finished text. Bytes are
 * decoded by their mark, split into lines and unescaped on the way in, so find only looks up.
 * Files and texts added later override earlier entries until clear is called.
 */
#include "tools/lingvar/CLanguageFile.h"

#include "tools/common/FileContents.h"
#include "tools/common/TextConvert.h"

#include <windows.h>

namespace lingvar {

namespace {

std::wstring unescape(std::wstring_view value)
{
    // One pair of quotes goes; a value that is a single quote is too short and stays.
    if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"')
        value = value.substr(1, value.size() - 2);
    std::wstring result;
    result.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is copied.
        if (value[i] != L'\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        switch (value[i + 1]) {
        case L'n':
            result += L"\r\n";
            ++i;
            break;
        case L't':
            result += L'\t';
            ++i;
            break;
        case L'\\':
            result += L'\\';
            ++i;
            break;
        // An unknown escape keeps its backslash, and the next round copies the character after it:
        // "\d" stays "\d".
        default:
            result += L'\\';
            break;
        }
    }
    return result;
}

} // namespace

bool CLanguageFile::addFile(const std::wstring& path)
{
    const std::optional<std::string> bytes = qv::readFileBytes(path, kMaxFileSize);
    if (bytes)
        addText(decode(*bytes));
    return bytes.has_value();
}

void CLanguageFile::addText(std::wstring_view text)
{
    // Entries before the first heading belong to the empty section.
    std::wstring section;
    size_t position = 0;
    while (position < text.size()) {
        size_t end = text.find_first_of(L"\r\n", position);
        if (end == std::wstring_view::npos)
            end = text.size();
        const std::wstring_view line = qv::trim(text.substr(position, end - position));
        // For CR LF this stops between the two characters, which gives an empty line that is
        // skipped below.
        position = end + 1;

        if (line.empty() || line.front() == L';' || line.front() == L'#')
            continue;
        if (line.front() == L'[') {
            // For a lone "[" the first test fails, so size() - 2 is not reached and cannot wrap
            // around.
            if (line.back() == L']' && line.size() - 2 <= kMaxKeyLength)
                section = qv::trim(line.substr(1, line.size() - 2));
            continue;
        }
        // The first "=" divides the line, so a value may contain more of them.
        const size_t equals = line.find(L'=');
        if (equals == std::wstring_view::npos)
            continue;
        const std::wstring_view key = qv::trim(line.substr(0, equals));
        const std::wstring_view value = qv::trim(line.substr(equals + 1));
        if (key.empty() || key.size() > kMaxKeyLength || value.size() > kMaxValueLength)
            continue;
        std::wstring index = entryKey(section, key);
        // A full map takes no new keys but still lets known ones be overridden.
        if (m_entries.size() >= kMaxEntries && m_entries.find(index) == m_entries.end())
            continue;
        m_entries[std::move(index)] = unescape(value);
    }
}

std::optional<std::wstring> CLanguageFile::find(std::wstring_view section,
                                                std::wstring_view key) const
{
    const auto found = m_entries.find(entryKey(section, key));
    if (found == m_entries.end())
        return std::nullopt;
    return found->second;
}

std::vector<std::wstring> CLanguageFile::keysWithPrefix(std::wstring_view section,
                                                        std::wstring_view prefix) const
{
    std::vector<std::wstring> keys;
    // Keys with a common start are neighbours in the sorted map, so the loop begins at the first
    // and stops at the first that differs. The part up to the line break, the section, is cut off
    // each result.
    const std::wstring start = entryKey(section, prefix);
    for (auto entry = m_entries.lower_bound(start);
         entry != m_entries.end() && entry->first.compare(0, start.size(), start) == 0; ++entry)
        keys.push_back(entry->first.substr(entry->first.find(L'\n') + 1));
    return keys;
}

std::wstring CLanguageFile::decode(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE"))
        return qv::fromUtf16Bytes(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return qv::fromUtf16Bytes(bytes.substr(2), true);
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    return qv::fromUtf8(bytes);
}

// Lines are split at breaks, so no parsed section or key contains "\n", and "a" with "bc" stays
// distinct from "ab" with "c".
std::wstring CLanguageFile::entryKey(std::wstring_view section, std::wstring_view key)
{
    return qv::asciiLower(section) + L"\n" + qv::asciiLower(key);
}

} // namespace lingvar
