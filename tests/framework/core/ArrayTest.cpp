/*
 * Checks that CArray and CConstArray hold, order and release shared elements alike, by writing an
 * array's contents as a string of letters. A fixture owns one element per letter and turns strings
 * into arrays and arrays back into strings; a table row gives a start string, an edit and the
 * string expected afterwards. Typed tests run once for either array class, and the remaining tests
 * deal mainly with CArray, its enumerators and its errors. Reference counts are judged against a
 * base of 1, the fixture's own reference, so a count of 2 means that one array holds the element
 * once.
 */
#include "framework/core/CArray.h"
#include "framework/core/CConstArray.h"
#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/Cast.h"
#include "framework/core/IComparable.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "tests/framework/core/StringTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tovu {
namespace {

/// An element named by one letter that orders by its name.
class CItem : public CObject, public IComparable
{
public:
    explicit CItem(char name) : m_name(name) {}
    int compareTo(const IBase* other) const override
    {
        // The sign of the difference gives the order: 'A' against 'C' yields -2, so A sorts first.
        // An element of another class makes castOrThrow raise, so no order is made up for it.
        return m_name - castOrThrow<CItem>(other)->m_name;
    }
    char getName() const { return m_name; }

private:
    char m_name;
};

// An element without IComparable. It can be stored and searched for like the letters, but a
// natural sort that meets it has to raise CCastError.
class CPlain : public CObject
{};

// The primary template is declared without a body, so using the helper with an array class that
// has no specialization fails at compile time.
template <class Array>
struct ArrayKind;

// The typed tests pass enumerators to insert, addAll and removeAll. CArray is exercised with its
// IEnum here and CConstArray with its IConstEnum, so one test body reaches the overload that fits
// the class under test.
template <>
struct ArrayKind<CArray>
{
    using Enum = IEnum;
    static P<IEnum> enumOf(CArray& array) { return array.getEnum(); }
};

template <>
struct ArrayKind<CConstArray>
{
    using Enum = IConstEnum;
    static P<IConstEnum> enumOf(CConstArray& array) { return array.getConstEnum(); }
};

/// Letters name shared elements; '-' stands for a null element.
class ArrayFixture
{
protected:
    // The map keeps one reference to each letter for the whole test. That is why countOf gives 1
    // once no array holds the letter any more.
    ArrayFixture()
    {
        for (char name : std::string("ABCDEFxyZ"))
            m_items[name] = adopt(new CItem(name));
    }

    // The returned pointer is borrowed from the map. A letter that the constructor did not create
    // makes at() throw std::out_of_range, so a typing slip in a table does not turn into a null
    // element.
    CItem* item(char name) { return name == '-' ? nullptr : m_items.at(name).get(); }
    int32_t countOf(char name) { return m_items.at(name)->getReferenceCount(); }

    // Adds the letters one at a time, so the result has grown the way single additions grow it. A
    // repeated letter stores the same object again: "ABCA" holds one CItem twice and raises its
    // reference count by two.
    template <class Array>
    P<Array> make(const std::string& names)
    {
        P<Array> array = Array::create();
        for (char name : names)
            array->add(item(name));
        return array;
    }

    // The inverse of make, so "A-B" comes back as "A-B". The cast to a reference throws
    // std::bad_cast for an element that is not a CItem, which rules this helper out for arrays
    // holding a CPlain.
    template <class Array>
    static std::string namesOf(const Array& array)
    {
        std::string names;
        for (int i = 0; i < array.getCount(); ++i) {
            const IBase* element = array.get(i);
            names += element ? dynamic_cast<const CItem&>(*element).getName() : '-';
        }
        return names;
    }

    // Reads from the enumerator's current position, not from the start, and leaves it at its end.
    // A caller that has already taken C from a reverse walk over "ABC" gets "BA", and one that
    // wants the whole contents again must call reset first.
    static std::string drain(IConstEnum& elements)
    {
        std::string names;
        while (elements.hasMoreElements()) {
            PC<IBase> element;
            elements.nextElement(element);
            names += element ? dynamic_cast<const CItem&>(*element).getName() : '-';
        }
        return names;
    }

private:
    std::map<char, P<CItem>> m_items;
};

template <class Array>
class ArrayTest : public ArrayFixture, public testing::Test
{
protected:
    // One table row: the edit is applied to an array made from start, and the contents must then
    // read as expected.
    struct Edit
    {
        const char* what;
        const char* start;
        std::function<void(Array&)> change;
        const char* expected;
    };

    // Builds a fresh array for each row, so rows can be added, dropped or reordered without
    // affecting one another. The trace names the edit and its start string, since a failing
    // comparison would otherwise not tell which row it came from.
    void runEdits(const std::vector<Edit>& edits)
    {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(edit.what) + " on " + edit.start);
            // In a class template this-> makes the call dependent, so the word template is needed
            // for the compiler to read the following < as the start of template arguments.
            P<Array> array = this->template make<Array>(edit.start);
            edit.change(*array);
            EXPECT_EQ(namesOf(*array), edit.expected);
        }
    }
};

// Takes the tests that are written for one class by name and so cannot be typed tests.
class CArrayTest : public ArrayFixture, public testing::Test
{};

using ArrayTypes = testing::Types<CArray, CConstArray>;
TYPED_TEST_SUITE(ArrayTest, ArrayTypes);

// Traces the capacity through single additions, compacting and clearing. Growth happens at the
// 1st, 11th and 21st addition, which gives 10, 20 and 30 for 25 elements.
TYPED_TEST(ArrayTest, CapacityGrowsByTenAndCompacts)
{
    P<TypeParam> array = TypeParam::create();
    EXPECT_EQ(array->getCapacity(), 0);
    std::vector<int> capacities;
    for (int i = 0; i < 25; ++i) {
        array->add(this->item('A'));
        // Records a capacity when it differs from the last one, so the vector lists the growth
        // steps and not 25 single readings.
        if (capacities.empty() || capacities.back() != array->getCapacity())
            capacities.push_back(array->getCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{10, 20, 30}));
    array->compact();
    EXPECT_EQ(array->getCapacity(), 25);
    // clear releases the 25 references at once but keeps the storage. Another compact, now with a
    // count of 0, is what brings the capacity back to 0.
    array->clear();
    EXPECT_EQ(array->getCount(), 0);
    EXPECT_EQ(array->getCapacity(), 25);
    EXPECT_EQ(this->countOf('A'), 1);
    array->compact();
    EXPECT_EQ(array->getCapacity(), 0);
}

// Follows the growth rule through two bulk insertions. From capacity 0, 25 elements exceed 0 + 10
// and give exactly 25; the next single addition needs 26, which is within 25 + 10, and gives 35.
// Three more elements make 29 and fit without growth.
TYPED_TEST(ArrayTest, BulkInsertionGrowsOnce)
{
    P<TypeParam> array = TypeParam::create();
    P<CArray> many = this->template make<CArray>(std::string(25, 'B'));
    // Needing more than capacity + 10 gives exactly what is needed.
    array->insert(0, *many);
    EXPECT_EQ(array->getCapacity(), 25);
    array->add(this->item('A'));
    EXPECT_EQ(array->getCapacity(), 35);
    P<TypeParam> few = this->template make<TypeParam>("CDE");
    array->insert(1, *ArrayKind<TypeParam>::enumOf(*few));
    EXPECT_EQ(array->getCapacity(), 35);
    EXPECT_EQ(this->namesOf(*array), "BCDE" + std::string(24, 'B') + "A");
}

// The rows fix the index rules of insertion: 0 up to the count names a place, and -1 appends.
// insertBefore looks for the first occurrence, a null included, and appends when the element is
// absent. Inserting an array into itself must use the contents from before the call: "ABC" at
// index 1 gives A, then ABC, then BC.
TYPED_TEST(ArrayTest, InsertPlacesElementsAtTheIndex)
{
    using Array = TypeParam;
    P<Array> xy = this->template make<Array>("xy");
    P<CArray> xyArray = this->template make<CArray>("xy");
    this->runEdits({
        {"insert(1, x)", "ABC", [&](Array& a) { a.insert(1, this->item('x')); }, "AxBC"},
        {"insert(0, x)", "ABC", [&](Array& a) { a.insert(0, this->item('x')); }, "xABC"},
        {"insert(3, x)", "ABC", [&](Array& a) { a.insert(3, this->item('x')); }, "ABCx"},
        {"insert(-1, x)", "ABC", [&](Array& a) { a.insert(-1, this->item('x')); }, "ABCx"},
        {"insert(0, null)", "AB", [&](Array& a) { a.insert(0, nullptr); }, "-AB"},
        {"insert(1, array)", "ABC", [&](Array& a) { a.insert(1, *xyArray); }, "AxyBC"},
        {"insert(-1, array)", "ABC", [&](Array& a) { a.insert(-1, *xyArray); }, "ABCxy"},
        {"insert(1, enum)", "ABC", [&](Array& a) { a.insert(1, *ArrayKind<Array>::enumOf(*xy)); },
         "AxyBC"},
        {"insert(1, empty array)", "ABC", [&](Array& a) { a.insert(1, *CArray::create()); }, "ABC"},
        {"insert(1, itself)", "ABC", [&](Array& a) { a.insert(1, a); }, "AABCBC"},
        {"insert(1, own enum)", "ABC", [&](Array& a) { a.insert(1, *ArrayKind<Array>::enumOf(a)); },
         "AABCBC"},
        {"insert(1, partly read enum)", "ABC",
         [&](Array& a) {
             // The enumerator has already given out x when it is passed on, so insertion takes
             // just the remaining y. insert must therefore continue from the current position and
             // not reset the enumerator.
             auto elements = ArrayKind<Array>::enumOf(*xy);
             PC<IBase> skipped;
             elements->nextElement(skipped);
             a.insert(1, *elements);
         },
         "AyBC"},
        {"add(x)", "AB", [&](Array& a) { a.add(this->item('x')); }, "ABx"},
        {"addAll(enum)", "AB", [&](Array& a) { a.addAll(*ArrayKind<Array>::enumOf(*xy)); }, "ABxy"},
        {"addAll(own enum)", "AB", [&](Array& a) { a.addAll(*ArrayKind<Array>::enumOf(a)); },
         "ABAB"},
        {"insertBefore(B, x)", "ABC",
         [&](Array& a) { a.insertBefore(this->item('B'), this->item('x')); }, "AxBC"},
        {"insertBefore(Z, x)", "ABC",
         [&](Array& a) { a.insertBefore(this->item('Z'), this->item('x')); }, "ABCx"},
        {"insertBefore(null, x)", "A-B-",
         [&](Array& a) { a.insertBefore(nullptr, this->item('x')); }, "Ax-B-"},
        {"insertBefore(B, array)", "ABC",
         [&](Array& a) { a.insertBefore(this->item('B'), *xyArray); }, "AxyBC"},
        {"insertBefore(Z, array)", "ABC",
         [&](Array& a) { a.insertBefore(this->item('Z'), *xyArray); }, "ABCxy"},
        {"insertBefore(C, enum)", "ABC",
         [&](Array& a) { a.insertBefore(this->item('C'), *ArrayKind<Array>::enumOf(*xy)); },
         "ABxyC"},
        {"insertBefore(Z, enum)", "ABC",
         [&](Array& a) { a.insertBefore(this->item('Z'), *ArrayKind<Array>::enumOf(*xy)); },
         "ABCxy"},
    });
}

// In move the first argument is the destination and the second the source. The destination counts
// places before the element is taken out: move(3, 0) on "ABCD" puts A in front of D and gives
// "BCAD". So a destination equal to the source or one past it changes nothing, and the count
// itself means the end.
TYPED_TEST(ArrayTest, MoveAndRemoveReorderTheElements)
{
    using Array = TypeParam;
    this->runEdits({
        {"move(0, 2)", "ABCD", [](Array& a) { a.move(0, 2); }, "CABD"},
        {"move(3, 0)", "ABCD", [](Array& a) { a.move(3, 0); }, "BCAD"},
        {"move(4, 0)", "ABCD", [](Array& a) { a.move(4, 0); }, "BCDA"},
        {"move(1, 1)", "ABCD", [](Array& a) { a.move(1, 1); }, "ABCD"},
        {"move(2, 1)", "ABCD", [](Array& a) { a.move(2, 1); }, "ABCD"},
        {"move(0, 3)", "ABCD", [](Array& a) { a.move(0, 3); }, "DABC"},
        {"moveOrInsert(0, C)", "ABC", [&](Array& a) { a.moveOrInsert(0, this->item('C')); }, "CAB"},
        {"moveOrInsert(0, x)", "ABC", [&](Array& a) { a.moveOrInsert(0, this->item('x')); },
         "xABC"},
        {"moveOrInsert(-1, A)", "ABC", [&](Array& a) { a.moveOrInsert(-1, this->item('A')); },
         "BCA"},
        {"moveOrInsert(-1, x)", "ABC", [&](Array& a) { a.moveOrInsert(-1, this->item('x')); },
         "ABCx"},
        {"moveOrInsert(3, B) moves the first B", "ABCB",
         [&](Array& a) { a.moveOrInsert(3, this->item('B')); }, "ACBB"},
        {"removeAt(0)", "ABC", [](Array& a) { a.removeAt(0); }, "BC"},
        {"removeAt(2)", "ABC", [](Array& a) { a.removeAt(2); }, "AB"},
        {"remove(B) removes the first B", "ABB",
         [&](Array& a) { EXPECT_TRUE(a.remove(this->item('B'))); }, "AB"},
        {"remove(Z)", "ABC", [&](Array& a) { EXPECT_FALSE(a.remove(this->item('Z'))); }, "ABC"},
        {"remove(null)", "A-B-", [&](Array& a) { EXPECT_TRUE(a.remove(nullptr)); }, "AB-"},
        {"removeAll(enum)", "ABCA",
         [&](Array& a) {
             // Each enumerated element removes one occurrence, the first. A takes the leading A of
             // "ABCA", Z is absent and skipped, C goes, and "BA" remains. The temporary array
             // lives until the full expression ends, so it outlasts the call.
             a.removeAll(*ArrayKind<Array>::enumOf(*this->template make<Array>("AZC")));
         },
         "BA"},
        {"removeAll(own enum)", "ABCA",
         [&](Array& a) { a.removeAll(*ArrayKind<Array>::enumOf(a)); }, ""},
        {"set(1, x)", "ABC", [&](Array& a) { a.set(1, this->item('x')); }, "AxC"},
        {"set(1, null)", "ABC", [&](Array& a) { a.set(1, nullptr); }, "A-C"},
        {"setCount(5)", "AB", [](Array& a) { a.setCount(5); }, "AB---"},
        {"setCount(1)", "AB", [](Array& a) { a.setCount(1); }, "A"},
        {"setCount(0)", "AB", [](Array& a) { a.setCount(0); }, ""},
    });
}

// B turns "ABCAB" into "ACAB", Z changes nothing, and A leaves "CAB". Passing the array to its own
// removeAll must empty it, although the list of elements to remove shrinks during the work.
TEST_F(CArrayTest, RemoveAllOfAnArrayRemovesFirstOccurrences)
{
    P<CArray> array = make<CArray>("ABCAB");
    array->removeAll(*make<CArray>("BZA"));
    EXPECT_EQ(namesOf(*array), "CAB");
    array->removeAll(*array);
    EXPECT_EQ(namesOf(*array), "");
}

// A start at or past the count is a valid question with the answer -1, as 4 and 100 show for four
// elements; a negative start raises instead, which the next test covers. Null is searched for like
// any other value.
TYPED_TEST(ArrayTest, IndexOfFindsTheFirstOccurrenceFromTheStart)
{
    P<TypeParam> array = this->template make<TypeParam>("AB-A");
    struct Case
    {
        int start;
        char element;
        int expected;
    };
    for (const Case& c : std::vector<Case>{{0, 'A', 0},
                                           {1, 'A', 3},
                                           {3, 'A', 3},
                                           {4, 'A', -1},
                                           {100, 'A', -1},
                                           {0, 'B', 1},
                                           {2, 'B', -1},
                                           {0, 'Z', -1},
                                           {0, '-', 2},
                                           {3, '-', -1}}) {
        SCOPED_TRACE(testing::Message() << "indexOf(" << c.start << ", " << c.element << ")");
        EXPECT_EQ(array->indexOf(c.start, this->item(c.element)), c.expected);
        // The overload without a start and contains both search from the beginning, so they can be
        // compared with rows whose start is 0 and no others.
        if (c.start == 0) {
            EXPECT_EQ(array->indexOf(this->item(c.element)), c.expected);
            EXPECT_EQ(array->contains(this->item(c.element)), c.expected >= 0);
        }
    }
}

// Calls with an index just outside the range must raise CInvalidArgError before they touch the
// contents. For three elements that means 3 where an existing element is named, but 4 where a
// place to insert is named. -1 appends in the insertion calls, so their negative rows use -2.
TYPED_TEST(ArrayTest, BadIndexesRaiseAndChangeNothing)
{
    using Array = TypeParam;
    P<Array> xy = this->template make<Array>("xy");
    P<CArray> xyArray = this->template make<CArray>("xy");
    struct Case
    {
        const char* what;
        std::function<void(Array&)> call;
    };
    // std::as_const selects the const overload of get. The non-const one of CArray has a test of
    // its own below.
    const std::vector<Case> cases{
        {"get(-1)", [](Array& a) { std::as_const(a).get(-1); }},
        {"get(3)", [](Array& a) { std::as_const(a).get(3); }},
        {"get(INT_MIN)", [](Array& a) { std::as_const(a).get(INT_MIN); }},
        {"set(3, x)", [&](Array& a) { a.set(3, this->item('x')); }},
        {"set(-1, x)", [&](Array& a) { a.set(-1, this->item('x')); }},
        {"removeAt(3)", [](Array& a) { a.removeAt(3); }},
        {"removeAt(-1)", [](Array& a) { a.removeAt(-1); }},
        {"insert(4, x)", [&](Array& a) { a.insert(4, this->item('x')); }},
        {"insert(-2, x)", [&](Array& a) { a.insert(-2, this->item('x')); }},
        {"insert(4, enum)", [&](Array& a) { a.insert(4, *ArrayKind<Array>::enumOf(*xy)); }},
        {"insert(-2, array)", [&](Array& a) { a.insert(-2, *xyArray); }},
        {"move(0, 3)", [](Array& a) { a.move(0, 3); }},
        {"move(0, -1)", [](Array& a) { a.move(0, -1); }},
        {"move(4, 0)", [](Array& a) { a.move(4, 0); }},
        {"move(-1, 0)", [](Array& a) { a.move(-1, 0); }},
        {"moveOrInsert(4, A)", [&](Array& a) { a.moveOrInsert(4, this->item('A')); }},
        {"moveOrInsert(-2, x)", [&](Array& a) { a.moveOrInsert(-2, this->item('x')); }},
        {"indexOf(-1, A)", [&](Array& a) { a.indexOf(-1, this->item('A')); }},
        {"setCount(-1)", [](Array& a) { a.setCount(-1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new array for each call keeps a wrongly applied edit from spoiling the rows after it.
        P<Array> array = this->template make<Array>("ABC");
        EXPECT_THROW(c.call(*array), CInvalidArgError);
        EXPECT_EQ(this->namesOf(*array), "ABC");
    }
}

// A stored null comes back as null while a bad index raises, so a caller can tell an empty place
// from a missing one.
TEST_F(CArrayTest, NonConstGetChecksItsIndexToo)
{
    P<CArray> array = CArray::create();
    array->add(nullptr);
    EXPECT_EQ(array->get(0), nullptr);
    EXPECT_THROW(array->get(1), CInvalidArgError);
    EXPECT_THROW(array->get(-1), CInvalidArgError);
}

// Both counts are valid non-negative numbers, so the refusal is std::bad_alloc and not the error
// for bad arguments. The array must still read "AB", which means that the refusal comes before its
// contents change.
TYPED_TEST(ArrayTest, SizesBeyondTheCapacityLimitAreRefused)
{
    P<TypeParam> array = this->template make<TypeParam>("AB");
    for (int count : {INT_MAX, 1 << 30}) {
        SCOPED_TRACE(count);
        EXPECT_THROW(array->setCount(count), std::bad_alloc);
        EXPECT_EQ(this->namesOf(*array), "AB");
    }
}

/// Reports a count it does not deliver.
class CBoastingEnum : public CObject, public IEnum
{
public:
    explicit CBoastingEnum(IBase* element) : m_element(element) {}
    bool hasMoreElements() override { return m_left > 0; }
    // Promises INT_MAX elements while m_left lets just two through, so code that reserves room by
    // this number would ask for far too much.
    int getCount() override { return INT_MAX; }
    // The two overloads share one countdown: this one takes the element through a P and then hands
    // it over as a PC.
    void nextElement(PC<IBase>& element) override
    {
        P<IBase> taken;
        nextElement(taken);
        element = taken;
    }
    void nextElement(P<IBase>& element) override
    {
        // Follows the enumerator contract of raising at the end. Without it a caller that went by
        // the count would keep receiving the element.
        if (m_left == 0)
            throw CEndOfEnumError(this);
        --m_left;
        element = m_element;
    }
    void reset() override { m_left = 2; }

private:
    P<IBase> m_element;
    int m_left = 2;
};

// The count may serve as a hint, but the elements must be taken until hasMoreElements says stop.
// Adding INT_MAX to the two present elements would also overflow an int, and the capacity check
// shows that no huge block was kept.
TYPED_TEST(ArrayTest, AnEnumerationsCountIsNotTrusted)
{
    P<TypeParam> array = this->template make<TypeParam>("AB");
    P<CBoastingEnum> elements = adopt(new CBoastingEnum(this->item('x')));
    array->insert(1, *elements);
    EXPECT_EQ(this->namesOf(*array), "AxxB");
    EXPECT_LT(array->getCapacity(), 100);
    // The insertion has used up both elements, so without the reset addAll would append nothing.
    elements->reset();
    array->addAll(*elements);
    EXPECT_EQ(this->namesOf(*array), "AxxBxx");
}

// Each step drops an element in a different way and looks at its count straight away, so a
// reference left behind in unused storage would show. After E has come and gone the array is "D";
// F is appended and moved to the front, which must neither lose nor add a reference.
TYPED_TEST(ArrayTest, RemovedElementsAreReleasedAtOnce)
{
    P<TypeParam> array = this->template make<TypeParam>("ABC");
    EXPECT_EQ(this->countOf('B'), 2);
    array->setCount(1);
    EXPECT_EQ(this->countOf('B'), 1);
    EXPECT_EQ(this->countOf('C'), 1);
    array->set(0, this->item('D'));
    EXPECT_EQ(this->countOf('A'), 1);
    EXPECT_EQ(this->countOf('D'), 2);
    array->insert(0, this->item('E'));
    array->removeAt(0);
    EXPECT_EQ(this->countOf('E'), 1);
    array->moveOrInsert(-1, this->item('F'));
    array->move(0, 1);
    EXPECT_EQ(this->namesOf(*array), "FD");
    EXPECT_EQ(this->countOf('F'), 2);
    array->clearAll();
    EXPECT_EQ(this->countOf('D'), 1);
    EXPECT_EQ(this->countOf('F'), 1);
}

// The enumerator reads the live array: D is appended after its creation and is still counted and
// delivered. It also holds a reference to the array, so the elements outlive the test's own
// pointer and go when the enumerator goes.
TYPED_TEST(ArrayTest, ForwardEnumeratorSeesLaterChangesAndKeepsElementsAlive)
{
    P<TypeParam> array = this->template make<TypeParam>("ABC");
    P<IConstEnum> elements = array->getConstEnum();
    array->add(this->item('D'));
    EXPECT_EQ(elements->getCount(), 4);
    EXPECT_EQ(this->drain(*elements), "ABCD");
    PC<IBase> element;
    EXPECT_THROW(elements->nextElement(element), CEndOfEnumError);
    // A forward enumeration resumes when elements are appended.
    array->add(this->item('E'));
    EXPECT_EQ(this->drain(*elements), "E");
    elements->reset();
    elements->nextElement(element);
    EXPECT_EQ(element.get(), this->item('A'));

    array = nullptr;
    // One reference belongs to the fixture and the other to the array, which the enumerator alone
    // keeps alive now.
    EXPECT_EQ(this->countOf('B'), 2);
    EXPECT_EQ(this->drain(*elements), "BCDE");
    elements = nullptr;
    EXPECT_EQ(this->countOf('B'), 1);
}

// Two reverse enumerators over one array keep separate positions: the first is read to its end
// before the second still delivers "CBA".
TEST_F(CArrayTest, ReverseEnumeratorsWalkBackwards)
{
    P<CArray> array = make<CArray>("ABC");
    P<IEnum> reverse = array->getReverseEnum();
    P<IConstEnum> reverseConst = array->getReverseConstEnum();
    EXPECT_EQ(reverse->getCount(), 3);
    P<IBase> first;
    reverse->nextElement(first);
    EXPECT_EQ(first.get(), item('C'));
    EXPECT_EQ(drain(*reverse), "BA");
    EXPECT_THROW(reverse->nextElement(first), CEndOfEnumError);
    EXPECT_EQ(drain(*reverseConst), "CBA");

    // reset starts from the last element of the current contents.
    array->add(item('D'));
    reverse->reset();
    EXPECT_EQ(reverse->getCount(), 4);
    EXPECT_EQ(drain(*reverse), "DCBA");

    // Shrinking the array under a reverse enumerator ends it safely.
    reverse->reset();
    // After the reset the enumerator stands at D, index 3. With one element left that position no
    // longer exists, and it must report its end instead of reading there, even though A remains.
    array->setCount(1);
    EXPECT_FALSE(reverse->hasMoreElements());
    EXPECT_THROW(reverse->nextElement(first), CEndOfEnumError);
}

// The error carries the object that raised it. The enumerator is converted to IBase* so that
// pointers of the same type are compared.
TEST_F(CArrayTest, EnumEndErrorNamesTheEnumerator)
{
    P<CArray> array = CArray::create();
    P<IEnum> elements = array->getEnum();
    try {
        P<IBase> element;
        elements->nextElement(element);
        FAIL() << "no CEndOfEnumError";
    } catch (const CEndOfEnumError& error) {
        EXPECT_EQ(error.getObject(), static_cast<IBase*>(elements.get()));
    }
}

// Calls that fail on empty arrays show which class name the description carries. Both the argument
// error and the end-of-enumeration error have to be caught as CObjectError here.
TEST_F(CArrayTest, ErrorsNameTheArrayOrEnumeratorClass)
{
    P<CArray> array = CArray::create();
    P<CConstArray> constArray = CConstArray::create();
    PC<IBase> element;
    const std::vector<std::pair<const char*, std::function<void()>>> cases{
        {"tovu::CArray", [&] { array->removeAt(0); }},
        {"tovu::CConstArray", [&] { constArray->removeAt(0); }},
        {"tovu::CArray::CEnum", [&] { array->getEnum()->nextElement(element); }},
        {"tovu::CArray::CConstEnum", [&] { array->getReverseConstEnum()->nextElement(element); }},
        {"tovu::CConstArray::CConstEnum",
         [&] { constArray->getConstEnum()->nextElement(element); }},
    };
    for (const auto& [className, call] : cases) {
        SCOPED_TRACE(className);
        try {
            call();
            // ADD_FAILURE records the missing error and goes on, so the remaining classes are
            // still checked.
            ADD_FAILURE() << "no error";
        } catch (const CObjectError& error) {
            std::string description = test::bytesOf(toUTF8String(error.getDescription()).get());
            // The words around the name mark its end. Searching for "tovu::CArray" alone would
            // also match "tovu::CArray::CEnum".
            EXPECT_NE(description.find(std::string("class ") + className + " object"),
                      std::string::npos)
                << description;
        }
    }
}

// The pointer must be set before the calls below use it, hence the ASSERT. A null element counts
// as an element, so the array stops being empty.
TEST_F(CArrayTest, CreateArrayFillsAnInterfacePointer)
{
    P<IArray> array;
    createArray(array);
    ASSERT_TRUE(array);
    EXPECT_TRUE(array->isEmpty());
    array->add(nullptr);
    EXPECT_FALSE(array->isEmpty());
    EXPECT_EQ(array->getCount(), 1);
}

// Null ranks below every letter: it comes first in ascending order and last in descending order.
// Duplicates stay next to each other and none is dropped.
TYPED_TEST(ArrayTest, SortOrdersNaturallyWithNulls)
{
    using Array = TypeParam;
    this->runEdits({
        {"sort(true)", "B-A", [](Array& a) { a.sort(true); }, "-AB"},
        {"sort(false)", "B-A", [](Array& a) { a.sort(false); }, "BA-"},
        {"sort(true) with duplicates", "CA-BA-", [](Array& a) { a.sort(true); }, "--AABC"},
        {"sort(false) with duplicates", "CA-BA-", [](Array& a) { a.sort(false); }, "CBAA--"},
        {"sort(true) of nothing", "", [](Array& a) { a.sort(true); }, ""},
        {"sort(true) of one", "A", [](Array& a) { a.sort(true); }, "A"},
    });
}

// Compares sort with std::sort on random letters for lengths from 0 to 100. With six letters,
// duplicates are certain from length 7 on. Equal letters are the same object, so the order among
// them cannot be seen and is not tested.
TYPED_TEST(ArrayTest, SortByFunctionOrdersEverySize)
{
    // A fixed seed yields the same letters in each run, so a failure can be repeated.
    std::mt19937 random(7);
    const std::string letters = "ABCDEF";
    for (int size : {0, 1, 2, 3, 7, 16, 33, 100}) {
        SCOPED_TRACE(size);
        std::string names;
        for (int i = 0; i < size; ++i)
            names += letters[random() % letters.size()];
        P<TypeParam> array = this->template make<TypeParam>(names);
        int direction = -1;
        // The user data must reach the comparison unchanged. It points to -1, which flips the sign
        // of the natural comparison and gives descending order, the same as std::greater for the
        // expected string.
        array->sort(
            [](const IBase* a, const IBase* b, void* userData) {
                return *static_cast<int*>(userData) * CArray::compareNatural(a, b);
            },
            &direction);
        std::sort(names.begin(), names.end(), std::greater<char>());
        EXPECT_EQ(this->namesOf(*array), names);
    }
}

// The sort may stop halfway, so the order afterwards is open. What must hold is that the four
// elements are still there, none lost and none stored twice.
TYPED_TEST(ArrayTest, SortingAnElementThatIsNotComparableRaisesAndKeepsEveryElement)
{
    P<TypeParam> array = this->template make<TypeParam>("CBA");
    P<CPlain> plain = adopt(new CPlain());
    array->insert(1, plain.get());
    EXPECT_THROW(array->sort(true), CCastError);
    // Has to stop the test on failure, because the loop below reads indexes 0 to 3.
    ASSERT_EQ(array->getCount(), 4);
    EXPECT_GE(array->indexOf(plain.get()), 0);
    std::string names;
    for (int i = 0; i < 4; ++i) {
        // The cast gives null for the CPlain, which leaves just the letters to be collected.
        if (const auto* element = dynamic_cast<const CItem*>(array->get(i)))
            names += element->getName();
    }
    // Sorting the collected letters removes the order from the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, "ABC");
}

} // namespace
} // namespace tovu
