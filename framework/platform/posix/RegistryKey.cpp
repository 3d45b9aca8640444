/*
 * Keeps values and sub-keys in vectors, which give the order, beside hash maps that lead from a
 * folded name to a position in them. A lookup folds the name, asks the map for the position and
 * reads the vector there. Adding appends to the vector and then enters the position in the map;
 * removing erases from the vector and builds the map anew. The path functions walk down one name
 * at a time through the same sub-key lookups. A change to a vector must be matched in its map.
 */
#include "framework/platform/posix/RegistryKey.h"

#include "framework/core/CUTF16CharEncoding.h"
#include "framework/core/UnicodeTables.h"

namespace tovu::posix {

namespace {

// Positions behind an erased item move down by one, so the map is filled again: with A, B, C and A
// removed, B goes from 1 to 0 and C from 2 to 1.
template <class Named>
void rebuildIndex(std::unordered_map<std::u16string, size_t>& index,
                  const std::vector<Named>& items, const std::u16string& (*nameOf)(const Named&))
{
    index.clear();
    for (size_t i = 0; i < items.size(); ++i)
        index.emplace(foldRegistryName(nameOf(items[i])), i);
}

const std::u16string& valueName(const RegistryKey::NamedValue& value)
{
    return value.first;
}

const std::u16string& subKeyName(const std::unique_ptr<RegistryKey>& key)
{
    return key->getName();
}

} // namespace

RegistryValue RegistryValue::makeString(std::u16string text, RegistryType type)
{
    RegistryValue value;
    value.type = type;
    value.text = std::move(text);
    return value;
}

RegistryValue RegistryValue::makeMultiString(std::vector<std::u16string> texts)
{
    RegistryValue value;
    value.type = RegistryType::MultiString;
    value.texts = std::move(texts);
    return value;
}

RegistryValue RegistryValue::makeDWord(uint32_t number)
{
    RegistryValue value;
    value.type = RegistryType::DWord;
    value.number = number;
    return value;
}

RegistryValue RegistryValue::makeQWord(uint64_t number)
{
    RegistryValue value;
    value.type = RegistryType::QWord;
    value.number = number;
    return value;
}

RegistryValue RegistryValue::makeBinary(const void* bytes, size_t size)
{
    RegistryValue value;
    value.type = RegistryType::Binary;
    const auto* first = static_cast<const unsigned char*>(bytes);
    value.bytes.assign(first, first + size);
    return value;
}

// Works by code point, so that a surrogate pair is mapped as one character; nextUTF16Char moves
// `i` on, which is why the loop has no increment.
std::u16string foldRegistryName(const std::u16string& name)
{
    std::u16string folded;
    folded.reserve(name.size());
    // A lone surrogate maps to itself.
    for (size_t i = 0; i < name.size();)
        appendUTF16(folded, toUpperCaseChar(nextUTF16Char(name.data(), name.size(), i)));
    return folded;
}

RegistryKey::RegistryKey(std::u16string name) : m_name(std::move(name)) {}

// The pointer leads into the vector, so adding or removing a value of this key may leave it
// dangling.
const RegistryValue* RegistryKey::findValue(const std::u16string& name) const
{
    auto found = m_valueIndex.find(foldRegistryName(name));
    return found == m_valueIndex.end() ? nullptr : &m_values[found->second].second;
}

void RegistryKey::setValue(const std::u16string& name, RegistryValue value)
{
    std::u16string folded = foldRegistryName(name);
    auto found = m_valueIndex.find(folded);
    if (found != m_valueIndex.end()) {
        m_values[found->second].second = std::move(value);
        return;
    }
    m_values.emplace_back(name, std::move(value));
    // Entering the name may fail for lack of memory. Taking the appended value out again keeps
    // vector and map in step; otherwise the value would be listed but not found by name.
    try {
        m_valueIndex.emplace(std::move(folded), m_values.size() - 1);
    } catch (...) {
        m_values.pop_back();
        throw;
    }
}

bool RegistryKey::removeValue(const std::u16string& name)
{
    auto found = m_valueIndex.find(foldRegistryName(name));
    if (found == m_valueIndex.end())
        return false;
    m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(found->second));
    rebuildIndex(m_valueIndex, m_values, &valueName);
    return true;
}

RegistryKey* RegistryKey::findSubKey(const std::u16string& name)
{
    auto found = m_subKeyIndex.find(foldRegistryName(name));
    return found == m_subKeyIndex.end() ? nullptr : m_subKeys[found->second].get();
}

const RegistryKey* RegistryKey::findSubKey(const std::u16string& name) const
{
    return const_cast<RegistryKey*>(this)->findSubKey(name);
}

RegistryKey& RegistryKey::obtainSubKey(const std::u16string& name)
{
    std::u16string folded = foldRegistryName(name);
    auto found = m_subKeyIndex.find(folded);
    if (found != m_subKeyIndex.end())
        return *m_subKeys[found->second];
    // Sub-keys live behind pointers, so a reference returned here stays valid while the vector
    // grows; removing the sub-key ends it.
    m_subKeys.push_back(std::make_unique<RegistryKey>(name));
    try {
        m_subKeyIndex.emplace(std::move(folded), m_subKeys.size() - 1);
    } catch (...) {
        m_subKeys.pop_back();
        throw;
    }
    return *m_subKeys.back();
}

bool RegistryKey::removeSubKey(const std::u16string& name)
{
    auto found = m_subKeyIndex.find(foldRegistryName(name));
    if (found == m_subKeyIndex.end())
        return false;
    m_subKeys.erase(m_subKeys.begin() + static_cast<std::ptrdiff_t>(found->second));
    rebuildIndex(m_subKeyIndex, m_subKeys, &subKeyName);
    return true;
}

RegistryKey* RegistryKey::findPath(const std::vector<std::u16string>& path)
{
    RegistryKey* key = this;
    for (const std::u16string& name : path) {
        key = key->findSubKey(name);
        if (!key)
            return nullptr;
    }
    return key;
}

const RegistryKey* RegistryKey::findPath(const std::vector<std::u16string>& path) const
{
    return const_cast<RegistryKey*>(this)->findPath(path);
}

RegistryKey& RegistryKey::obtainPath(const std::vector<std::u16string>& path, bool* created)
{
    RegistryKey* key = this;
    bool added = false;
    for (const std::u16string& name : path) {
        // Looked up first because obtainSubKey does not tell whether it added the key. For the
        // path Software, Example with only Software present, the second name sets `added`; an
        // empty path leaves it false.
        RegistryKey* next = key->findSubKey(name);
        if (!next) {
            next = &key->obtainSubKey(name);
            added = true;
        }
        key = next;
    }
    if (created)
        *created = added;
    return *key;
}

RegistryKey RegistryKey::clone() const
{
    RegistryKey copy(m_name);
    copy.m_values = m_values;
    // The maps hold positions, not pointers, so they fit the copy as they are, provided that the
    // sub-keys are copied in the same order.
    copy.m_valueIndex = m_valueIndex;
    copy.m_subKeyIndex = m_subKeyIndex;
    copy.m_subKeys.reserve(m_subKeys.size());
    for (const std::unique_ptr<RegistryKey>& subKey : m_subKeys)
        copy.m_subKeys.push_back(std::make_unique<RegistryKey>(subKey->clone()));
    return copy;
}

bool RegistryKey::sameAs(const RegistryKey& other) const
{
    // The maps follow from the vectors and are left out. Sizes are compared before the loop
    // because `i` indexes both vectors.
    if (m_name != other.m_name || m_values != other.m_values
        || m_subKeys.size() != other.m_subKeys.size())
        return false;
    for (size_t i = 0; i < m_subKeys.size(); ++i) {
        if (!m_subKeys[i]->sameAs(*other.m_subKeys[i]))
            return false;
    }
    return true;
}

} // namespace tovu::posix
