/*
 * Tests enumerations that chain others: the parts' elements must come out in the order the parts
 * were added, with a summed count, and no part may be added once use has begun. Inputs are strings
 * whose letters become array elements, so draining an enumeration back into a string checks order
 * and completeness in one comparison. Typed tests run the same bodies on the const and the
 * changeable variant, with a traits template supplying what differs. The empty enumeration and the
 * casting read helper are covered as well.
 */
#include "framework/core/CArray.h"
#include "framework/core/CConstMultiEnum.h"
#include "framework/core/CEmptyEnum.h"
#include "framework/core/CErrors.h"
#include "framework/core/CMultiEnum.h"
#include "framework/core/CObject.h"
#include "framework/core/IConstEnum.h"
#include "framework/core/IEnum.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "tests/framework/core/StringTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tovu {
namespace {

/// An array of one-letter strings.
P<CArray> lettersArray(const std::string& letters)
{
    P<CArray> array = CArray::create();
    for (char letter : letters)
        array->add(latin1StringN(&letter, 1).get());
    return array;
}

/// The letters an enumeration yields, read through nextElementAs.
std::string drain(IConstEnum& elements)
{
    std::string letters;
    while (elements.hasMoreElements()) {
        PC<IString> text = nextElementAs<IString>(elements);
        // A null result, from a null element or one that is not a string, shows up as '?' instead
        // of being dropped.
        letters += text ? static_cast<char>(text->getChar(0)) : '?';
    }
    return letters;
}

/// Walks an array but cannot tell its count.
class CUncountedEnum : public CObject, public IEnum
{
public:
    explicit CUncountedEnum(const P<IEnum>& inner) : m_inner(inner) {}
    bool hasMoreElements() override { return m_inner->hasMoreElements(); }
    // -1 means the count is unknown. It makes the total of a multi-enumeration unknown too,
    // whatever the other parts report.
    int getCount() override { return -1; }
    void nextElement(PC<IBase>& element) override { m_inner->nextElement(element); }
    void nextElement(P<IBase>& element) override { m_inner->nextElement(element); }
    void reset() override { m_inner->reset(); }

private:
    P<IEnum> m_inner;
};

TEST(EmptyEnumTest, HasNothingAndSaysSo)
{
    P<IEnum> empty = CEmptyEnum::create();
    EXPECT_FALSE(empty->hasMoreElements());
    EXPECT_EQ(empty->getCount(), 0);
    empty->reset();
    EXPECT_FALSE(empty->hasMoreElements());
    P<IBase> element;
    PC<IBase> constElement;
    try {
        empty->nextElement(element);
        FAIL() << "no CEndOfEnumError";
    } catch (const CEndOfEnumError& error) {
        EXPECT_EQ(error.getObject(), static_cast<IBase*>(empty.get()));
    }
    EXPECT_THROW(empty->nextElement(constElement), CEndOfEnumError);
}

// Per-class facts for the typed tests. The primary template stays undefined, so a class added to
// MultiTypes without a specialization fails to compile.
template <class Multi>
struct MultiKind;

template <>
struct MultiKind<CMultiEnum>
{
    using Sub = IEnum;
    static P<IEnum> enumOf(CArray& array) { return array.getEnum(); }
    static constexpr const char* kClassName = "class tovu::CMultiEnum object";
    static constexpr const char* kLockedText = "No more sub enums can be added to a multi enum "
                                               "after one of its IEnum methods has been called.";
};

template <>
struct MultiKind<CConstMultiEnum>
{
    using Sub = IConstEnum;
    static P<IConstEnum> enumOf(CArray& array) { return array.getConstEnum(); }
    static constexpr const char* kClassName = "class tovu::CConstMultiEnum object";
    static constexpr const char* kLockedText =
        "No more sub enums can be added to a multi enum after one of its IConstEnum methods has "
        "been called.";
};

template <class Multi>
class MultiEnumTest : public testing::Test
{
protected:
    using Kind = MultiKind<Multi>;

    /// A multi-enumeration over one array per entry of `parts`; an entry that starts with
    /// '#' is enumerated without a count.
    static P<Multi> make(const std::vector<std::string>& parts)
    {
        P<Multi> multi = Multi::create();
        for (const std::string& part : parts) {
            if (!part.empty() && part[0] == '#') {
                // The '#' is stripped first, so "#CD" yields C and D and "#" alone yields nothing.
                // The local array reference ends with this pass, so the enumeration has to keep
                // its array alive.
                P<CArray> array = lettersArray(part.substr(1));
                multi->add(adopt(new CUncountedEnum(array->getEnum())));
            } else {
                P<CArray> array = lettersArray(part);
                multi->add(Kind::enumOf(*array));
            }
        }
        return multi;
    }
};

using MultiTypes = testing::Types<CMultiEnum, CConstMultiEnum>;
TYPED_TEST_SUITE(MultiEnumTest, MultiTypes);

TYPED_TEST(MultiEnumTest, YieldsEachSubEnumerationInTurn)
{
    struct Case
    {
        std::vector<std::string> parts;
        int count;
        std::string letters;
    };
    // Counts add up over the parts, 2 + 0 + 3 = 5 for the second row, and empty parts are skipped
    // wherever they stand. One uncounted part turns the total into -1, even when it yields
    // nothing, as in the last row.
    const std::vector<Case> cases{
        {{}, 0, ""},       {{"AB", "", "CDE"}, 5, "ABCDE"},   {{"", "", "A"}, 1, "A"},
        {{"", ""}, 0, ""}, {{"AB", "#CD", "E"}, -1, "ABCDE"}, {{"#"}, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.parts));
        P<TypeParam> multi = this->make(c.parts);
        EXPECT_EQ(multi->getCount(), c.count);
        EXPECT_EQ(drain(*multi), c.letters);
        EXPECT_FALSE(multi->hasMoreElements());
        PC<IBase> element;
        try {
            multi->nextElement(element);
            // ADD_FAILURE records the failure and carries on, so the remaining rows still run;
            // FAIL would return from the test.
            ADD_FAILURE() << "no CEndOfEnumError";
        } catch (const CEndOfEnumError& error) {
            EXPECT_EQ(error.getObject(), static_cast<IBase*>(multi.get()));
        }
    }
}

TEST(CMultiEnumTest, ChangeableElementsComeThrough)
{
    P<CArray> first = lettersArray("A");
    P<CArray> second = lettersArray("B");
    P<CMultiEnum> multi = CMultiEnum::create();
    multi->add(first->getEnum());
    multi->add(second->getEnum());
    P<IBase> element;
    multi->nextElement(element);
    // The P<IBase> overload must hand out the array's own object, not a copy, hence the pointer
    // comparison.
    EXPECT_EQ(element.get(), first->get(0));
    multi->nextElement(element);
    EXPECT_EQ(element.get(), second->get(0));
    EXPECT_THROW(multi->nextElement(element), CEndOfEnumError);
}

TYPED_TEST(MultiEnumTest, AddIsRefusedOnceEnumerationStarted)
{
    using Multi = TypeParam;
    // Each row is one call that must lock the list of parts on its own, including the plain
    // queries hasMoreElements and getCount.
    const std::vector<std::pair<const char*, std::function<void(Multi&)>>> starts{
        {"hasMoreElements", [](Multi& m) { m.hasMoreElements(); }},
        {"getCount", [](Multi& m) { m.getCount(); }},
        {"nextElement",
         [](Multi& m) {
             PC<IBase> element;
             m.nextElement(element);
         }},
        {"reset", [](Multi& m) { m.reset(); }},
    };
    for (const auto& [name, start] : starts) {
        SCOPED_TRACE(name);
        // An object locked by one row would hide whether the next row's call locks it too, so each
        // row gets a fresh one.
        P<Multi> multi = this->make({"A", "B", "C"});
        start(*multi);
        P<CArray> more = lettersArray("D");
        try {
            multi->add(TestFixture::Kind::enumOf(*more));
            ADD_FAILURE() << "add was accepted";
        } catch (const CInvalidObjectStateError& error) {
            // CEndOfEnumError derives from CInvalidObjectStateError and would land in this handler
            // as well, so it is ruled out explicitly.
            EXPECT_FALSE(dynamic_cast<const CEndOfEnumError*>(&error));
            EXPECT_EQ(error.getObject(), static_cast<IBase*>(multi.get()));
            EXPECT_TRUE(error.getStateDescription() == TestFixture::Kind::kLockedText);
        }
    }
}

TYPED_TEST(MultiEnumTest, ErrorsNameTheMultiEnumClass)
{
    P<TypeParam> multi = TypeParam::create();
    // The order matters because the rows share one object: the null add comes while adding is
    // still open, and the nextElement that fails on the empty enumeration also locks it, which
    // makes the last row fail.
    const std::vector<std::pair<const char*, std::function<void()>>> cases{
        {"add(null)", [&] { multi->add(nullptr); }},
        {"nextElement at the end",
         [&] {
             PC<IBase> element;
             multi->nextElement(element);
         }},
        {"add when locked", [&] { multi->add(TestFixture::Kind::enumOf(*lettersArray("A"))); }},
    };
    for (const auto& [what, call] : cases) {
        SCOPED_TRACE(what);
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const CObjectError& error) {
            std::string description = test::bytesOf(toUTF8String(error.getDescription()).get());
            EXPECT_NE(description.find(TestFixture::Kind::kClassName), std::string::npos)
                << description;
        }
    }
}

TYPED_TEST(MultiEnumTest, NullSubEnumerationIsRefused)
{
    P<TypeParam> multi = TypeParam::create();
    EXPECT_THROW(multi->add(nullptr), CInvalidArgError);
    EXPECT_EQ(multi->getCount(), 0);
}

TYPED_TEST(MultiEnumTest, ResetDoesNotRewindTheSubEnumerations)
{
    P<TypeParam> multi = this->make({"AB", "C"});
    PC<IBase> element;
    multi->nextElement(element);
    multi->reset();
    // A was consumed before the reset and stays consumed; a rewind would give "ABC" here.
    EXPECT_EQ(drain(*multi), "BC");
    multi->reset();
    EXPECT_FALSE(multi->hasMoreElements());
    // The count covers what was added, 2 + 1, not what is left to read.
    EXPECT_EQ(multi->getCount(), 3);
}

TYPED_TEST(MultiEnumTest, SubEnumerationsStayLiveUntilReached)
{
    P<CArray> first = lettersArray("A");
    P<CArray> second = lettersArray("B");
    P<TypeParam> multi = TypeParam::create();
    multi->add(TestFixture::Kind::enumOf(*first));
    multi->add(TestFixture::Kind::enumOf(*second));
    // The count is taken when a sub-enumeration is added; its elements when it is reached.
    second->add(latin1Literal("C").get());
    // The total stays 1 + 1 = 2 though three elements follow, so it is no limit for a reading
    // loop.
    EXPECT_EQ(multi->getCount(), 2);
    EXPECT_EQ(drain(*multi), "ABC");
}

TEST(NextElementAsTest, CastsOrGivesNull)
{
    P<CArray> array = CArray::create();
    String text = latin1Literal("T");
    array->add(text.get());
    array->add(CArray::create().get());
    array->add(nullptr);
    P<IConstEnum> elements = array->getConstEnum();
    PC<IString> first = nextElementAs<IString>(*elements);
    EXPECT_EQ(first.get(), text.get());
    // The two null results look alike: the first comes from the array, which is not a string, the
    // second from the null element. Each call moves on by one, so the fourth is past the end and
    // throws instead of returning null.
    EXPECT_EQ(nextElementAs<IString>(*elements), nullptr);
    EXPECT_EQ(nextElementAs<IString>(*elements), nullptr);
    EXPECT_THROW(nextElementAs<IString>(*elements), CEndOfEnumError);
}

} // namespace
} // namespace tovu
