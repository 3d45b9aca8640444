// One key of a registry file in memory: typed values and sub-keys, both named without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tovu::posix {

/// Value types, numbered as the registry numbers them.
enum class RegistryType : uint32_t {
    String = 1,
    ExpandString = 2,
    Binary = 3,
    DWord = 4,
    MultiString = 7,
    QWord = 11,
};

/// Only the member of the type is meaningful: `text` for String and ExpandString, `texts`
/// for MultiString, the low 32 bits of `number` for DWord, `number` for QWord, `bytes` for
/// Binary.
struct RegistryValue
{
    RegistryType type = RegistryType::Binary;
    std::u16string text;
    std::vector<std::u16string> texts;
    uint64_t number = 0;
    std::vector<unsigned char> bytes;

    static RegistryValue makeString(std::u16string text, RegistryType type = RegistryType::String);
    static RegistryValue makeMultiString(std::vector<std::u16string> texts);
    static RegistryValue makeDWord(uint32_t number);
    static RegistryValue makeQWord(uint64_t number);
    static RegistryValue makeBinary(const void* bytes, size_t size);

    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

/// Limits of names and nesting; larger ones are refused when written and when read.
constexpr size_t kMaxRegistryKeyNameLength = 255;
constexpr size_t kMaxRegistryValueNameLength = 16383;
constexpr size_t kMaxRegistryKeyDepth = 512;

/// The form two names are compared in: UTF-16 with every code point upper-cased (simple
/// mapping), so that names differing only in case are one name.
std::u16string foldRegistryName(const std::u16string& name);

/// Values and sub-keys keep the order they were added in and the spelling they were first
/// added with. Names are UTF-16 units; a key name is never empty.
class RegistryKey
{
public:
    using NamedValue = std::pair<std::u16string, RegistryValue>;

    explicit RegistryKey(std::u16string name = std::u16string());
    RegistryKey(RegistryKey&&) noexcept = default;
    RegistryKey& operator=(RegistryKey&&) noexcept = default;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    const std::u16string& getName() const { return m_name; }

    const std::vector<NamedValue>& getValues() const { return m_values; }
    const RegistryValue* findValue(const std::u16string& name) const;
    /// Replaces the value of that name (keeping the name's first spelling) or adds it.
    void setValue(const std::u16string& name, RegistryValue value);
    bool removeValue(const std::u16string& name);

    const std::vector<std::unique_ptr<RegistryKey>>& getSubKeys() const { return m_subKeys; }
    RegistryKey* findSubKey(const std::u16string& name);
    const RegistryKey* findSubKey(const std::u16string& name) const;
    /// The key's sub-key of that name, added when missing.
    RegistryKey& obtainSubKey(const std::u16string& name);
    /// Removes the sub-key with everything below it.
    bool removeSubKey(const std::u16string& name);

    /// The key `path` names below this one (the empty path: this key); null when a key on the
    /// way is missing.
    RegistryKey* findPath(const std::vector<std::u16string>& path);
    const RegistryKey* findPath(const std::vector<std::u16string>& path) const;
    /// The same, adding the missing keys; `created`, when given, tells whether any was added.
    RegistryKey& obtainPath(const std::vector<std::u16string>& path, bool* created = nullptr);

    /// A deep copy.
    RegistryKey clone() const;
    /// Equal names as spelt, values and sub-keys in the same order.
    bool sameAs(const RegistryKey& other) const;

private:
    std::u16string m_name;
    std::vector<NamedValue> m_values;
    std::vector<std::unique_ptr<RegistryKey>> m_subKeys;
    // Folded name -> position in the vectors above.
    std::unordered_map<std::u16string, size_t> m_valueIndex;
    std::unordered_map<std::u16string, size_t> m_subKeyIndex;
};

} // namespace tovu::posix
