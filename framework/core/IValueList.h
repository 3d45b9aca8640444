// Names mapped to loosely typed values (boxed numbers, strings, any counted object).
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/IConstEnum.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace tovu {

class IURI;

/// A case-insensitive list matches names by their lower-case form and keeps each name in the
/// form that created its entry. Typed getters never throw for a missing or mistyped value:
/// they return the default. Values are shared, not copied. Not locked.
class IValueList : public virtual IBase
{
public:
    virtual bool isCaseSensitive() const = 0;
    /// True also for an entry whose value is null.
    virtual bool hasValue(const String& name) const = 0;
    /// Null when there is no entry.
    virtual P<IBase> getValue(const String& name) const = 0;
    /// Only a boxed bool converts.
    virtual bool getBool(const String& name, bool defaultValue) const = 0;
    /// Boxed numbers convert (64-bit values to their low 32 bits, floating values truncated).
    virtual int32_t getInt(const String& name, int32_t defaultValue) const = 0;
    virtual int64_t getInt64(const String& name, int64_t defaultValue) const = 0;
    virtual float getFloat(const String& name, float defaultValue) const = 0;
    virtual double getDouble(const String& name, double defaultValue) const = 0;
    /// A stored string other than the null string (the empty string included); numbers are
    /// not turned into text.
    virtual String getString(const String& name, const String& defaultValue) const = 0;
    /// The stored object when it is a URI, else the default.
    virtual P<IURI> getURI(const String& name, const P<IURI>& defaultValue) const = 0;

    /// Returns true when a new entry was made, false when an entry's value was replaced.
    virtual bool setValue(const String& name, const P<IBase>& value) = 0;
    // Each boxes its value in a new object and stores it with setValue.
    virtual bool setInt(const String& name, int32_t value) = 0;
    virtual bool setInt64(const String& name, int64_t value) = 0;
    virtual bool setBool(const String& name, bool value) = 0;
    virtual bool setDouble(const String& name, double value) = 0;
    virtual bool setFloat(const String& name, float value) = 0;
    /// Stores the string object itself.
    virtual bool setString(const String& name, const String& value) = 0;
    /// False when there was no entry.
    virtual bool removeValue(const String& name) = 0;
    virtual void clear() = 0;

    /// The stored names (as IString objects) in no meaningful order; getCount gives -1.
    /// The enumeration keeps the list alive; once the list gains or loses an entry, it
    /// raises CInvalidObjectStateError until it is reset.
    virtual P<IConstEnum> enumNames() const = 0;
    /// A new list with the same flag, names and values.
    virtual P<IValueList> clone() const = 0;
    /// Makes this list a copy of `other`: its flag, names and values (shared). Assigning a
    /// list to itself changes nothing.
    virtual void assign(const IValueList& other) = 0;
};

} // namespace tovu
