/*
 * Each object owns one HKEY: open and create produce it, a move hands it on, and the destructor or
 * a move assignment closes it. A registry call that fails during a read or a deletion comes back
 * as an empty result or false, while create and the write methods pass the status to
 * CWin32Error::check and throw. Names and paths arrive as string views, which need not end with
 * NUL, so they are copied into a std::wstring before each Win32 call. Both enumerations share one
 * loop, names, and differ only in the function they hand it and in the buffer length.
 */
#include "tools/common/CRegistryKey.h"

#include "tools/common/CToolError.h"

#include <utility>

namespace qv {

// The source is left with a null key, so its destructor closes nothing and the handle keeps a
// single owner.
CRegistryKey::CRegistryKey(CRegistryKey&& other) noexcept
    : m_key(std::exchange(other.m_key, nullptr))
{}

CRegistryKey& CRegistryKey::operator=(CRegistryKey&& other) noexcept
{
    // Without this test a self-assignment would close the handle and then keep the closed value as
    // if it were open.
    if (&other != this) {
        if (m_key != nullptr)
            RegCloseKey(m_key);
        m_key = std::exchange(other.m_key, nullptr);
    }
    return *this;
}

CRegistryKey::~CRegistryKey()
{
    if (m_key != nullptr)
        RegCloseKey(m_key);
}

CRegistryKey CRegistryKey::open(HKEY root, std::wstring_view path, REGSAM access) noexcept
{
    // Copying the path can throw std::bad_alloc, which must not leave a noexcept function; it ends
    // as an empty key, just like a key that cannot be opened.
    try {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, std::wstring(path).c_str(), 0, access, &key) != ERROR_SUCCESS)
            return {};
        return CRegistryKey(key);
    } catch (...) {
        return {};
    }
}

CRegistryKey CRegistryKey::create(HKEY root, std::wstring_view path, REGSAM access)
{
    HKEY key = nullptr;
    const std::wstring keyPath(path);
    // A failure throws before the handle is wrapped, so there is nothing to close at that point.
    // The disposition argument is null: the caller does not learn whether the key was created or
    // already existed.
    CWin32Error::check(RegCreateKeyExW(root, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                       access, nullptr, &key, nullptr),
                       L"Creating the registry key " + keyPath);
    return CRegistryKey(key);
}

bool CRegistryKey::deleteTree(HKEY root, std::wstring_view path, REGSAM view) noexcept
{
    try {
        const std::wstring keyPath(path);
        if (keyPath.empty())
            return false; // never the root itself
        if (view == 0)
            return RegDeleteTreeW(root, keyPath.c_str()) == ERROR_SUCCESS;
        // RegDeleteTreeW takes no view: the key's contents go through a key opened in the view,
        // the key itself through RegDeleteKeyExW.
        const CRegistryKey key =
            open(root, keyPath,
                 DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE | view);
        // With a null sub-key name RegDeleteTreeW empties the opened key but leaves the key
        // itself. A failure here can leave part of the contents already deleted.
        if (!key.isOpen() || RegDeleteTreeW(key.m_key, nullptr) != ERROR_SUCCESS)
            return false;
        // The key must have no sub-keys by now, because RegDeleteKeyExW refuses a key that has
        // some. The handle in key is still open, so the registry removes the key for good when
        // that handle is closed on return.
        return RegDeleteKeyExW(root, keyPath.c_str(), view, 0) == ERROR_SUCCESS;
    } catch (...) {
        return false;
    }
}

std::optional<std::wstring> CRegistryKey::readString(std::wstring_view name) const
{
    if (m_key == nullptr)
        return std::nullopt;
    const std::wstring valueName(name);
    DWORD type = 0;
    // The first query passes no buffer and only learns the type and the size in bytes, so an
    // oversized value is refused before memory is allocated for it.
    DWORD bytes = 0;
    if (RegQueryValueExW(m_key, valueName.c_str(), nullptr, &type, nullptr, &bytes)
        != ERROR_SUCCESS)
        return std::nullopt;
    // The limit allows for a terminating NUL: (32767 + 1) * 2 = 65536 bytes still pass.
    if ((type != REG_SZ && type != REG_EXPAND_SZ)
        || bytes > (kMaxStringLength + 1) * sizeof(wchar_t))
        return std::nullopt;
    // The value may change between the two calls: a grown one is read as absent.
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    // The buffer has one character more than the reported size, which also covers an odd byte
    // count: 7 bytes give 3 + 1 characters, or 8 bytes. On return read holds the bytes actually
    // stored, which may be fewer than before.
    DWORD read = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegQueryValueExW(m_key, valueName.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(value.data()), &read)
            != ERROR_SUCCESS
        || (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    value.resize(read / sizeof(wchar_t));
    // Stored values need not end with NUL, or may hold several.
    const size_t end = value.find(L'\0');
    // Cuts at the first NUL: "ab" stored with its terminator is read as 6 bytes, resized to 3
    // characters and cut to 2.
    if (end != std::wstring::npos)
        value.resize(end);
    return value;
}

std::optional<DWORD> CRegistryKey::readDword(std::wstring_view name) const noexcept
{
    if (m_key == nullptr)
        return std::nullopt;
    try {
        DWORD type = 0;
        DWORD value = 0;
        DWORD bytes = sizeof(value);
        // The buffer holds exactly four bytes, so a longer value fails with ERROR_MORE_DATA; a
        // shorter one marked REG_DWORD is caught by the size test.
        if (RegQueryValueExW(m_key, std::wstring(name).c_str(), nullptr, &type,
                             reinterpret_cast<BYTE*>(&value), &bytes)
                != ERROR_SUCCESS
            || type != REG_DWORD || bytes != sizeof(value))
            return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

bool CRegistryKey::hasValue(std::wstring_view name) const noexcept
{
    return valueType(name) != REG_NONE;
}

DWORD CRegistryKey::valueType(std::wstring_view name) const noexcept
{
    if (m_key == nullptr)
        return REG_NONE;
    try {
        DWORD type = REG_NONE;
        // Neither data nor size is asked for, so the call succeeds for a value of any length.
        if (RegQueryValueExW(m_key, std::wstring(name).c_str(), nullptr, &type, nullptr, nullptr)
            != ERROR_SUCCESS)
            return REG_NONE;
        return type;
    } catch (...) {
        return REG_NONE;
    }
}

std::vector<std::wstring> CRegistryKey::valueNames() const
{
    // 16383: the longest value name the registry allows.
    return names(16384, [this](DWORD index, wchar_t* name, DWORD* length) {
        return RegEnumValueW(m_key, index, name, length, nullptr, nullptr, nullptr, nullptr);
    });
}

std::vector<std::wstring> CRegistryKey::subkeyNames() const
{
    // 255: the longest key name the registry allows.
    return names(256, [this](DWORD index, wchar_t* name, DWORD* length) {
        return RegEnumKeyExW(m_key, index, name, length, nullptr, nullptr, nullptr, nullptr);
    });
}

std::vector<std::wstring> CRegistryKey::names(
    size_t longest,
    const std::function<LSTATUS(DWORD index, wchar_t* name, DWORD* length)>& enumerate) const
{
    std::vector<std::wstring> names;
    if (m_key == nullptr)
        return names;
    // One buffer serves all rounds; longest counts the terminating NUL, hence 256 for key names of
    // up to 255 characters.
    std::wstring name(longest, L'\0');
    for (DWORD index = 0; names.size() < kMaxNames; ++index) {
        // The call overwrites length with the number of characters it wrote, without the NUL, so
        // the full buffer size has to be set again in each round.
        DWORD length = static_cast<DWORD>(name.size());
        const LSTATUS status = enumerate(index, name.data(), &length);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        // A name too long for the buffer (ERROR_MORE_DATA) is skipped and the next index tried.
        // Other errors end the loop, and the names found so far are returned.
        if (status == ERROR_SUCCESS)
            names.emplace_back(name.data(), length);
        else if (status != ERROR_MORE_DATA)
            break;
    }
    return names;
}

void CRegistryKey::writeString(std::wstring_view name, std::wstring_view value, DWORD type)
{
    const std::wstring valueName(name);
    const std::wstring data(value);
    // The size is in bytes and includes the terminating NUL: "ab" is stored as (2 + 1) * 2 = 6
    // bytes.
    CWin32Error::check(RegSetValueExW(m_key, valueName.c_str(), 0, type,
                                      reinterpret_cast<const BYTE*>(data.c_str()),
                                      static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
                       L"Writing the registry value " + valueName);
}

void CRegistryKey::writeDword(std::wstring_view name, DWORD value)
{
    const std::wstring valueName(name);
    CWin32Error::check(RegSetValueExW(m_key, valueName.c_str(), 0, REG_DWORD,
                                      reinterpret_cast<const BYTE*>(&value), sizeof(value)),
                       L"Writing the registry value " + valueName);
}

bool CRegistryKey::deleteValue(std::wstring_view name) noexcept
{
    try {
        return m_key != nullptr
            && RegDeleteValueW(m_key, std::wstring(name).c_str()) == ERROR_SUCCESS;
    } catch (...) {
        return false;
    }
}

} // namespace qv
