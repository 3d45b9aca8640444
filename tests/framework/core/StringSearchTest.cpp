/*
 * Checks the find, findLast and count families of IString, with their list, set and
 * case-insensitive variants. The parameterised tests build a receiver in each encoding that can
 * hold the text and pass the search argument in its various forms, so that differing encodings
 * meet in one search. Tables give hand-worked results, and a random test compares exact and folded
 * searches with std::u32string. Results are character indices, which expectAt turns into positions
 * of the receiver, with -1 for the invalid position. The last test feeds malformed UTF-8 and
 * UTF-16.
 */
#include "framework/core/CUTF16String.h"
#include "framework/core/CUTF8String.h"
#include "framework/core/UnicodeTables.h"
#include "tests/framework/core/StringOperationTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tovu {
namespace {

using namespace test;
using Position = IString::Position;

class StringSearchTest : public ReceiverTest
{
protected:
    /// `found` is the position of character `index` (-1: the invalid position).
    void expectAt(const IString* s, int index, Position found) const
    {
        if (index < 0) {
            EXPECT_EQ(Position::invalid(), found);
        } else {
            EXPECT_EQ(s->getPosition(index), found);
        }
    }
};

// Lowers one character to one character, so the length stays the same and an index in the folded
// text is also valid in the original.
std::u32string folded(std::u32string text)
{
    for (char32_t& c : text)
        c = toLowerCaseChar(c);
    return text;
}

// The start and both results are character indices. A result of -1 means that nothing is found.
struct FindCase
{
    std::u32string receiver;
    std::u32string text;
    int start;
    int expected;
    int expectedNoCase;
};

TEST_P(StringSearchTest, FindsATextOrACharacterFromAStart)
{
    // A negative start acts as the end of the receiver: "c" is not found in "abc" from -1, while
    // the empty text is found at 3. A match must fit in what is left, so "aa" in "aaaa" is found
    // from 1 but not from 3.
    const FindCase cases[] = {
        {U"abcabc", U"bc", 0, 1, 1},
        {U"abcabc", U"bc", 2, 4, 4},
        {U"abcabc", U"BC", 0, -1, 1},
        {U"aaaa", U"aa", 0, 0, 0},
        {U"aaaa", U"aa", 1, 1, 1},
        {U"aaaa", U"aa", 3, -1, -1},
        {U"abc", U"abcd", 0, -1, -1},
        {U"abc", U"c", -1, -1, -1},
        {U"abc", U"a", 9, -1, -1},
        {U"ab\u00E9\u20AC\U0001F600x", U"\U0001F600x", 0, 4, 4},
        {U"ab\u00E9\u20AC\U0001F600x", U"\u20AC", 1, 3, 3},
        {U"\u00C9T\u00C9 \u00E9t\u00E9", U"\u00E9t\u00E9", 0, 4, 0},
        {U"\u03A9mega \u03C9", U"\u03C9", 0, 6, 0},
        // The empty text is found where the search starts; the end is a valid start.
        {U"abc", U"", 0, 0, 0},
        {U"abc", U"", 2, 2, 2},
        {U"abc", U"", 3, 3, 3},
        {U"abc", U"", -1, 3, 3},
        {U"", U"", 0, 0, 0},
        {U"", U"a", 0, -1, -1},
    };
    for (const FindCase& c : cases) {
        // Only the receiver has to fit the encoding under test; the text is passed in forms of its
        // own.
        if (!holds(c.receiver))
            continue;
        SCOPED_TRACE(show(c.text) + " in " + show(c.receiver) + " from " + std::to_string(c.start));
        const P<IString> s = make(c.receiver);
        forEachForm(c.text, [&](auto text) {
            expectAt(s.get(), c.expected, s->find(text, c.start));
            // The Position overload must agree with the index overload, also for the starts -1 and
            // 9, which lie outside the receiver.
            expectAt(s.get(), c.expected, s->find(text, s->getPosition(c.start)));
            expectAt(s.get(), c.expectedNoCase, s->findNoCase(text, c.start));
        });
        // The single-character overloads can take part only when the text is exactly one character
        // long.
        if (c.text.size() == 1) {
            expectAt(s.get(), c.expected, s->find(CodePoint(c.text[0]), c.start));
            expectAt(s.get(), c.expectedNoCase,
                     s->findNoCase(CodePoint(c.text[0]), s->getPosition(c.start)));
        }
    }
}

/// Random texts over characters of every width against a plain model of the operations.
TEST_P(StringSearchTest, AgreesWithAModelOnRandomTexts)
{
    // The small alphabet makes matches frequent, and its upper and lower case pairs make folded
    // results differ from exact ones. Receivers that cannot hold U+20AC and U+1F600 get the
    // Latin-1 part.
    const std::u32string alphabet =
        holds(U"\u20AC\U0001F600") ? U"aAb\u00E9\u00C9\u20AC\U0001F600" : U"aAb\u00E9\u00C9";
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937 random(20240611);
    auto randomText = [&](int maxLength) {
        std::u32string text;
        // The length runs from 0 to maxLength inclusive, so empty texts occur as well.
        const int length = int(random() % unsigned(maxLength + 1));
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        const std::u32string receiver = randomText(40);
        const std::u32string text = randomText(3);
        // Gives -1 up to the receiver's length, both included. The cast comes before the
        // subtraction, because an unsigned 0 - 1 would wrap.
        const int start = int(random() % (receiver.size() + 2)) - 1;
        SCOPED_TRACE(show(text) + " in " + show(receiver) + " from " + std::to_string(start));
        const P<IString> s = make(receiver);
        // The text stays UTF-16 whatever the receiver is, so most receivers are searched across
        // encodings.
        const P<IString> t = makeString(Receiver::UTF16, text);
        const int length = int(receiver.size());
        // The model treats a negative start as the end, where only the empty text can still be
        // found.
        const size_t from = start < 0 ? receiver.size() : size_t(start);
        for (bool fold : {false, true}) {
            SCOPED_TRACE(fold ? "folded" : "exact");
            const std::u32string r = fold ? folded(receiver) : receiver;
            const std::u32string x = fold ? folded(text) : text;
            const size_t first = r.find(x, from);
            const Position found = fold ? s->findNoCase(t.get(), start) : s->find(t.get(), start);
            expectAt(s.get(), first == std::u32string::npos ? -1 : int(first), found);

            const int limit = start < 0 ? length : start;
            // The limit bounds where a match may begin, not where it ends. With 5 characters, a
            // text of 3 and start 4, the latest possible beginning is min(4, 2) = 2. The result is
            // negative when the text is longer than the receiver, and the cast to size_t would
            // then turn it into a huge index.
            const int lastStart = std::min(limit, length - int(x.size()));
            const size_t last =
                lastStart < 0 ? std::u32string::npos : r.rfind(x, size_t(lastStart));
            const Position foundLast =
                fold ? s->findLastNoCase(t.get(), start) : s->findLast(t.get(), start);
            // An empty text searched backwards without a limit is found at the end, spelled out
            // here as the character count and the byte count.
            if (x.empty() && start < 0) {
                EXPECT_EQ(Position({length, s->getByteLength()}), foundLast);
            } else {
                expectAt(s.get(), last == std::u32string::npos ? -1 : int(last), foundLast);
            }

            // Matches do not overlap, as the search goes on behind each one: "aa" occurs once in
            // "aaa". The empty text counts 0; without that test the loop would stay in one place
            // for ever.
            int expectedCount = 0;
            for (size_t at = r.find(x); !x.empty() && at != std::u32string::npos;
                 at = r.find(x, at + x.size()))
                ++expectedCount;
            EXPECT_EQ(expectedCount, fold ? s->countNoCase(t.get()) : s->count(t.get()));
        }
    }
}

TEST_P(StringSearchTest, FindAnyTakesTheEarliestMatchAndTheEarlierEntryOnATie)
{
    // which is the index in the list of the entry that matched, or -1 when none did.
    struct Case
    {
        std::u32string receiver;
        std::vector<std::u32string> list;
        int start;
        int expected;
        int which;
        int expectedLast; // over the whole string
        int whichLast;
    };
    // In "abc" both "bc" and "b" match at 1, so the first entry wins. With "c" and "b" the earlier
    // match at 1 wins over list order, giving entry 1; searching backwards, "c" at 2 comes first,
    // giving entry 0.
    const Case cases[] = {
        {U"abc", {U"bc", U"b"}, 0, 1, 0, 1, 0},    {U"abc", {U"c", U"b"}, 0, 1, 1, 2, 0},
        {U"abab", {U"a", U"ab"}, 0, 0, 0, 2, 0},   {U"abab", {U"a", U"ab"}, -1, -1, -1, 2, 0},
        {U"abab", {U"a", U"ab"}, 1, 2, 0, 2, 0},   {U"abc", {}, 0, -1, -1, -1, -1},
        {U"abc", {U"x", U"y"}, 0, -1, -1, -1, -1}, {U"x\u00E9y\u00C9", {U"\u00C9"}, 0, 3, 0, 3, 0},
    };
    for (const Case& c : cases) {
        if (!holds(c.receiver))
            continue;
        SCOPED_TRACE(show(c.receiver) + " from " + std::to_string(c.start));
        const P<IString> s = make(c.receiver);
        forEachListForm(c.list, [&](const auto& list) {
            // No case expects 99, so a call that leaves which unwritten is noticed, also when
            // nothing is found and -1 is due.
            int which = 99;
            expectAt(s.get(), c.expected, s->findAny(list, c.start, &which));
            EXPECT_EQ(c.which, which);
            which = 99;
            expectAt(s.get(), c.expectedLast, s->findLastAny(list, -1, &which));
            EXPECT_EQ(c.whichLast, which);
        });
    }
    // These characters are all Latin-1, so no holds check is needed. Folded, U+00C9 matches at 1
    // and at 3, both as entry 1; with the limit 2 the y at 2 is the last match, as entry 0.
    const P<IString> s = make(U"x\u00E9y\u00C9");
    forEachListForm({U"Y", U"\u00C9"}, [&](const auto& list) {
        int which = 99;
        expectAt(s.get(), 1, s->findAnyNoCase(list, 0, &which));
        EXPECT_EQ(1, which);
        expectAt(s.get(), 3, s->findLastAnyNoCase(list, -1, &which));
        EXPECT_EQ(1, which);
        expectAt(s.get(), 2, s->findLastAnyNoCase(list, 2, &which));
        EXPECT_EQ(0, which);
    });
}

TEST_P(StringSearchTest, FindsMembersOfASetForwardAndBackward)
{
    // which counts set members in characters, not units. In the set of U+1F600 and U+20AC the
    // second has index 1, although in the wide form it is the third unit.
    struct Case
    {
        std::u32string receiver;
        std::u32string set;
        int start;
        int expected;
        int which;
        int expectedLast; // over the whole string
        int whichLast;
    };
    const Case cases[] = {
        {U"path/to\\file", U"/\\", 0, 4, 0, 7, 1},
        {U"path/to\\file", U"/\\", 5, 7, 1, 7, 1},
        {U"path/to\\file", U"/\\", -1, -1, -1, 7, 1},
        {U"path/to\\file", U":", 0, -1, -1, -1, -1},
        {U"path/to\\file", U"", 0, -1, -1, -1, -1},
        // A member listed twice reports its first index.
        {U"a-b", U"--", 0, 1, 0, 1, 0},
        {U"x\u00E9\u20AC\U0001F600y", U"\U0001F600\u20AC", 0, 2, 1, 3, 0},
    };
    for (const Case& c : cases) {
        if (!holds(c.receiver))
            continue;
        SCOPED_TRACE(show(c.receiver) + " set " + show(c.set) + " from " + std::to_string(c.start));
        const P<IString> s = make(c.receiver);
        forEachSetForm(c.set, [&](const auto& set) {
            int which = 99;
            expectAt(s.get(), c.expected, s->findFirstOf(set, c.start, &which));
            EXPECT_EQ(c.which, which);
            which = 99;
            expectAt(s.get(), c.expectedLast, s->findLastOf(set, -1, &which));
            EXPECT_EQ(c.whichLast, which);
        });
    }
    // The slash is at 4 and the backslash at 7. The limit itself is searched: 7 finds the
    // backslash, 6 falls back to the slash, and 3 finds nothing.
    const P<IString> path = make(U"path/to\\file");
    forEachSetForm(U"/\\", [&](const auto& set) {
        int which = 99;
        expectAt(path.get(), 4, path->findLastOf(set, 6, &which));
        EXPECT_EQ(0, which);
        expectAt(path.get(), 7, path->findLastOf(set, path->getPosition(7), &which));
        EXPECT_EQ(1, which);
        expectAt(path.get(), -1, path->findLastOf(set, 3, &which));
        EXPECT_EQ(-1, which);
    });
    const P<IString> s = make(U"aXbxc");
    forEachSetForm(U"x", [&](const auto& set) {
        int which = 99;
        expectAt(s.get(), 1, s->findFirstOfNoCase(set, 0, &which));
        EXPECT_EQ(0, which);
        // The which argument is optional, and a null pointer is passed to leave it out.
        expectAt(s.get(), 3, s->findLastOfNoCase(set, -1, nullptr));
        expectAt(s.get(), 1, s->findLastOfNoCase(set, 2, nullptr));
    });
}

TEST_P(StringSearchTest, FindLastOfACharacterLooksAtAndBeforeTheLimit)
{
    // The b is at 1 and 3. A limit of -1, the invalid position or one past the end, such as 40,
    // searches the whole string.
    const P<IString> s = make(U"abab");
    expectAt(s.get(), 1, s->findLast(CodePoint('b'), 2));
    expectAt(s.get(), 3, s->findLast(CodePoint('b'), 3));
    expectAt(s.get(), 3, s->findLast(CodePoint('b'), -1));
    expectAt(s.get(), 3, s->findLast(CodePoint('b'), Position::invalid()));
    expectAt(s.get(), 3, s->findLast(CodePoint('b'), 40));
    expectAt(s.get(), -1, s->findLast(CodePoint('b'), 0));
    expectAt(s.get(), 2, s->findLastNoCase(CodePoint('A'), s->getPosition(3)));
    expectAt(s.get(), -1, s->findLast(CodePoint('c'), -1));
}

TEST_P(StringSearchTest, CountsCharactersTextsListsAndSets)
{
    // Exact "aa" occurs only at 3. Folded, it occurs at 0 and at 3.
    const P<IString> s = make(U"aAbaab");
    forEachForm(U"aa", [&](auto text) { EXPECT_EQ(1, s->count(text)); });
    forEachForm(U"aa", [&](auto text) { EXPECT_EQ(2, s->countNoCase(text)); });
    forEachForm(U"", [&](auto text) {
        EXPECT_EQ(0, s->count(text));
        EXPECT_EQ(0, s->countNoCase(text));
    });
    EXPECT_EQ(3, s->count(CodePoint('a')));
    EXPECT_EQ(4, s->countNoCase(CodePoint('A')));
    EXPECT_EQ(0, s->count(CodePoint('z')));

    // At each place the first entry that matches is counted and stepped over. With "a" before "ab"
    // the two matches are the a at 0 and the a at 1; with "ab" first they are the a at 0 and "ab"
    // at 1. An empty entry adds nothing.
    const P<IString> aab = make(U"aab");
    forEachListForm({U"a", U"ab"}, [&](const auto& list) { EXPECT_EQ(2, aab->countAny(list)); });
    forEachListForm({U"ab", U"a"}, [&](const auto& list) { EXPECT_EQ(2, aab->countAny(list)); });
    forEachListForm({U"", U"b"}, [&](const auto& list) { EXPECT_EQ(1, aab->countAny(list)); });
    forEachListForm({U"A", U"B"}, [&](const auto& list) {
        EXPECT_EQ(0, aab->countAny(list));
        EXPECT_EQ(3, aab->countAnyNoCase(list));
    });
    forEachSetForm(U"ab", [&](const auto& set) { EXPECT_EQ(5, s->countOf(set)); });
    forEachSetForm(U"B", [&](const auto& set) {
        EXPECT_EQ(0, s->countOf(set));
        EXPECT_EQ(2, s->countOfNoCase(set));
    });
}

INSTANTIATE_TEST_SUITE_P(Receivers, StringSearchTest, testing::ValuesIn(kAllReceivers),
                         receiverTestName);

/// Bytes that do not form a character take part in nothing: texts match across them.
TEST(StringSearchMalformedTest, BytesThatFormNoCharacterAreSkipped)
{
    // The literal is split because a, b and c are hex digits and would join the escape before
    // them. FF cannot occur in UTF-8, while C3 and E2 82 begin sequences that are cut short, which
    // leaves the five characters abcab.
    const char utf8[] = "a\xFF"
                        "b\xC3"
                        "c\xE2\x82"
                        "ab";
    const P<IString> s = adopt<IString>(new CUTF8String(int(sizeof utf8 - 1), utf8));
    ASSERT_EQ(5, s->getLength());
    EXPECT_EQ(0, s->find("abc", 0).index);
    EXPECT_EQ(1, s->find("bc", 0).index);
    EXPECT_EQ(3, s->find("ab", 1).index);
    EXPECT_EQ(3, s->findLast("ab", -1).index);
    EXPECT_EQ(2, s->count("b"));
    EXPECT_EQ(2, s->count(u"ab"));
    // The narrow argument is Latin-1, so this looks for the character U+00FF, not for the raw byte
    // FF in the receiver.
    EXPECT_EQ(-1, s->find("\xFF", 0).index);

    // D800 and DBFF are high halves without a low one after them, and DC00 is a low half without a
    // high one before it, so abab remains. The length of 14 bytes covers seven units and leaves
    // out the closing zero.
    const char16_t utf16[] = {0xD800, u'a', 0xDC00, u'b', 0xDBFF, u'a', u'b', 0};
    const P<IString> w = adopt<IString>(new CUTF16String(14, utf16));
    ASSERT_EQ(4, w->getLength());
    EXPECT_EQ(0, w->find("ab", 0).index);
    EXPECT_EQ(2, w->find("ab", 1).index);
    EXPECT_EQ(2, w->count("ab"));
    EXPECT_EQ(2, w->findLast(u"ab", -1).index);

    // Two low surrogates in a row are no pair.
    const char16_t lows[] = {u'x', 0xDC00, 0xDC01, u'a', u'b', 0};
    const P<IString> l = adopt<IString>(new CUTF16String(10, lows));
    // Joining the two low halves into a character would make the length 4 and move "ab" to index
    // 2.
    ASSERT_EQ(3, l->getLength());
    EXPECT_EQ(1, l->find("ab", 0).index);
}

} // namespace
} // namespace tovu
