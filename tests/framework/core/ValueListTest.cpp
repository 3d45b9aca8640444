/*
 * Exercises CValueList, a map from names to shared objects, and the hex and decimal text
 * conversions. The getter tests store one object after another under a name and read it back
 * through the typed getters, which either convert it or return the caller's default. The list
 * tests cover name matching with and without case, reference counts of stored values, name
 * enumeration while the list changes, and copying. The small value classes at the top supply
 * objects that redirect casts or offer two number interfaces at once.
 */
#include "framework/core/CBool.h"
#include "framework/core/CDouble.h"
#include "framework/core/CErrors.h"
#include "framework/core/CFloat.h"
#include "framework/core/CInt.h"
#include "framework/core/CInt64.h"
#include "framework/core/CMemoryBlock.h"
#include "framework/core/CObject.h"
#include "framework/core/CValueList.h"
#include "framework/core/IDouble.h"
#include "framework/core/IInt.h"
#include "framework/core/IString.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/core/ValueText.h"
#include "tests/framework/core/StringTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace tovu {
namespace {

String valueText(const char* ascii)
{
    return latin1String(ascii);
}

/// Every name the enumeration yields, as UTF-8.
std::vector<std::string> namesOf(IConstEnum& names)
{
    // Reading starts at the current position and leaves the enumeration at its end, so a second
    // call needs a reset in between to see the names again.
    std::vector<std::string> result;
    while (names.hasMoreElements()) {
        PC<IString> name = nextElementAs<IString>(names);
        result.push_back(name ? toUTF8Bytes(String(name.get())) : "<not a string>");
    }
    return result;
}

/// Sends every cast to the object it wraps.
class CRedirectingValue : public CObject
{
public:
    // The target may be null. The getter table uses that for an object that offers no typed
    // interface.
    explicit CRedirectingValue(const P<IBase>& target) : m_target(target) {}
    // The requested type is ignored, so a cast to any interface is passed on to the target.
    bool queryCast(const std::type_info&, IBase*& redirect,
                   const CCastAggregate*& aggregates) const override
    {
        redirect = m_target.get();
        aggregates = nullptr;
        return true;
    }

private:
    P<IBase> m_target;
};

// Returns a fixed 1 and ignores writes. CDoublePart returns 2.5, so a getter's result shows which
// of the two interfaces answered.
class CIntPart : public IInt
{
public:
    void setValue(int32_t) override {}
    int32_t getValue() const override { return 1; }
};

class CDoublePart : public IDouble
{
public:
    void setValue(double) override {}
    double getValue() const override { return 2.5; }
};

/// A value that is an int and a double at once, to show which interface each getter tries
/// first.
class CIntAndDouble : public CObject, public CIntPart, public CDoublePart
{};

// Typed getters

struct GetterCase
{
    const char* name;
    // Run inside the test loop, so each row creates its object only when it is about to be stored.
    std::function<P<IBase>()> make;
    // The five fields from here on are the expected getter results, which equal the defaults below
    // where the getter cannot convert the value.
    bool boolValue;
    int32_t intValue;
    int64_t int64Value;
    float floatValue;
    double doubleValue;
};

// Defaults handed to the getters. No row stores a value that converts to one of the numeric
// defaults, so seeing 77 or 0.125 means the getter fell back.
constexpr bool kBool = false;
constexpr int32_t kInt = 77;
constexpr int64_t kInt64 = 7777;
constexpr float kFloat = 0.25f;
constexpr double kDouble = 0.125;
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kValueInt64Min = std::numeric_limits<int64_t>::min();

// Returns a factory that holds a copy of the value and boxes it on each call. T is named by the
// caller and V is deduced, so boxed<CInt>(-7) calls CInt::create(-7).
template <class T, class V>
std::function<P<IBase>()> boxed(V value)
{
    return [=] { return P<IBase>(T::create(value)); };
}

TEST(ValueListGetterTest, StoredValuesConvertOrGiveTheDefault)
{
    const double huge = 1e300;
    // The expected numbers follow from the conversions. 2^32 + 5 has 5 in its low 32 bits, and as
    // a float it becomes 2^32 because floats of that size lie 512 apart. 2^53 + 1 falls midway
    // between two doubles and rounds to the even one, 2^53. A double outside the integer range
    // gives the most negative integer, not the default. The last row shows the search order:
    // getInt finds the int 1 first, while getInt64 finds the double 2.5 and truncates it to 2.
    const GetterCase cases[] = {
        // name, value, bool, int, int64, float, double (k... are the defaults)
        {"bool", boxed<CBool>(true), true, kInt, kInt64, kFloat, kDouble},
        {"int", boxed<CInt>(-7), kBool, -7, -7, -7.0f, -7.0},
        {"int64 keeps its low 32 bits", boxed<CInt64>((int64_t(1) << 32) + 5), kBool, 5,
         (int64_t(1) << 32) + 5, 4294967296.0f, 4294967301.0},
        {"negative int64", boxed<CInt64>(-(int64_t(1) << 32) - 1), kBool, -1,
         -(int64_t(1) << 32) - 1, -4294967296.0f, -4294967297.0},
        {"int64 rounds to the nearest double", boxed<CInt64>((int64_t(1) << 53) + 1), kBool, 1,
         (int64_t(1) << 53) + 1, 9007199254740992.0f, 9007199254740992.0},
        {"double truncates", boxed<CDouble>(2.9), kBool, 2, 2, static_cast<float>(2.9), 2.9},
        {"negative double truncates toward zero", boxed<CDouble>(-2.9), kBool, -2, -2,
         static_cast<float>(-2.9), -2.9},
        {"double just inside int", boxed<CDouble>(2147483647.9), kBool, 2147483647, 2147483647,
         static_cast<float>(2147483647.9), 2147483647.9},
        {"double just past int", boxed<CDouble>(2147483648.0), kBool, kIntMin, 2147483648,
         2147483648.0f, 2147483648.0},
        {"double past every integer", boxed<CDouble>(huge), kBool, kIntMin, kValueInt64Min,
         std::numeric_limits<float>::infinity(), huge},
        {"float", boxed<CFloat>(1.5f), kBool, 1, 1, 1.5f, 1.5},
        {"string", [] { return P<IBase>(valueText("5").get()); }, kBool, kInt, kInt64, kFloat,
         kDouble},
        {"plain object", [] { return P<IBase>(adopt(new CRedirectingValue(nullptr))); }, kBool,
         kInt, kInt64, kFloat, kDouble},
        {"null value", [] { return P<IBase>(); }, kBool, kInt, kInt64, kFloat, kDouble},
        {"redirect to a boxed int",
         [] { return P<IBase>(adopt(new CRedirectingValue(CInt::create(9)))); }, kBool, 9, 9, 9.0f,
         9.0},
        {"int and double at once", [] { return P<IBase>(adopt(new CIntAndDouble())); }, kBool, 1, 2,
         2.5f, 2.5},
    };
    P<CValueList> list = CValueList::create(true);
    for (const GetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same name is used for each row, so the new object replaces the previous one.
        list->setValue(valueText("v"), c.make());
        // Only a boxed bool is read as a bool. Numbers, even nonzero ones, give the default.
        EXPECT_EQ(list->getBool(valueText("v"), kBool), c.boolValue);
        EXPECT_EQ(list->getInt(valueText("v"), kInt), c.intValue);
        EXPECT_EQ(list->getInt64(valueText("v"), kInt64), c.int64Value);
        EXPECT_EQ(list->getFloat(valueText("v"), kFloat), c.floatValue);
        EXPECT_EQ(list->getDouble(valueText("v"), kDouble), c.doubleValue);
    }
    // No entry at all.
    EXPECT_EQ(list->getInt(valueText("absent"), kInt), kInt);
    EXPECT_EQ(list->getDouble(valueText("absent"), kDouble), kDouble);
}

TEST(ValueListGetterTest, NaNReadsAsTheMostNegativeInteger)
{
    P<CValueList> list = CValueList::create(true);
    // A stored NaN counts as convertible. The getters below are given 0 as the default, so the
    // minimum values show that the default was not used.
    list->setDouble(valueText("nan"), std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(list->getInt(valueText("nan"), 0), kIntMin);
    EXPECT_EQ(list->getInt64(valueText("nan"), 0), kValueInt64Min);
}

TEST(ValueListGetterTest, StringsOtherThanTheNullStringAreReturned)
{
    P<CValueList> list = CValueList::create(true);
    // The setters return true when they add an entry and false when the name was already there,
    // even if the value is the same.
    EXPECT_TRUE(list->setString(valueText("empty"), emptyString()));
    EXPECT_FALSE(list->setString(valueText("empty"), emptyString()));
    list->setString(valueText("null"), String());
    list->setValue(valueText("wide"), P<IBase>(wideString(u"\u00e9t\u00e9").get()));

    EXPECT_TRUE(list->getString(valueText("empty"), valueText("dflt")).isEmpty());
    // The stored empty string must come back as itself. A null string would mean that empty and
    // null had been mixed up.
    EXPECT_FALSE(list->getString(valueText("empty"), valueText("dflt")).isNull());
    // A null string still makes an entry, but getString treats its value as absent and returns the
    // default.
    EXPECT_TRUE(list->hasValue(valueText("null")));
    EXPECT_EQ(toUTF8Bytes(list->getString(valueText("null"), valueText("dflt"))), "dflt");
    EXPECT_EQ(toUTF8Bytes(list->getString(valueText("wide"), valueText("dflt"))),
              "\xC3\xA9t\xC3\xA9");
    // getString does not format numbers, so an int entry gives the default.
    list->setInt(valueText("number"), 5);
    EXPECT_EQ(toUTF8Bytes(list->getString(valueText("number"), valueText("dflt"))), "dflt");
}

// Entries and names

TEST(ValueListTest, CaseInsensitiveListKeepsTheFirstSpelling)
{
    P<CValueList> list = CValueList::create(false);
    EXPECT_TRUE(list->setInt(valueText("Width"), 5));
    EXPECT_EQ(list->getInt(valueText("WIDTH"), 0), 5);
    EXPECT_TRUE(list->hasValue(valueText("width")));
    // Setting under another spelling replaces the value, yet the entry keeps the name it was
    // created with, as the enumeration below shows.
    EXPECT_FALSE(list->setInt(valueText("WIDTH"), 6));
    EXPECT_EQ(list->getInt(valueText("width"), 0), 6);
    EXPECT_EQ(namesOf(*list->enumNames()), std::vector<std::string>{"Width"});
    // The canonical name is the lower-case form, not the stored spelling "Width".
    EXPECT_EQ(toUTF8Bytes(list->canonicalName(valueText("WiDtH"))), "width");
    EXPECT_TRUE(list->removeValue(valueText("wIdTh")));
    EXPECT_FALSE(list->hasValue(valueText("Width")));
}

TEST(ValueListTest, CaseSensitiveListSeparatesSpellings)
{
    P<CValueList> list = CValueList::create(true);
    // Both calls return true because the spellings are separate entries here.
    EXPECT_TRUE(list->setInt(valueText("Key"), 1));
    EXPECT_TRUE(list->setInt(valueText("key"), 2));
    EXPECT_EQ(list->getInt(valueText("Key"), 0), 1);
    EXPECT_EQ(list->getInt(valueText("key"), 0), 2);
    EXPECT_FALSE(list->hasValue(valueText("KEY")));
    // Names match by code point whatever their encoding.
    EXPECT_EQ(list->getInt(wideString(u"key"), 0), 2);
}

TEST(ValueListTest, NullValueIsAnEntry)
{
    P<CValueList> list = CValueList::create(true);
    // Presence depends on the name alone: hasValue is true, the typed getter falls back to its
    // default, and setting null again reports an existing entry.
    EXPECT_TRUE(list->setValue(valueText("n"), nullptr));
    EXPECT_TRUE(list->hasValue(valueText("n")));
    EXPECT_EQ(list->getValue(valueText("n")), nullptr);
    EXPECT_EQ(list->getInt(valueText("n"), 3), 3);
    EXPECT_FALSE(list->setValue(valueText("n"), nullptr));
}

TEST(ValueListTest, ValuesAreSharedAndReleasedWithTheirEntry)
{
    P<CValueList> list = CValueList::create(true);
    P<CInt> box = CInt::create(1);
    list->setValue(valueText("a"), box);
    list->setValue(valueText("b"), box);
    box->setValue(42);
    EXPECT_EQ(list->getInt(valueText("a"), 0), 42);
    // One reference is held by box and one by each of the two entries.
    EXPECT_EQ(box->getReferenceCount(), 3);

    EXPECT_TRUE(list->removeValue(valueText("a")));
    EXPECT_FALSE(list->removeValue(valueText("a")));
    EXPECT_EQ(box->getReferenceCount(), 2);
    // setInt puts a new object into the entry instead of writing 7 into the shared box, so the
    // entry's reference to box is dropped.
    list->setInt(valueText("b"), 7);
    EXPECT_EQ(box->getReferenceCount(), 1);
    list->setValue(valueText("c"), box);
    // Clearing releases the values too, which takes the count from 2 back to 1.
    list->clear();
    EXPECT_EQ(box->getReferenceCount(), 1);
    EXPECT_FALSE(list->hasValue(valueText("b")));
    EXPECT_TRUE(namesOf(*list->enumNames()).empty());
}

TEST(ValueListTest, EmptyListEnumeratesNothing)
{
    P<CValueList> list = CValueList::create(true);
    P<IConstEnum> names = list->enumNames();
    EXPECT_FALSE(names->hasMoreElements());
    // The count is -1 even here, where it would be 0, so callers have to loop on hasMoreElements.
    EXPECT_EQ(names->getCount(), -1);
    PC<IBase> element;
    EXPECT_THROW(names->nextElement(element), CEndOfEnumError);
}

TEST(ValueListTest, NamesEnumerateEachEntryOnceAcrossGrowth)
{
    P<CValueList> list = CValueList::create(false);
    // A multiset ignores the order of enumeration but still notices a name that comes twice or is
    // missing.
    std::multiset<std::string> expected;
    for (int i = 0; i < 50; ++i) {
        std::string name = "Name" + std::to_string(i);
        list->setInt(latin1String(name.c_str()), i);
        expected.insert(name);
    }
    P<IConstEnum> names = list->enumNames();
    std::vector<std::string> first = namesOf(*names);
    EXPECT_EQ(std::multiset<std::string>(first.begin(), first.end()), expected);
    names->reset();
    // After a reset on an unchanged list the names must come in the same order, not merely as the
    // same set.
    EXPECT_EQ(namesOf(*names), first);
}

TEST(ValueListTest, NameEnumerationKeepsTheListAlive)
{
    P<CValueList> list = CValueList::create(true);
    list->setInt(valueText("only"), 1);
    P<IConstEnum> names = list->enumNames();
    // Holds no reference, so once list is cleared the remaining count of 1 belongs to the
    // enumeration.
    CValueList* raw = list.get();
    list = nullptr;
    EXPECT_EQ(raw->getReferenceCount(), 1);
    EXPECT_EQ(namesOf(*names), std::vector<std::string>{"only"});
}

TEST(ValueListTest, NameEnumerationDetectsAChangedList)
{
    struct Change
    {
        const char* name;
        std::function<void(IValueList&)> change;
        // Number of names after a reset. Each run starts with two entries, so adding one gives 3
        // and removing one gives 1.
        size_t namesAfter;
    };
    const Change changes[] = {
        {"entry added", [](IValueList& l) { l.setInt(valueText("new"), 1); }, 3},
        {"entry removed", [](IValueList& l) { l.removeValue(valueText("b")); }, 1},
        {"list cleared", [](IValueList& l) { l.clear(); }, 0},
        {"list assigned", [](IValueList& l) { l.assign(*CValueList::create(true)); }, 0},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        P<CValueList> list = CValueList::create(true);
        list->setInt(valueText("a"), 1);
        list->setInt(valueText("b"), 2);
        P<IConstEnum> names = list->enumNames();
        // Step past the first name, so the change happens in the middle of an enumeration.
        nextElementAs<IString>(*names);
        c.change(*list);
        PC<IBase> element;
        // Even asking for more elements throws, so a loop over the names cannot end quietly on a
        // changed list.
        EXPECT_THROW(names->hasMoreElements(), CInvalidObjectStateError);
        EXPECT_THROW(names->nextElement(element), CInvalidObjectStateError);
        // A reset starts over on the list as it now is.
        names->reset();
        EXPECT_EQ(namesOf(*names).size(), c.namesAfter);
    }

    // Replacing a value keeps every entry where it is.
    P<CValueList> list = CValueList::create(true);
    list->setInt(valueText("a"), 1);
    list->setInt(valueText("b"), 2);
    P<IConstEnum> names = list->enumNames();
    nextElementAs<IString>(*names);
    // One already visited and one pending entry get new values. Neither counts as a change, so the
    // enumeration carries on with its second name.
    list->setInt(valueText("a"), 3);
    list->setInt(valueText("b"), 4);
    EXPECT_TRUE(names->hasMoreElements());
    nextElementAs<IString>(*names);
    EXPECT_FALSE(names->hasMoreElements());
}

TEST(ValueListTest, AssignCopiesFlagNamesAndSharedValues)
{
    P<CValueList> source = CValueList::create(true);
    P<CInt> box = CInt::create(5);
    source->setValue(valueText("Size"), box);
    source->setString(valueText("Name"), valueText("n"));

    // The target starts with the opposite case flag and an entry of its own, so the checks show
    // that both are replaced and not merged.
    P<CValueList> target = CValueList::create(false);
    target->setInt(valueText("stale"), 1);
    target->assign(*source);
    EXPECT_TRUE(target->isCaseSensitive());
    EXPECT_FALSE(target->hasValue(valueText("stale")));
    EXPECT_FALSE(target->hasValue(valueText("size")));
    // The pointers are compared, since an equal number in a new box would not prove that the value
    // is shared.
    EXPECT_EQ(target->getValue(valueText("Size")).get(), static_cast<IBase*>(box.get()));
    EXPECT_EQ(toUTF8Bytes(target->getString(valueText("Name"), String())), "n");

    // Assigning a list to itself must keep its entries. Clearing the target before reading the
    // source would lose them here.
    target->assign(*target);
    EXPECT_EQ(target->getValue(valueText("Size")).get(), static_cast<IBase*>(box.get()));
    EXPECT_TRUE(target->hasValue(valueText("Name")));
}

TEST(ValueListTest, CloneIsAnIndependentListSharingValues)
{
    P<CValueList> source = CValueList::create(false);
    P<CInt> box = CInt::create(5);
    source->setValue(valueText("Size"), box);

    // The copy has its own set of entries but points to the same value objects, so adding a name
    // to it leaves the source alone.
    P<IValueList> copy = source->clone();
    EXPECT_FALSE(copy->isCaseSensitive());
    EXPECT_EQ(copy->getValue(valueText("SIZE")).get(), static_cast<IBase*>(box.get()));
    EXPECT_EQ(namesOf(*copy->enumNames()), std::vector<std::string>{"Size"});
    copy->setInt(valueText("extra"), 1);
    EXPECT_FALSE(source->hasValue(valueText("extra")));

    CValueList constructed(*source);
    // The copy constructor must give the new object its own count, separate from that of the
    // source.
    EXPECT_EQ(constructed.getReferenceCount(), 1);
    EXPECT_EQ(constructed.getInt(valueText("size"), 0), 5);
}

// Text conversions

TEST(ValueTextTest, ToHexWritesLowerCasePairs)
{
    const unsigned char bytes[] = {0x00, 0xAB, 0x7F, 0xF0};
    // The length decides how much is read: 3 takes 00, AB and 7F and leaves the fourth byte out.
    String hex = toHex(3, bytes);
    EXPECT_EQ(toUTF8Bytes(hex), "00ab7f");
    EXPECT_TRUE(hex->isTerminated());
    EXPECT_EQ(toUTF8Bytes(toHex(4, bytes)), "00ab7ff0");
    // With length 0 the pointer is not needed, so null is accepted and the result is an empty
    // string, not a null one. A positive length with a null pointer throws.
    EXPECT_TRUE(toHex(0, nullptr).isEmpty());
    EXPECT_FALSE(toHex(0, nullptr).isNull());
    EXPECT_THROW(toHex(-1, bytes), CInvalidArgError);
    EXPECT_THROW(toHex(1, nullptr), CInvalidArgError);
}

TEST(ValueTextTest, ParseHexFillsTheBlockAfterTwoBytes)
{
    struct Case
    {
        const char16_t* text;
        std::vector<unsigned char> bytes; // from the third byte on
    };
    // Pairs are read from the left and either case is accepted. "abc" gives the single byte AB, as
    // the c has no partner.
    const Case cases[] = {
        {u"00AB7f", {0x00, 0xAB, 0x7F}},
        {u"abc", {0xAB}},
        {u"ffg", {0xFF}}, // the last odd character is ignored, whatever it is
        {u"", {}},
        {u"09aF", {0x09, 0xAF}},
    };
    for (const Case& c : cases) {
        std::u16string source(c.text);
        SCOPED_TRACE(std::string(source.begin(), source.end()));
        P<CMemoryBlock> block = CMemoryBlock::create();
        parseHex(block.get(), wideString(c.text));
        // Parsed bytes start at index 2, so "abc" yields a block of size 3 and an empty text one
        // of size 2. The contents of the first two bytes are not checked.
        ASSERT_EQ(block->getSize(), static_cast<int>(c.bytes.size()) + 2);
        EXPECT_EQ(
            std::vector<unsigned char>(block->getData() + 2, block->getData() + block->getSize()),
            c.bytes);
    }
}

TEST(ValueTextTest, ParseHexRejectsNonDigitsKeepingEarlierBytes)
{
    // The bad character stands first or second in a pair, and may be a space, a non-ASCII letter
    // or a sign. "0+" would get past a parser that accepts signs in numbers.
    const char16_t* bad[] = {u"0g", u"g0", u"12 4", u"12\u00e93", u"1x2", u"0+"};
    for (const char16_t* source : bad) {
        std::u16string s(source);
        SCOPED_TRACE(std::string(s.begin(), s.end()));
        P<CMemoryBlock> block = CMemoryBlock::create();
        try {
            parseHex(block.get(), wideString(source));
            ADD_FAILURE() << "no exception";
        } catch (const CParseError& e) {
            EXPECT_EQ(toUTF8Bytes(e.getDescription()), "Error parsing hex data.");
        }
    }
    P<CMemoryBlock> block = CMemoryBlock::create();
    EXPECT_THROW(parseHex(block.get(), valueText("a1b2zz")), CParseError);
    // The size is 2 plus one byte for each of the three pairs, including the one that failed. Only
    // the bytes of the pairs before the error are meaningful to check.
    EXPECT_EQ(block->getSize(), 5);
    EXPECT_EQ(block->getData()[2], 0xA1);
    EXPECT_EQ(block->getData()[3], 0xB2);
    EXPECT_THROW(parseHex(nullptr, valueText("00")), CInvalidArgError);
}

TEST(ValueTextTest, ToStringOfIntIsPlainDecimal)
{
    // The last row matters because the most negative int has no positive counterpart in 32 bits,
    // so negating it before writing the digits would overflow.
    const std::pair<int, const char*> cases[] = {
        {0, "0"}, {7, "7"}, {-42, "-42"}, {2147483647, "2147483647"}, {kIntMin, "-2147483648"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(toUTF8Bytes(toString(value)), expected);
}

} // namespace
} // namespace tovu
