// An open registry key with checked reads (types checked, sizes capped) and writes that throw.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class CRegistryKey
{
public:
    /// Longer string values are read as absent.
    static constexpr size_t kMaxStringLength = 32767;
    /// Enumerations stop after this many names.
    static constexpr size_t kMaxNames = 100000;

    CRegistryKey() noexcept = default;
    CRegistryKey(CRegistryKey&& other) noexcept;
    CRegistryKey& operator=(CRegistryKey&& other) noexcept;
    ~CRegistryKey();

    /// An empty key when it does not exist or cannot be opened with `access`.
    static CRegistryKey open(HKEY root, std::wstring_view path, REGSAM access = KEY_READ) noexcept;
    /// Opens or creates the key. Throws CWin32Error.
    static CRegistryKey create(HKEY root, std::wstring_view path,
                               REGSAM access = KEY_READ | KEY_WRITE);
    /// Deletes the key with its sub-keys, in the registry view `view` (KEY_WOW64_64KEY or
    /// KEY_WOW64_32KEY; 0 for the process's own); false when it did not exist or could not be deleted.
    static bool deleteTree(HKEY root, std::wstring_view path, REGSAM view = 0) noexcept;

    bool isOpen() const noexcept { return m_key != nullptr; }
    HKEY handle() const noexcept { return m_key; }

    /// A REG_SZ or REG_EXPAND_SZ value as stored (not expanded); none when absent, of another type or too long.
    std::optional<std::wstring> readString(std::wstring_view name) const;
    /// A REG_DWORD value; none when absent or of another type.
    std::optional<DWORD> readDword(std::wstring_view name) const noexcept;
    bool hasValue(std::wstring_view name) const noexcept;
    /// The type of a value and its size in bytes, REG_NONE when absent.
    DWORD valueType(std::wstring_view name) const noexcept;
    std::vector<std::wstring> valueNames() const;
    std::vector<std::wstring> subkeyNames() const;

    /// Throw CWin32Error.
    void writeString(std::wstring_view name, std::wstring_view value, DWORD type = REG_SZ);
    void writeDword(std::wstring_view name, DWORD value);
    /// False when the value did not exist or could not be deleted.
    bool deleteValue(std::wstring_view name) noexcept;

private:
    explicit CRegistryKey(HKEY key) noexcept : m_key(key) {}

    /// The names `enumerate` gives for indexes 0, 1, ... into a buffer of `longest` characters,
    /// at most kMaxNames of them.
    std::vector<std::wstring> names(
        size_t longest,
        const std::function<LSTATUS(DWORD index, wchar_t* name, DWORD* length)>& enumerate) const;

    HKEY m_key = nullptr;
};

} // namespace qv
