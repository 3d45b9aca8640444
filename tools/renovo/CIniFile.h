// A read-only INI file parsed from its bytes, with the names and value rules of Windows' profile files.
#pragma once

#include "tools/common/TextConvert.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace renovo {

/// Section and key names match without regard to case (ordinal), the first of duplicates wins;
/// values are trimmed and lose one pair of enclosing quotes; lines starting with ";" are comments;
/// lines without "=" are no keys. The bytes may be UTF-8 (with or without byte-order mark), UTF-16LE
/// with byte-order mark, or else text in the system code page.
class CIniFile
{
public:
    static constexpr size_t kMaxSize = 1024 * 1024;

    CIniFile() = default;

    /// Throws CFormatError when `bytes` are longer than kMaxSize.
    static CIniFile parse(std::string_view bytes);
    /// Throws CWin32Error when the file cannot be read, CFormatError when it is longer than kMaxSize.
    static CIniFile load(const std::wstring& path);

    bool hasSection(std::wstring_view section) const;
    /// The value, or `defaultValue` when the section or key is missing; a key with an empty
    /// value gives the empty text.
    std::wstring readString(std::wstring_view section, std::wstring_view key,
                            std::wstring_view defaultValue = {}) const;
    /// A decimal integer with optional sign in 32-bit range; anything else (missing, empty,
    /// trailing characters, overflow) gives `defaultValue`.
    int32_t readInteger(std::wstring_view section, std::wstring_view key,
                        int32_t defaultValue) const;

private:
    using Keys = std::map<std::wstring, std::wstring, qv::LessIgnoringCase>;

    const std::wstring* find(std::wstring_view section, std::wstring_view key) const;

    std::map<std::wstring, Keys, qv::LessIgnoringCase> m_sections;
};

} // namespace renovo
