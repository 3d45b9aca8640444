// A value store that is one key of a file-backed registry.
#pragma once

#include "framework/platform/IValueStore.h"
#include "framework/platform/posix/RegistryFile.h"

#include "framework/core/CObject.h"
#include "framework/core/IEnum.h"
#include "framework/core/IMemoryBlock.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tovu::posix {

/// Values are typed as in the registry: setString writes a string, setInt and setBool a
/// 32-bit number (setBool 0 or 1), setInt64 a 64-bit number, setDouble 8 binary bytes,
/// setBinary binary bytes. A getter finds only a value of its own type (and, for getInt,
/// getBool and getDouble, its size); any other value gives the default. Names of keys and
/// values compare without regard to case. Key paths are "\"-separated, their empty parts
/// skipped; every other character, "/" and ".." included, is part of a key's name.
///
/// Every operation sees the file as it is now and every change is saved at once (see
/// RegistryFile). A store opened without IValueStore::kWrite on a missing key stays without
/// a key: it reads nothing and refuses every change. Changes need kWrite and reads kRead,
/// else they raise CError (access denied); hasValue without kRead answers false. A change
/// to a key that another store deleted raises CError; reads of it find nothing. A file
/// that cannot be read or saved raises its error (CParseError for a damaged one) from every
/// operation that reads or changes it.
class CRegistryValueStore : public CObject, public IValueStore
{
public:
    /// The key `subKeyPath` below the base key that `file` holds; `baseKeyName` names the
    /// base key in messages. With kWrite the key and its missing parents are made.
    static P<CRegistryValueStore> create(const RegistryFile& file, const String& baseKeyName,
                                         const String& subKeyPath, int32_t mode);

    void setString(const String& name, const String& value) override;
    void setInt(const String& name, int32_t value) override;
    void setInt64(const String& name, int64_t value) override;
    void setBool(const String& name, bool value) override;
    void setDouble(const String& name, double value) override;
    /// Raises CInvalidArgError for a null block.
    void setBinary(const String& name, IMemoryBlock* value) override;
    /// Raises CInvalidArgError for a negative size, or null bytes with a positive size.
    void setBinary(const String& name, const void* bytes, int32_t size) override;
    String getString(const String& name, const String& defaultValue, bool* found) override;
    int32_t getInt(const String& name, int32_t defaultValue, bool* found) override;
    int64_t getInt64(const String& name, int64_t defaultValue, bool* found) override;
    bool getBool(const String& name, bool defaultValue, bool* found) override;
    double getDouble(const String& name, double defaultValue, bool* found) override;
    /// A new block holding a copy of the bytes.
    P<IMemoryBlock> getBinary(const String& name, const P<IMemoryBlock>& defaultValue,
                              bool* found) override;
    /// `name` may be a path; a store without key opens the sub-key as if by its full path.
    P<IValueStore> openSubStore(const String& name, int32_t mode) override;
    bool hasValue(const String& name) override;
    bool hasSubStore(const String& name) override;
    /// Names in the order they were added, in their first spelling.
    P<IEnum> enumValueNames() override;
    P<IEnum> enumSubStoreNames() override;
    /// Raises CFileNotFoundError when there is no key or no such value.
    void deleteValue(const String& name) override;
    /// Deletes the sub-key (a path) with everything below it. Raises CFileNotFoundError
    /// when there is no key or no such sub-key, CInvalidArgError for an empty path.
    void deleteSubStore(const String& name) override;
    /// Does nothing: every change is saved at once.
    void flush() override;
    /// Does nothing: every read sees the file as it is.
    void refresh() override;

private:
    CRegistryValueStore(const RegistryFile& file, const String& baseKeyName,
                        std::vector<std::u16string> path, int32_t mode);

    static P<CRegistryValueStore> create(const RegistryFile& file, const String& baseKeyName,
                                         std::vector<std::u16string> path, int32_t mode);

    /// "<base key>\<path>", for messages.
    String getKeyText() const;
    [[noreturn]] void raiseAccessDenied() const;
    /// The value of that name and type, copied; false when the store has no key or the value
    /// is missing or of another type.
    bool readValue(const String& name, RegistryType type, RegistryValue& value) const;
    /// Saves what `change` does to this store's key (returning whether it changed it).
    void changeKey(const std::function<bool(RegistryKey&)>& change);
    void setValue(const String& name, RegistryValue value);

    RegistryFile m_file;
    String m_baseKeyName;
    std::vector<std::u16string> m_path;
    int32_t m_mode;
    bool m_hasKey = false;
};

} // namespace tovu::posix
