/*
 * Reads and writes typed values under one key of a registry file, addressed by its path from the
 * file's root. No key pointer is kept between calls: a read loads the current tree and searches
 * the path again, and a change runs as a callback inside RegistryFile's update. The setters meet
 * in setValue and changeKey, the typed getters in readValue. What a store may do follows from its
 * mode bits and from m_hasKey, which the constructor settles for good.
 */
#include "framework/platform/posix/CRegistryValueStore.h"

#include "framework/platform/CURIErrors.h"
#include "framework/platform/posix/Placeholders.h"

#include "framework/core/CArray.h"
#include "framework/core/CEmptyEnum.h"
#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/CMemoryBlock.h"
#include "framework/core/Localize.h"

#include <cstring>

namespace tovu::posix {

namespace {

String fromUnits(const std::u16string& units)
{
    return wideStringN(units.data(), int(units.size()));
}

/// The names of a "\"-separated path; empty parts are left out.
std::vector<std::u16string> splitPath(const String& path)
{
    std::vector<std::u16string> names;
    const std::u16string units = toUTF16Units(path);
    size_t start = 0;
    // For "a", two separators and "b", the parts are 0 to 1, 2 to 2 and 3 to 4: the middle one is
    // empty and dropped. The search resumes one past each separator, and the loop ends once start
    // is beyond the size.
    while (start <= units.size()) {
        size_t end = units.find(u'\\', start);
        if (end == std::u16string::npos)
            end = units.size();
        if (end > start)
            names.push_back(units.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// The pointers lead into a loaded tree, so the caller must hold that tree's root until this
// returns.
P<IEnum> enumerateNames(const std::vector<const std::u16string*>& names)
{
    P<CArray> array = CArray::create();
    for (const std::u16string* name : names)
        array->add(fromUnits(*name).get());
    return array->getEnum();
}

} // namespace

P<CRegistryValueStore> CRegistryValueStore::create(const RegistryFile& file,
                                                   const String& baseKeyName,
                                                   const String& subKeyPath, int32_t mode)
{
    return create(file, baseKeyName, splitPath(subKeyPath), mode);
}

P<CRegistryValueStore> CRegistryValueStore::create(const RegistryFile& file,
                                                   const String& baseKeyName,
                                                   std::vector<std::u16string> path, int32_t mode)
{
    return adopt(new CRegistryValueStore(file, baseKeyName, std::move(path), mode));
}

CRegistryValueStore::CRegistryValueStore(const RegistryFile& file, const String& baseKeyName,
                                         std::vector<std::u16string> path, int32_t mode)
    : m_file(file), m_baseKeyName(baseKeyName), m_path(std::move(path)), m_mode(mode)
{
    // With kWrite, opening is itself a change. The callback reports one only if a key had to be
    // added, so opening an existing key counts as none.
    if (m_mode & kWrite) {
        m_file.update([this](RegistryKey& root) {
            bool created = false;
            root.obtainPath(m_path, &created);
            return created;
        });
        m_hasKey = true;
    } else {
        // The pointer is only compared with null, because the tree it leads into is held by a
        // temporary.
        m_hasKey = m_file.load()->findPath(m_path) != nullptr;
    }
}

String CRegistryValueStore::getKeyText() const
{
    String keyText = m_baseKeyName;
    for (const std::u16string& name : m_path)
        keyText = keyText + u"\\" + fromUnits(name);
    return keyText;
}

void CRegistryValueStore::raiseAccessDenied() const
{
    throw CError(
        fillPlaceholders(localize(latin1Literal("tovu.posix.CRegistryValueStore.AccessDenied"),
                                  latin1Literal("Access to the registry key '%KEY%' is denied.")),
                         {{"%KEY%", getKeyText()}}));
}

bool CRegistryValueStore::readValue(const String& name, RegistryType type,
                                    RegistryValue& value) const
{
    // This test comes before the access check: a store without a key answers "not found" rather
    // than "denied", whatever its mode.
    if (!m_hasKey)
        return false;
    if (!(m_mode & kRead))
        raiseAccessDenied();
    // root shares ownership of the tree that key and stored point into, so it must live as long as
    // they are used; the value is copied out before it goes.
    const std::shared_ptr<const RegistryKey> root = m_file.load();
    const RegistryKey* key = root->findPath(m_path);
    const RegistryValue* stored = key ? key->findValue(toUTF16Units(name)) : nullptr;
    if (!stored || stored->type != type)
        return false;
    value = *stored;
    return true;
}

void CRegistryValueStore::changeKey(const std::function<bool(RegistryKey&)>& change)
{
    if (!m_hasKey || !(m_mode & kWrite))
        raiseAccessDenied();
    // The key is searched inside the update, on the very tree being changed, because it may have
    // been deleted since the store was opened.
    m_file.update([&](RegistryKey& root) {
        RegistryKey* key = root.findPath(m_path);
        if (!key)
            throw CError(fillPlaceholders(
                localize(latin1Literal("tovu.posix.CRegistryValueStore.KeyDeleted"),
                         latin1Literal("The registry key '%KEY%' has been deleted.")),
                {{"%KEY%", getKeyText()}}));
        return change(*key);
    });
}

void CRegistryValueStore::setValue(const String& name, RegistryValue value)
{
    const std::u16string units = toUTF16Units(name);
    changeKey([&](RegistryKey& key) {
        key.setValue(units, std::move(value));
        // The old value is not compared, so storing an equal value counts as a change too.
        return true;
    });
}

void CRegistryValueStore::setString(const String& name, const String& value)
{
    setValue(name, RegistryValue::makeString(toUTF16Units(value)));
}

void CRegistryValueStore::setInt(const String& name, int32_t value)
{
    // The cast keeps the bits: -1 is stored as 4294967295, and getInt casts it back to -1.
    setValue(name, RegistryValue::makeDWord(uint32_t(value)));
}

void CRegistryValueStore::setInt64(const String& name, int64_t value)
{
    setValue(name, RegistryValue::makeQWord(uint64_t(value)));
}

void CRegistryValueStore::setBool(const String& name, bool value)
{
    // Shares its type with setInt, so getInt reads a stored true as 1.
    setValue(name, RegistryValue::makeDWord(value ? 1 : 0));
}

void CRegistryValueStore::setDouble(const String& name, double value)
{
    // The bytes are stored as they lie in this machine's memory, and getDouble copies them back in
    // the same order.
    setValue(name, RegistryValue::makeBinary(&value, sizeof value));
}

void CRegistryValueStore::setBinary(const String& name, IMemoryBlock* value)
{
    if (!value)
        throw CInvalidArgError(this, latin1Literal("setBinary"), latin1Literal("value"));
    setValue(name, RegistryValue::makeBinary(value->getData(), size_t(value->getSize())));
}

void CRegistryValueStore::setBinary(const String& name, const void* bytes, int32_t size)
{
    // A negative size must be stopped before the cast to size_t, which would make it huge. Null
    // bytes with size 0 pass and give an empty value.
    if (size < 0 || (!bytes && size > 0))
        throw CInvalidArgError(this, latin1Literal("setBinary"),
                               latin1Literal(size < 0 ? "size" : "bytes"));
    setValue(name, RegistryValue::makeBinary(bytes, size_t(size)));
}

String CRegistryValueStore::getString(const String& name, const String& defaultValue, bool* found)
{
    RegistryValue value;
    const bool read = readValue(name, RegistryType::String, value);
    // found is optional here and in the other getters. It is also written when the default is
    // returned, so that a caller can tell a missing value from a stored one that equals the
    // default.
    if (found)
        *found = read;
    return read ? fromUnits(value.text) : defaultValue;
}

int32_t CRegistryValueStore::getInt(const String& name, int32_t defaultValue, bool* found)
{
    RegistryValue value;
    const bool read = readValue(name, RegistryType::DWord, value);
    if (found)
        *found = read;
    return read ? int32_t(uint32_t(value.number)) : defaultValue;
}

int64_t CRegistryValueStore::getInt64(const String& name, int64_t defaultValue, bool* found)
{
    RegistryValue value;
    const bool read = readValue(name, RegistryType::QWord, value);
    if (found)
        *found = read;
    return read ? int64_t(value.number) : defaultValue;
}

bool CRegistryValueStore::getBool(const String& name, bool defaultValue, bool* found)
{
    RegistryValue value;
    const bool read = readValue(name, RegistryType::DWord, value);
    if (found)
        *found = read;
    // Every number but 0 counts as true, not only the 1 that setBool writes.
    return read ? uint32_t(value.number) != 0 : defaultValue;
}

double CRegistryValueStore::getDouble(const String& name, double defaultValue, bool* found)
{
    RegistryValue value;
    // Eight bytes written by setBinary also pass as a double, since only type and length are
    // tested. Another length counts as not found, which also keeps the copy below within the
    // stored bytes.
    const bool read =
        readValue(name, RegistryType::Binary, value) && value.bytes.size() == sizeof(double);
    if (found)
        *found = read;
    if (!read)
        return defaultValue;
    double result = 0;
    // Copying avoids reading the bytes through a double pointer, which the alignment and aliasing
    // rules of C++ do not allow.
    std::memcpy(&result, value.bytes.data(), sizeof result);
    return result;
}

P<IMemoryBlock> CRegistryValueStore::getBinary(const String& name,
                                               const P<IMemoryBlock>& defaultValue, bool* found)
{
    RegistryValue value;
    const bool read = readValue(name, RegistryType::Binary, value);
    if (found)
        *found = read;
    if (!read)
        return defaultValue;
    P<CMemoryBlock> block = CMemoryBlock::create(int(value.bytes.size()));
    // The data pointer of an empty vector may be null, which memcpy does not accept even for zero
    // bytes.
    if (!value.bytes.empty())
        std::memcpy(block->getData(), value.bytes.data(), value.bytes.size());
    return block;
}

P<IValueStore> CRegistryValueStore::openSubStore(const String& name, int32_t mode)
{
    // The sub-store gets a full path of its own, so it does not depend on this object afterwards.
    // Its rights come from the mode argument alone, and with kWrite the missing keys on the way
    // are made.
    std::vector<std::u16string> path = m_path;
    for (std::u16string& part : splitPath(name))
        path.push_back(std::move(part));
    return create(m_file, m_baseKeyName, std::move(path), mode);
}

bool CRegistryValueStore::hasValue(const String& name)
{
    if (!m_hasKey || !(m_mode & kRead))
        return false;
    const std::shared_ptr<const RegistryKey> root = m_file.load();
    const RegistryKey* key = root->findPath(m_path);
    return key && key->findValue(toUTF16Units(name));
}

bool CRegistryValueStore::hasSubStore(const String& name)
{
    // The mode plays no part here: unlike hasValue, this also answers for a store opened without
    // kRead.
    if (!m_hasKey)
        return false;
    const std::shared_ptr<const RegistryKey> root = m_file.load();
    const RegistryKey* key = root->findPath(m_path);
    return key && key->findPath(splitPath(name));
}

P<IEnum> CRegistryValueStore::enumValueNames()
{
    // As in readValue, a missing key is answered before the access check, here with an empty
    // enumeration.
    if (!m_hasKey)
        return CEmptyEnum::create();
    if (!(m_mode & kRead))
        raiseAccessDenied();
    const std::shared_ptr<const RegistryKey> root = m_file.load();
    // The names are gathered once, so the enumeration does not follow later changes. If the key
    // was deleted after opening, the list stays empty and no error is raised.
    std::vector<const std::u16string*> names;
    if (const RegistryKey* key = root->findPath(m_path)) {
        for (const RegistryKey::NamedValue& value : key->getValues())
            names.push_back(&value.first);
    }
    return enumerateNames(names);
}

P<IEnum> CRegistryValueStore::enumSubStoreNames()
{
    if (!m_hasKey)
        return CEmptyEnum::create();
    if (!(m_mode & kRead))
        raiseAccessDenied();
    // Must stay in scope until enumerateNames returns, since names points into the sub-keys of
    // this tree.
    const std::shared_ptr<const RegistryKey> root = m_file.load();
    std::vector<const std::u16string*> names;
    if (const RegistryKey* key = root->findPath(m_path)) {
        for (const std::unique_ptr<RegistryKey>& subKey : key->getSubKeys())
            names.push_back(&subKey->getName());
    }
    return enumerateNames(names);
}

void CRegistryValueStore::deleteValue(const String& name)
{
    // Without this test changeKey would report a missing key as access denied.
    if (!m_hasKey)
        throw CFileNotFoundError();
    const std::u16string units = toUTF16Units(name);
    changeKey([&](RegistryKey& key) {
        if (!key.removeValue(units))
            throw CFileNotFoundError();
        return true;
    });
}

void CRegistryValueStore::deleteSubStore(const String& name)
{
    if (!m_hasKey)
        throw CFileNotFoundError();
    std::vector<std::u16string> path = splitPath(name);
    // back and pop_back below need at least one name.
    if (path.empty())
        throw CInvalidArgError(this, latin1Literal("deleteSubStore"), latin1Literal("name"));
    // For a path of X, Y and Z, last becomes Z and path keeps X and Y: the parent is searched
    // below this store's key and Z is removed from it. With a single name path is left empty, so
    // the parent is this store's own key.
    const std::u16string last = std::move(path.back());
    path.pop_back();
    changeKey([&](RegistryKey& key) {
        RegistryKey* parent = key.findPath(path);
        if (!parent || !parent->removeSubKey(last))
            throw CFileNotFoundError();
        return true;
    });
}

void CRegistryValueStore::flush() {}

void CRegistryValueStore::refresh() {}

} // namespace tovu::posix
