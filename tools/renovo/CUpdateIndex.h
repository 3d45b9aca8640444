// The update index "renovo.ini": product version, package address and one entry per updatable file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace renovo {

/// [General] holds Sections (the entry count n), Version and UpdatesStore; sections "1" to "n" hold
/// an entry each (Name, Size, File, Action, CRC, SHA256, Description). Values are not checked here:
/// File goes through resolveInside and the checksums through their comparisons before use.
class CUpdateIndex
{
public:
    enum class State : uint8_t { Downloaded = 0, Failed = 1, Pending = 2 };

    struct Entry
    {
        std::wstring name;
        int32_t size = 0;        ///< package size in bytes, as the index claims
        std::wstring file;       ///< installed file relative to the program folder
        std::wstring action;     ///< "execute": started after the installation
        std::wstring crc = L"0"; ///< fileCrc of the installed file as crcText
        std::wstring sha256;     ///< SHA-256 of the package, 64 hexadecimal digits
        std::wstring description;
        State state = State::Pending;
    };

    static constexpr int32_t kMaxEntries = 1000;

    CUpdateIndex() = default;

    /// Throws CFormatError when the text is longer than CIniFile::kMaxSize, has no [General]
    /// section or claims more than kMaxEntries sections. A Sections value of 0 or below (or
    /// none) gives no entries; a missing Version the empty one.
    static CUpdateIndex parse(std::string_view bytes);
    /// A stored index; a file that cannot be read or parsed gives an index without entries.
    static CUpdateIndex loadOrEmpty(const std::wstring& path);

    int count() const { return static_cast<int>(m_entries.size()); }
    /// Null when `index` is below 0 or not below count().
    Entry* item(int index);
    const Entry* item(int index) const;
    std::vector<Entry>& entries() { return m_entries; }
    const std::vector<Entry>& entries() const { return m_entries; }
    void add(Entry entry) { m_entries.push_back(std::move(entry)); }

    const std::wstring& version() const { return m_version; }
    /// Base address of the packages; a package's address is this followed by its packageName.
    const std::wstring& updatesStore() const { return m_updatesStore; }

    /// The file name of `file` with its extension (from the last dot) replaced by ".zip": bin\tool.dll gives tool.zip.
    static std::wstring packageName(std::wstring_view file);

private:
    std::vector<Entry> m_entries;
    std::wstring m_version;
    std::wstring m_updatesStore;
};

} // namespace renovo
