// A typed store of named values arranged in nested sub-stores.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/IEnum.h"
#include "framework/core/IMemoryBlock.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace tovu {

/// `found`, where a getter takes it, may be null; it is set to whether a value of the
/// expected type was read. A getter gives `defaultValue` when none was.
class IValueStore : public virtual IBase
{
public:
    /// Open modes: a bit set passed to the store's factory and to openSubStore.
    enum Mode { kRead = 1, kWrite = 2, kReadWrite = 3 };

    virtual void setString(const String& name, const String& value) = 0;
    virtual void setInt(const String& name, int32_t value) = 0;
    virtual void setInt64(const String& name, int64_t value) = 0;
    virtual void setBool(const String& name, bool value) = 0;
    virtual void setDouble(const String& name, double value) = 0;
    virtual void setBinary(const String& name, IMemoryBlock* value) = 0;
    virtual void setBinary(const String& name, const void* bytes, int32_t size) = 0;
    virtual String getString(const String& name, const String& defaultValue, bool* found) = 0;
    virtual int32_t getInt(const String& name, int32_t defaultValue, bool* found) = 0;
    virtual int64_t getInt64(const String& name, int64_t defaultValue, bool* found) = 0;
    virtual bool getBool(const String& name, bool defaultValue, bool* found) = 0;
    virtual double getDouble(const String& name, double defaultValue, bool* found) = 0;
    virtual P<IMemoryBlock> getBinary(const String& name, const P<IMemoryBlock>& defaultValue,
                                      bool* found) = 0;
    /// `mode` as Mode.
    virtual P<IValueStore> openSubStore(const String& name, int32_t mode) = 0;
    virtual bool hasValue(const String& name) = 0;
    virtual bool hasSubStore(const String& name) = 0;
    /// An enumeration of IString.
    virtual P<IEnum> enumValueNames() = 0;
    /// An enumeration of IString.
    virtual P<IEnum> enumSubStoreNames() = 0;
    virtual void deleteValue(const String& name) = 0;
    /// Deletes the sub-store and everything below it.
    virtual void deleteSubStore(const String& name) = 0;
    /// Writes changes the store holds back to its medium; a store that writes at once does
    /// nothing.
    virtual void flush() = 0;
    /// Reads the values again from the medium; a store that reads at once does nothing.
    virtual void refresh() = 0;
};

} // namespace tovu
