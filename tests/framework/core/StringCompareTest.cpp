/*
 * Checks how strings compare: by code point, without case, by prefix and suffix, by collation, and
 * against other objects. The parameterized tests run for each receiver kind in kAllReceivers, and
 * forEachForm repeats a check with the argument in different forms. Rows whose receiver the
 * current kind cannot hold are skipped. Expected results do not vary with the kind, so the order
 * must not depend on how a string is stored.
 */
#include "framework/core/CObject.h"
#include "framework/core/CUTF8String.h"
#include "framework/core/String.h"
#include "framework/core/TNullString.h"
#include "framework/core/UnicodeTables.h"
#include "tests/framework/core/StringOperationTestSupport.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace tovu {
namespace {

using namespace test;
using Position = IString::Position;

class StringCompareTest : public ReceiverTest
{};

// One call and its result. A count of -1 sets no limit, and `expected` is exactly -1, 0 or 1, not
// just a sign.
struct CompareCase
{
    std::u32string receiver;
    std::u32string text;
    int start;
    int count;
    int expected;
};

// The count limits both sides. From index 2 over 2, "abcdef" gives "cd" and "cdX" is cut to "cd"
// as well, so they are equal. Over 3, "e" meets "X" and is greater.
TEST_P(StringCompareTest, ComparesByCodePointFromAnIndexOverACount)
{
    // U+FFFD must sort before U+1F600, although comparing UTF-16 units would put the surrogate
    // 0xD83D before 0xFFFD.
    const CompareCase cases[] = {
        {U"abc", U"abd", 0, -1, -1},
        {U"abc", U"ab", 0, -1, 1},
        {U"ab", U"abc", 0, -1, -1},
        {U"abc", U"abc", 0, -1, 0},
        {U"", U"", 0, -1, 0},
        {U"", U"a", 0, -1, -1},
        {U"abc", U"", 0, -1, 1},
        // Code-point order, not the order of any encoding's units, and no locale.
        {U"B", U"a", 0, -1, -1},
        {U"Z", U"\u00C0", 0, -1, -1},
        {U"\uFFFD", U"\U0001F600", 0, -1, -1},
        {U"\U0001F600", U"\uE000", 0, -1, 1},
        {U"\u00E9t\u00E9", U"\u00E9t\u00E9", 0, -1, 0},
        // From an index and over a count.
        {U"abcdef", U"cd", 2, 2, 0},
        {U"abcdef", U"cdX", 2, 2, 0},
        {U"abcdef", U"cdX", 2, 3, 1},
        {U"abcdef", U"cdf", 2, 3, -1},
        {U"abc", U"bc", 1, -1, 0},
        {U"abc", U"abc", 0, 0, 0},
        {U"\u00E9\u20ACx", U"x", 2, -1, 0},
        // Index -1 is the end; other indexes are clamped to the string.
        {U"abc", U"", -1, -1, 0},
        {U"abc", U"a", -1, -1, -1},
        {U"abc", U"a", 7, -1, -1},
        {U"abc", U"abc", -5, -1, 0},
    };
    for (const CompareCase& c : cases) {
        if (!holds(c.receiver))
            continue;
        SCOPED_TRACE(show(c.receiver) + " vs " + show(c.text) + " from " + std::to_string(c.start));
        const P<IString> s = make(c.receiver);
        forEachForm(c.text, [&](auto text) {
            EXPECT_EQ(c.expected, s->compare(text, c.start, c.count));
            // A position obtained from the string must give the same answer as the index. For
            // indexes below -1 only the index form is checked.
            if (c.start >= -1) {
                EXPECT_EQ(c.expected, s->compare(text, s->getPosition(c.start), c.count));
            }
            // Equality must agree with a zero result from compare() in each row.
            EXPECT_EQ(c.expected == 0, s->equals(text, c.start, c.count));
        });
    }
}

TEST_P(StringCompareTest, NoCaseFoldsEachCodePointOneToOne)
{
    // Folding "Z" gives "z" (0x7A), which lies after "[" (0x5B), hence 1; unfolded, "Z" (0x5A)
    // would give -1. "SS" is not equal to U+00DF: its first "s" (0x73) is already smaller than
    // 0xDF, hence -1.
    const CompareCase cases[] = {
        {U"ABC", U"abc", 0, -1, 0},
        {U"abc", U"ABD", 0, -1, -1},
        {U"\u00C4", U"\u00E4", 0, -1, 0},
        {U"\u212A", U"k", 0, -1, 0},
        {U"\u0130", U"i", 0, -1, 0},
        {U"\u03A9\u0394", U"\u03C9\u03B4", 0, -1, 0},
        {U"\U00010400", U"\U00010428", 0, -1, 0},
        // One code point never folds to two.
        {U"SS", U"\u00DF", 0, -1, -1},
        // Folding happens before ordering: "[" sits between "Z" and "a".
        {U"Z", U"[", 0, -1, 1},
        {U"xYZ", U"yz", 1, -1, 0},
    };
    for (const CompareCase& c : cases) {
        if (!holds(c.receiver))
            continue;
        SCOPED_TRACE(show(c.receiver) + " vs " + show(c.text));
        const P<IString> s = make(c.receiver);
        forEachForm(c.text, [&](auto text) {
            EXPECT_EQ(c.expected, s->compareNoCase(text, c.start, c.count));
            EXPECT_EQ(c.expected == 0, s->equalsNoCase(text, c.start, c.count));
        });
    }
}

TEST_P(StringCompareTest, EqualsNeedsTheWholeRestUnlessCounted)
{
    // From 0 the rest is "abcabc", too long to equal "abc" unless the count stops at 3. From 3 the
    // rest is exactly "abc", from 4 it is "bc", and -1 leaves nothing.
    const P<IString> s = make(U"abcabc");
    forEachForm(U"abc", [&](auto text) {
        EXPECT_FALSE(s->equals(text, 0));
        EXPECT_TRUE(s->equals(text, 3));
        EXPECT_TRUE(s->equals(text, 0, 3));
        EXPECT_FALSE(s->equals(text, 4));
        EXPECT_FALSE(s->equals(text, -1));
    });
    // The receiver is only a prefix of this text, which is not enough for equality.
    forEachForm(U"abcabcd", [&](auto text) { EXPECT_FALSE(s->equals(text, 0)); });
}

TEST_P(StringCompareTest, StartsWithAtAPosition)
{
    // Latin-1 receivers end in two characters of their own instead.
    const std::u32string tail = holds(U"\u20AC\U0001F600") ? U"\u20AC\U0001F600" : U"\u00FF\u00E0";
    // Eight code points: the word takes indexes 0 to 4, the space 5 and the tail 6 and 7. The rows
    // below depend on this layout.
    const P<IString> s = make(U"\u00E9l\u00E8ve " + tail);
    struct Case
    {
        std::u32string text;
        int start;
        bool expected;
        bool expectedNoCase;
    };
    // The empty text matches at each index tried, the end included. The tail followed by "!" is
    // one code point longer than the rest, so it must fail without reading past the end.
    const Case cases[] = {
        {U"\u00E9l", 0, true, true},    {U"\u00C9L", 0, false, true},    {U"", 0, true, true},
        {U"", 7, true, true},           {U"", -1, true, true},           {tail, 6, true, true},
        {tail + U"!", 6, false, false}, {tail.substr(1), 7, true, true}, {U"l", 0, false, false},
        {U"l\u00C8", 1, false, true},   {U"x", -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.text) + " at " + std::to_string(c.start));
        forEachForm(c.text, [&](auto text) {
            EXPECT_EQ(c.expected, s->startsWith(text, c.start));
            EXPECT_EQ(c.expected, s->startsWith(text, s->getPosition(c.start)));
            EXPECT_EQ(c.expectedNoCase, s->startsWithNoCase(text, c.start));
        });
    }
}

TEST_P(StringCompareTest, EndsWith)
{
    struct Case
    {
        std::u32string receiver;
        std::u32string text;
        bool expected;
        bool expectedNoCase;
    };
    // A text longer than the receiver must fail, even when the receiver is its suffix. The empty
    // text is a suffix of the empty receiver too.
    const Case cases[] = {
        {U"file.txt", U".txt", true, true},
        {U"file.txt", U".TXT", false, true},
        {U"file.txt", U"file.txt", true, true},
        {U"file.txt", U"a file.txt", false, false},
        {U"file.txt", U"", true, true},
        {U"", U"", true, true},
        {U"", U"t", false, false},
        {U"caf\u00E9", U"\u00C9", false, true},
        {U"x\U0001F600", U"\U0001F600", true, true},
        {U"\u20AC\u20AC", U"\u20AC", true, true},
    };
    for (const Case& c : cases) {
        if (!holds(c.receiver))
            continue;
        SCOPED_TRACE(show(c.receiver) + " ends with " + show(c.text));
        const P<IString> s = make(c.receiver);
        forEachForm(c.text, [&](auto text) {
            EXPECT_EQ(c.expected, s->endsWith(text));
            EXPECT_EQ(c.expectedNoCase, s->endsWithNoCase(text));
        });
    }
}

// Reduces a value to -1, 0 or 1: 5 gives 1 - 0, and -5 gives 0 - 1.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

// The C library defines only the sign of its result (its magnitude may even depend on where
// the texts lie in memory).
TEST_P(StringCompareTest, CollationFollowsTheCLibraryOnWideText)
{
    const std::u32string texts[] = {U"apple", U"Apple", U"\u00E4pfel", U"zebra", U"", U"\u20AC"};
    for (const std::u32string& left : texts) {
        if (!holds(left))
            continue;
        const P<IString> s = make(left);
        for (const std::u32string& right : texts) {
            SCOPED_TRACE(show(left) + " vs " + show(right));
            // Copies each code point into one wchar_t. This works even where wchar_t has 16 bits,
            // because the highest code point in the table is U+20AC.
            const std::wstring a(left.begin(), left.end());
            const std::wstring b(right.begin(), right.end());
            // Uses the locale in force for the process, so the test fixes no order of its own for
            // accented letters.
            const int expected = std::wcscoll(a.c_str(), b.c_str());
            forEachForm(right,
                        [&](auto text) { EXPECT_EQ(sign(expected), sign(s->collate(text))); });
            // The expected result without case comes from lowering each code point separately and
            // collating what results.
            std::wstring lowerA;
            std::wstring lowerB;
            for (char32_t c : left)
                lowerA += wchar_t(toLowerCaseChar(c));
            for (char32_t c : right)
                lowerB += wchar_t(toLowerCaseChar(c));
            const int expectedNoCase = std::wcscoll(lowerA.c_str(), lowerB.c_str());
            forEachForm(right, [&](auto text) {
                EXPECT_EQ(sign(expectedNoCase), sign(s->collateNoCase(text)));
            });
        }
    }
}

TEST_P(StringCompareTest, CollationReadsANullArgumentAsTheEmptyText)
{
    const P<IString> s = make(U"a");
    // Typed as a string pointer, so that the null selects the overload taking a string object.
    const IString* none = nullptr;
    EXPECT_GT(s->collate(none), 0);
    EXPECT_GT(s->collateNoCase(none), 0);
    const P<IString> empty = make(U"");
    EXPECT_EQ(0, empty->collate(none));
}

TEST_P(StringCompareTest, PositionsOutsideTheStringAreClamped)
{
    const P<IString> s = make(U"abc");
    // A byte offset that does not belong to the string is recomputed from the index.
    EXPECT_EQ(0, s->compare("bc", Position{1, 999}));
    EXPECT_EQ(0, s->compare("bc", Position{1, -7}));
    // Index 99 is clamped to the end, where only the empty text matches. Index -5 is clamped to
    // the start; unlike -1, it does not mean the end.
    EXPECT_TRUE(s->startsWith("", Position{99, 99}));
    EXPECT_FALSE(s->startsWith("c", Position{99, 99}));
    EXPECT_TRUE(s->startsWith("abc", Position{-5, -5}));
}

TEST_P(StringCompareTest, CompareToOrdersStringsAndPlacesOtherObjectsApart)
{
    const P<IString> s = make(U"b");
    // The arguments are stored as UTF-16 and UTF-32, so the comparison has to work across storage
    // kinds.
    const P<IString> a = makeString(Receiver::UTF16, U"a");
    const P<IString> b = makeString(Receiver::UTF32, U"b");
    EXPECT_EQ(1, s->compareTo(a.get()));
    EXPECT_EQ(0, s->compareTo(b.get()));
    EXPECT_EQ(-1, a->compareTo(s.get()));

    class Other : public CObject
    {};
    const P<Other> other = adopt(new Other());
    // Which side a foreign object falls on is left open, but it must not compare as equal to a
    // string.
    const int order = s->compareTo(other.get());
    EXPECT_TRUE(order == 1 || order == -1);
}

// GoogleTest runs the parameterized tests above only through this instantiation.
INSTANTIATE_TEST_SUITE_P(Receivers, StringCompareTest, testing::ValuesIn(kAllReceivers),
                         receiverTestName);

TEST(StringCompareNullTest, NullAndEmptyStringsCompareEqual)
{
    const IString* null = NullUTF8String::instance();
    const IString* empty = CUTF8String::emptyInstance();
    // The null string takes each role in turn, as receiver and as argument, and reads as empty
    // text in both.
    EXPECT_EQ(0, null->compare(empty, 0));
    EXPECT_TRUE(empty->equals(null, 0));
    EXPECT_TRUE(NullLatin1String::instance()->equals(u"", 0));
}

} // namespace
} // namespace tovu
