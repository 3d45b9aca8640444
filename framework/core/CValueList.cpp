/*
 * Stores shared values in a hash table under canonical names, each entry also keeping the spelling
 * that created it. The typed setters hand setValue an object, and the typed getters read through
 * getValue and fall back to the caller's default when that yields nothing usable. New and removed
 * entries advance a generation counter, which a name enumeration compares with its own copy to
 * refuse a stale cursor. Copying and cloning both run through assign, which shares the value
 * objects instead of duplicating them.
 */
#include "framework/core/CValueList.h"

#include "framework/core/CBool.h"
#include "framework/core/CDouble.h"
#include "framework/core/CErrors.h"
#include "framework/core/CFloat.h"
#include "framework/core/CInt.h"
#include "framework/core/CInt64.h"
#include "framework/core/Cast.h"
#include "framework/core/IString.h"
#include "framework/core/Localize.h"
#include "framework/core/Unbox.h"
#include "framework/platform/IURI.h"

#include <utility>
#include <vector>

namespace tovu {

namespace {

constexpr double kValueLoadFactor = 0.8;
constexpr double kValueGrowthFactor = 2.0;

/// What `unbox` reads from `value`, or `defaultValue` when it reads nothing.
template <class T>
T unboxedOr(bool (*unbox)(const IBase*, T&), const P<IBase>& value, T defaultValue)
{
    // The result is ignored because defaultValue, a by-value copy, doubles as the output slot and
    // keeps the caller's default when unbox writes nothing.
    unbox(value.get(), defaultValue);
    return defaultValue;
}

} // namespace

/// Walks the table in bucket order. Holds the list, so the nodes it points at stay alive
/// while the list is unchanged; an entry made or removed since the last reset is detected
/// before the cursor is used.
class CValueList::CNameEnum : public CObject, public IConstEnum
{
public:
    explicit CNameEnum(const CValueList* list)
        : m_list(list), m_cursor(list->m_table.begin()), m_generation(list->m_generation)
    {}

    bool hasMoreElements() override
    {
        checkUnchanged();
        return m_cursor != m_list->m_table.end();
    }

    int getCount() override { return -1; }

    void nextElement(PC<IBase>& element) override
    {
        checkUnchanged();
        if (m_cursor == m_list->m_table.end())
            throw CEndOfEnumError(nullptr);
        // Gives the stored spelling, not the table key: in a case-insensitive list,
        // setInt("Width", 1) followed by setInt("WIDTH", 2) leaves one entry, enumerated as
        // "Width" and holding 2.
        element.reset(m_cursor->value.name.get());
        ++m_cursor;
    }

    void reset() override
    {
        // Taking the current generation along with a fresh cursor makes an enumeration usable
        // again after a change had stopped it.
        m_cursor = m_list->m_table.begin();
        m_generation = m_list->m_generation;
    }

private:
    void checkUnchanged() const
    {
        if (m_generation != m_list->m_generation)
            throw CInvalidObjectStateError(
                this,
                localize(latin1Literal("tovu.CValueList.CNameEnum.listChanged"),
                         latin1Literal("the list was changed during the enumeration")));
    }

    PC<CValueList> m_list;
    Table::const_iterator m_cursor;
    uint32_t m_generation;
};

P<CValueList> CValueList::create(bool caseSensitive)
{
    return adopt(new CValueList(caseSensitive));
}

CValueList::CValueList(bool caseSensitive)
    : m_table(kValueLoadFactor, kValueGrowthFactor), m_caseSensitive(caseSensitive)
{}

CValueList::CValueList(const CValueList& other)
    : IBase(),
      CObject(other),
      IValueList(),
      m_table(kValueLoadFactor, kValueGrowthFactor),
      m_caseSensitive(other.m_caseSensitive)
{
    assign(other);
}

CValueList::~CValueList() = default;

String CValueList::canonicalName(const String& name) const
{
    return m_caseSensitive ? name : name.toLowerCase();
}

// The pointer goes into the table's own node, so use it before the list changes.
const CValueList::Entry* CValueList::findEntry(const String& name) const
{
    const Table::Node* node = m_table.find(canonicalName(name));
    return node ? &node->value : nullptr;
}

bool CValueList::isCaseSensitive() const
{
    return m_caseSensitive;
}

bool CValueList::hasValue(const String& name) const
{
    return findEntry(name) != nullptr;
}

P<IBase> CValueList::getValue(const String& name) const
{
    const Entry* entry = findEntry(name);
    // Null can mean a missing name or a stored null; hasValue tells them apart.
    return entry ? entry->value : nullptr;
}

bool CValueList::getBool(const String& name, bool defaultValue) const
{
    return unboxedOr(unboxBool, getValue(name), defaultValue);
}

int32_t CValueList::getInt(const String& name, int32_t defaultValue) const
{
    return unboxedOr(unboxInt, getValue(name), defaultValue);
}

int64_t CValueList::getInt64(const String& name, int64_t defaultValue) const
{
    return unboxedOr(unboxInt64, getValue(name), defaultValue);
}

float CValueList::getFloat(const String& name, float defaultValue) const
{
    return unboxedOr(unboxFloat, getValue(name), defaultValue);
}

double CValueList::getDouble(const String& name, double defaultValue) const
{
    return unboxedOr(unboxDouble, getValue(name), defaultValue);
}

String CValueList::getString(const String& name, const String& defaultValue) const
{
    P<IBase> value = getValue(name);
    // cast adds no reference, so the local P keeps the object alive while text is used.
    const IString* text = cast<IString>(value.get());
    if (!text || text->isNull())
        return defaultValue;
    return String(text);
}

P<IURI> CValueList::getURI(const String& name, const P<IURI>& defaultValue) const
{
    P<IBase> value = getValue(name);
    IURI* uri = cast<IURI>(value.get());
    return uri ? P<IURI>(uri) : defaultValue;
}

bool CValueList::setValue(const String& name, const P<IBase>& value)
{
    String key = canonicalName(name);
    if (Table::Node* node = m_table.find(key)) {
        // Keep the old value alive until the entry holds the new one: its destruction may
        // reach back into this list.
        P<IBase> old = node->value.value;
        // Replacing a value leaves the generation and the first spelling alone, so running
        // enumerations can go on.
        node->value.value = value;
        return false;
    }
    ++m_generation;
    m_table.set(key, Entry{name, value});
    return true;
}

bool CValueList::setInt(const String& name, int32_t value)
{
    return setValue(name, CInt::create(value));
}

bool CValueList::setInt64(const String& name, int64_t value)
{
    return setValue(name, CInt64::create(value));
}

bool CValueList::setBool(const String& name, bool value)
{
    return setValue(name, CBool::create(value));
}

bool CValueList::setDouble(const String& name, double value)
{
    return setValue(name, CDouble::create(value));
}

bool CValueList::setFloat(const String& name, float value)
{
    return setValue(name, CFloat::create(value));
}

bool CValueList::setString(const String& name, const String& value)
{
    return setValue(name, P<IBase>(value.get()));
}

bool CValueList::removeValue(const String& name)
{
    String key = canonicalName(name);
    Table::Node* node = m_table.find(key);
    if (!node)
        return false;
    // The entry's value is released after the entry is gone, for the same reason as in
    // setValue.
    P<IBase> old = node->value.value;
    m_table.remove(key);
    ++m_generation;
    return true;
}

void CValueList::clear()
{
    // The values are released after the table is empty, for the same reason as in setValue.
    std::vector<P<IBase>> values;
    values.reserve(static_cast<size_t>(m_table.getCount()));
    // Moving takes the values but leaves the entries in place, so the count tested below is still
    // the old one.
    for (Table::Node& node : m_table)
        values.push_back(std::move(node.value.value));
    // Clearing an already empty list removes no entry, so enumerations on it stay valid.
    if (m_table.getCount() > 0)
        ++m_generation;
    m_table.clear();
}

P<IConstEnum> CValueList::enumNames() const
{
    return adopt(new CNameEnum(this));
}

P<IValueList> CValueList::clone() const
{
    return adopt(new CValueList(*this));
}

void CValueList::assign(const IValueList& other)
{
    // Without this test, clear would empty the source before it is read. Comparing as IBase gives
    // both sides one pointer type.
    if (static_cast<const IBase*>(&other) == static_cast<const IBase*>(this))
        return;
    clear();
    // Set after clear and before the first setValue, because it decides how keys are formed:
    // "Size" and "size" stay two entries when the source is case-sensitive.
    m_caseSensitive = other.isCaseSensitive();
    P<IConstEnum> names = other.enumNames();
    while (names->hasMoreElements()) {
        PC<IString> element = nextElementAs<IString>(*names);
        String name = element ? String(element.get()) : String();
        // An exception in this loop leaves only the names copied so far, as the old contents are
        // already gone.
        setValue(name, other.getValue(name));
    }
}

} // namespace tovu
