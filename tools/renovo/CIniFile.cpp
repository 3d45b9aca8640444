// INI parsing over decoded text; lookups through ordinal case-insensitive maps.
#include "tools/renovo/CIniFile.h"

#include "tools/renovo/FileAccess.h"
#include "tools/renovo/RenovoErrors.h"

namespace renovo {

namespace {

bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f' || c == L'\r' || c == L'\n'
        || c == 0x1A;
}

// Returns a view into the caller's text, which must outlive it. Text of blanks alone gives an
// empty view.
std::wstring_view trim(std::wstring_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

/// UTF-16LE with byte-order mark, UTF-8 with or without one, else the system code page.
std::wstring decodeText(std::string_view bytes)
{
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        return qv::fromUtf16Bytes(bytes.substr(2), false);
    }
    // The mark has to go before parsing; left in place it would stand before a "[" on the first
    // line and hide that section header.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // The system code page is used only when the conversion from UTF-8 gives no text.
    if (std::optional<std::wstring> text = qv::fromCodePage(bytes, CP_UTF8, true))
        return std::move(*text);
    return *qv::fromCodePage(bytes, CP_ACP);
}

// Writes value only on success. Blanks around the number are allowed, but a sign alone or a blank
// after the sign is not.
bool parseInteger(std::wstring_view text, int32_t& value)
{
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == L'+' || text.front() == L'-')) {
        negative = text.front() == L'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    int64_t magnitude = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
        magnitude = magnitude * 10 + (c - L'0');
        // Allows 2147483648 so that "-2147483648" can be read; without a minus the same digits
        // fail the check after the loop. Testing after each digit also keeps long input from
        // overflowing the 64-bit sum.
        if (magnitude > static_cast<int64_t>(INT32_MAX) + 1)
            return false;
    }
    const int64_t result = negative ? -magnitude : magnitude;
    if (result > INT32_MAX)
        return false;
    value = static_cast<int32_t>(result);
    return true;
}

} // namespace

CIniFile CIniFile::parse(std::string_view bytes)
{
    if (bytes.size() > kMaxSize)
        throw CFormatError(L"The INI file is larger than " + std::to_wstring(kMaxSize) + L" bytes");

    CIniFile ini;
    const std::wstring text = decodeText(bytes);
    // Points into the map, whose elements stay put when further sections are inserted.
    Keys* section = nullptr; // keys before the first section belong to none
    bool duplicateSection = false;
    size_t start = 0;
    while (start < text.size()) {
        // Splits at either character, so CR LF yields an extra empty line, which is skipped below.
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring_view line = trim(std::wstring_view(text).substr(start, end - start));
        start = end + 1;

        if (line.empty() || line.front() == L';')
            continue;
        if (line.front() == L'[') {
            const size_t close = line.find(L']');
            // A header without "]" is ignored, and the keys after it still go to the section
            // before.
            if (close == std::wstring_view::npos)
                continue;
            const std::wstring name(trim(line.substr(1, close - 1)));
            // Text after "]" is dropped, so "[ Main ] x" opens "Main". When a name comes again,
            // the keys under the repeat are skipped altogether, not merged into the first.
            const auto [it, inserted] = ini.m_sections.try_emplace(name);
            section = &it->second;
            duplicateSection = !inserted;
            continue;
        }
        // Splits at the first "=", so "a=b=c" gives key "a" and value "b=c".
        const size_t equals = line.find(L'=');
        if (section == nullptr || duplicateSection || equals == std::wstring_view::npos)
            continue;
        const std::wstring_view key = trim(line.substr(0, equals));
        std::wstring_view value = trim(line.substr(equals + 1));
        if (key.empty())
            continue;
        // The length test keeps a lone quote as it is. Blanks inside the quotes survive, as
        // trimming came earlier.
        if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'')
            && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // Leaves an existing key alone, so the first of duplicates wins.
        section->try_emplace(std::wstring(key), value);
    }
    return ini;
}

CIniFile CIniFile::load(const std::wstring& path)
{
    return parse(readWholeFile(path, kMaxSize));
}

// True also for a section without keys, because the header alone creates the entry.
bool CIniFile::hasSection(std::wstring_view section) const
{
    return m_sections.find(trim(section)) != m_sections.end();
}

// The pointer leads into this object's maps and is valid only as long as they are. Null means a
// missing section or key; an empty value gives a pointer to empty text.
const std::wstring* CIniFile::find(std::wstring_view section, std::wstring_view key) const
{
    const auto keys = m_sections.find(trim(section));
    if (keys == m_sections.end())
        return nullptr;
    const auto value = keys->second.find(trim(key));
    return value == keys->second.end() ? nullptr : &value->second;
}

std::wstring CIniFile::readString(std::wstring_view section, std::wstring_view key,
                                  std::wstring_view defaultValue) const
{
    const std::wstring* value = find(section, key);
    return value != nullptr ? *value : std::wstring(defaultValue);
}

// Enclosing quotes went during parsing, so a value written as "12" in quotes still reads as 12.
int32_t CIniFile::readInteger(std::wstring_view section, std::wstring_view key,
                              int32_t defaultValue) const
{
    const std::wstring* text = find(section, key);
    int32_t value = 0;
    return text != nullptr && parseInteger(*text, value) ? value : defaultValue;
}

} // namespace renovo
