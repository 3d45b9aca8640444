// The framework's value list: a hash table from names to shared values.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/IConstEnum.h"
#include "framework/core/IValueList.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/core/TSimpleHashTable.h"

#include <cstdint>

namespace tovu {

/// Hold it through a P (create): a name enumeration keeps its list alive by a reference.
class CValueList : public CObject, public IValueList
{
public:
    /// One stored value with the name in the form that created the entry.
    struct Entry
    {
        String name;
        P<IBase> value;
    };

    static P<CValueList> create(bool caseSensitive);

    explicit CValueList(bool caseSensitive);
    /// A copy of `other` made with assign.
    CValueList(const CValueList& other);
    ~CValueList() override;
    CValueList& operator=(const CValueList&) = delete;

    /// The table key of `name`: the name itself, or its lower-case form in a
    /// case-insensitive list.
    String canonicalName(const String& name) const;

    bool isCaseSensitive() const override;
    bool hasValue(const String& name) const override;
    P<IBase> getValue(const String& name) const override;
    bool getBool(const String& name, bool defaultValue) const override;
    int32_t getInt(const String& name, int32_t defaultValue) const override;
    int64_t getInt64(const String& name, int64_t defaultValue) const override;
    float getFloat(const String& name, float defaultValue) const override;
    double getDouble(const String& name, double defaultValue) const override;
    String getString(const String& name, const String& defaultValue) const override;
    P<IURI> getURI(const String& name, const P<IURI>& defaultValue) const override;

    bool setValue(const String& name, const P<IBase>& value) override;
    bool setInt(const String& name, int32_t value) override;
    bool setInt64(const String& name, int64_t value) override;
    bool setBool(const String& name, bool value) override;
    bool setDouble(const String& name, double value) override;
    bool setFloat(const String& name, float value) override;
    bool setString(const String& name, const String& value) override;
    bool removeValue(const String& name) override;
    void clear() override;

    P<IConstEnum> enumNames() const override;
    P<IValueList> clone() const override;
    void assign(const IValueList& other) override;

private:
    using Table = TSimpleHashTable<String, Entry>;
    class CNameEnum;

    const Entry* findEntry(const String& name) const;

    Table m_table;
    bool m_caseSensitive;
    /// Counts every entry made or removed, so that name enumerations notice the change.
    uint32_t m_generation = 0;
};

} // namespace tovu
