/*
 * Checks substring, nextToken with its variants, and the strip and trim families on receivers
 * built by make. Splitting tests pass a small callback to tokens, which calls it until no string
 * comes back and puts the pieces through expectSliceOf; the texts are then compared with the
 * expected lists. Substring and trimming tests call expectSliceOf directly. Results must be slices
 * inside the receiver's own bytes, except when stripping leaves nothing, which gives a separate
 * empty Latin-1 string. A Position carries progress between tokens and becomes invalid with the
 * last one.
 */
#include "framework/core/TNullString.h"
#include "tests/framework/core/StringOperationTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovu {
namespace {

using namespace test;
using Position = IString::Position;

class StringTokenTrimTest : public ReceiverTest
{
protected:
    /// A slice shares the receiver's bytes, keeps its encoding and is never terminated.
    void expectSliceOf(const IString* s, const P<IString>& result,
                       std::u32string_view expected) const
    {
        // ASSERT leaves only this helper, so the dereferences below are skipped on a null result
        // while the calling test carries on.
        ASSERT_TRUE(result);
        EXPECT_EQ(expected, charsOf(result.get()));
        EXPECT_EQ(int(expected.size()), result->getLength());
        EXPECT_EQ(s->getEncodingID(), result->getEncodingID());
        EXPECT_FALSE(result->isTerminated());
        // Both bounds together rule out a copy: non-empty bytes in another buffer cannot lie
        // inside the receiver's range. Equality is allowed because an empty slice may sit at the
        // very end.
        EXPECT_GE(result->getData(), s->getData());
        EXPECT_LE(result->getData() + result->getByteLength(), s->getData() + s->getByteLength());
    }

    /// Every token from the start (each a slice of `s`), then the call that yields no string.
    template <class Next>
    std::vector<std::u32string> tokens(const IString* s, Next next) const
    {
        std::vector<std::u32string> out;
        Position pos;
        // The cap of 100 calls turns a position that never advances into a failure instead of an
        // endless loop.
        for (int guard = 0; guard < 100; ++guard) {
            P<IString> token;
            next(token, pos);
            if (!token) {
                EXPECT_EQ(Position::invalid(), pos);
                return out;
            }
            out.push_back(charsOf(token.get()));
            // The expected text is the token's own, so this tests place, length, encoding and the
            // missing terminator; the caller compares the texts.
            expectSliceOf(s, token, out.back());
        }
        ADD_FAILURE() << "the tokens do not end";
        return out;
    }
};

TEST_P(StringTokenTrimTest, SubstringIsASliceBetweenTwoPositions)
{
    const P<IString> s = make(U"abc\u00E9f");
    P<IString> part;
    s->substring(part, 1, -1);
    expectSliceOf(s.get(), part, U"bc\u00E9f");
    s->substring(part, s->getPosition(2), s->getPosition(4));
    expectSliceOf(s.get(), part, U"c\u00E9");
    // Index 5 is the end of the five characters. Substring still gives a slice here, unlike strip
    // and trim when nothing is left.
    s->substring(part, s->getPosition(5), Position::invalid());
    expectSliceOf(s.get(), part, U"");
    s->substring(part, 0, 5);
    expectSliceOf(s.get(), part, U"abc\u00E9f");
    // Out of range: clamped to the string; a start after the end gives an empty slice.
    s->substring(part, -7, 99);
    expectSliceOf(s.get(), part, U"abc\u00E9f");
    s->substring(part, 4, 2);
    expectSliceOf(s.get(), part, U"");
    // 999 and -3 do not fit the indexes 2 and 3 beside them; the result has to follow the indexes
    // and take the one character at 2.
    s->substring(part, Position{2, 999}, Position{3, -3});
    expectSliceOf(s.get(), part, U"c");
}

TEST_P(StringTokenTrimTest, TokensByTextAndByCharacter)
{
    struct Case
    {
        std::u32string receiver;
        std::u32string separator;
        std::vector<std::u32string> expected;
        std::vector<std::u32string> expectedNoCase;
    };
    // A string with n separators gives n + 1 tokens, so a separator at the end adds an empty one.
    // In a::b:c:: the matches are at 1 and 6, and the lone colon at 4 stays in its token. Only the
    // 1x2X3 row differs between the two columns: exact matching splits at x alone, folding at X
    // too.
    const Case cases[] = {
        {U"a,b", U",", {U"a", U"b"}, {U"a", U"b"}},
        {U"a,", U",", {U"a", U""}, {U"a", U""}},
        {U",", U",", {U"", U""}, {U"", U""}},
        {U"", U",", {U""}, {U""}},
        {U"abc", U",", {U"abc"}, {U"abc"}},
        {U"a::b:c::", U"::", {U"a", U"b:c", U""}, {U"a", U"b:c", U""}},
        {U"1x2X3", U"x", {U"1", U"2X3"}, {U"1", U"2", U"3"}},
        {U"\u00E9\u20AC\u00C9\u20AC",
         U"\u20AC",
         {U"\u00E9", U"\u00C9", U""},
         {U"\u00E9", U"\u00C9", U""}},
        // An empty separator matches nothing: the whole rest is one token.
        {U"abc", U"", {U"abc"}, {U"abc"}},
    };
    for (const Case& c : cases) {
        if (!holds(c.receiver) || !holds(c.separator))
            continue;
        SCOPED_TRACE(show(c.receiver) + " by " + show(c.separator));
        const P<IString> s = make(c.receiver);
        forEachForm(c.separator, [&](auto separator) {
            EXPECT_EQ(c.expected, tokens(s.get(), [&](P<IString>& t, Position& p) {
                          s->nextToken(t, p, separator);
                      }));
            EXPECT_EQ(c.expectedNoCase, tokens(s.get(), [&](P<IString>& t, Position& p) {
                          s->nextTokenNoCase(t, p, separator);
                      }));
        });
        if (c.separator.size() == 1) {
            const CodePoint separator = c.separator[0];
            EXPECT_EQ(c.expected, tokens(s.get(), [&](P<IString>& t, Position& p) {
                          s->nextToken(t, p, separator);
                      }));
            EXPECT_EQ(c.expectedNoCase, tokens(s.get(), [&](P<IString>& t, Position& p) {
                          s->nextTokenNoCase(t, p, separator);
                      }));
        }
    }
}

TEST_P(StringTokenTrimTest, TokensByAListOrASetReportWhichSeparatorEndedThem)
{
    const P<IString> s = make(U"a,b;c");
    forEachListForm({U";", U","}, [&](const auto& list) {
        Position pos;
        P<IString> token;
        // 99 is neither a list index nor -1, so a call that fails to write its answer shows up.
        int which = 99;
        s->nextTokenAny(token, pos, list, &which);
        expectSliceOf(s.get(), token, U"a");
        // The number is the separator's place in the list: the comma is at 1, the semicolon at 0.
        // -1 says the end of the string closed the token.
        EXPECT_EQ(1, which);
        s->nextTokenAny(token, pos, list, &which);
        expectSliceOf(s.get(), token, U"b");
        EXPECT_EQ(0, which);
        s->nextTokenAny(token, pos, list, &which);
        expectSliceOf(s.get(), token, U"c");
        EXPECT_EQ(-1, which);
        EXPECT_EQ(Position::invalid(), pos);
        // Reset because the call before already left -1; the call that gives no token must write
        // it again.
        which = 99;
        s->nextTokenAny(token, pos, list, &which);
        EXPECT_FALSE(token);
        EXPECT_EQ(-1, which);
    });
    forEachSetForm(U";,", [&](const auto& set) {
        std::vector<int> separators;
        const auto found = tokens(s.get(), [&](P<IString>& t, Position& p) {
            int which = 99;
            s->nextTokenOf(t, p, set, &which);
            // Recorded on the closing call as well, the one without a token, hence four numbers
            // for three tokens.
            separators.push_back(which);
        });
        EXPECT_EQ(std::vector<std::u32string>({U"a", U"b", U"c"}), found);
        EXPECT_EQ(std::vector<int>({1, 0, -1, -1}), separators);
    });
    // Exact matching passes over X, since the list has only x, and splits at Y and ::. Folding
    // splits at X as well. In the set xy further down the colons are no members, so c::d stays
    // whole.
    const P<IString> mixed = make(U"aXbYc::d");
    forEachListForm({U"x", U"Y", U"::"}, [&](const auto& list) {
        EXPECT_EQ(std::vector<std::u32string>({U"aXb", U"c", U"d"}),
                  tokens(mixed.get(),
                         [&](P<IString>& t, Position& p) { mixed->nextTokenAny(t, p, list); }));
        EXPECT_EQ(std::vector<std::u32string>({U"a", U"b", U"c", U"d"}),
                  tokens(mixed.get(), [&](P<IString>& t, Position& p) {
                      mixed->nextTokenAnyNoCase(t, p, list);
                  }));
    });
    forEachSetForm(U"xy", [&](const auto& set) {
        EXPECT_EQ(std::vector<std::u32string>({U"a", U"b", U"c::d"}),
                  tokens(mixed.get(),
                         [&](P<IString>& t, Position& p) { mixed->nextTokenOfNoCase(t, p, set); }));
    });
}

TEST_P(StringTokenTrimTest, StripAndTrimLeaveASliceOrANewEmptyLatin1String)
{
    // The two side flags choose the method and fold its NoCase form. A row needs at least one side
    // set, as the last branch below takes everything else as trailing.
    struct Case
    {
        std::u32string receiver;
        std::u32string set; // strip uses its first character
        bool leading;
        bool trailing;
        bool fold;
        std::u32string expected;
    };
    // Only the outer runs go, and a run ends at the first character outside the set: xXaXx without
    // x loses one x per side and keeps XaX, while folding goes on to a. Each row leaves at least
    // one character, so the slice check applies to all of them.
    const Case cases[] = {
        {U"xxaxx", U"x", true, true, false, U"a"},
        {U"xxaxx", U"x", true, false, false, U"axx"},
        {U"xxaxx", U"x", false, true, false, U"xxa"},
        {U"xXaXx", U"x", true, true, false, U"XaX"},
        {U"xXaXx", U"x", true, true, true, U"a"},
        {U"aXa", U"A", true, true, true, U"X"},
        {U"abc", U"x", true, true, false, U"abc"},
        {U" \ta b\t ", U" \t", true, true, false, U"a b"},
        {U" \ta b\t ", U" \t", true, false, false, U"a b\t "},
        {U" \ta b\t ", U" \t", false, true, false, U" \ta b"},
        {U"\u20AC\u00E9\u20AC", U"\u20AC", true, true, false, U"\u00E9"},
        {U"\u00C9\u00E9a\u00E9", U"\u00E9", true, true, true, U"a"},
    };
    for (const Case& c : cases) {
        if (!holds(c.receiver) || !holds(c.set))
            continue;
        SCOPED_TRACE(show(c.receiver) + " without " + show(c.set) + (c.leading ? " leading" : "")
                     + (c.trailing ? " trailing" : "") + (c.fold ? " folded" : ""));
        const P<IString> s = make(c.receiver);
        forEachSetForm(c.set, [&](const auto& set) {
            P<IString> result;
            if (c.leading && c.trailing)
                c.fold ? s->trimNoCase(result, set) : s->trim(result, set);
            else if (c.leading)
                c.fold ? s->trimLeadingNoCase(result, set) : s->trimLeading(result, set);
            else
                c.fold ? s->trimTrailingNoCase(result, set) : s->trimTrailing(result, set);
            expectSliceOf(s.get(), result, c.expected);
        });
        if (c.set.size() == 1) {
            const CodePoint ch = c.set[0];
            P<IString> result;
            if (c.leading && c.trailing)
                c.fold ? s->stripNoCase(result, ch) : s->strip(result, ch);
            else if (c.leading)
                c.fold ? s->stripLeadingNoCase(result, ch) : s->stripLeading(result, ch);
            else
                c.fold ? s->stripTrailingNoCase(result, ch) : s->stripTrailing(result, ch);
            expectSliceOf(s.get(), result, c.expected);
        }
    }
}

TEST_P(StringTokenTrimTest, NothingLeftGivesAnEmptyLatin1String)
{
    for (const std::u32string receiver : {U"xxx", U""}) {
        SCOPED_TRACE(show(receiver));
        const P<IString> s = make(receiver);
        std::vector<P<IString>> results(6);
        s->strip(results[0], 'x');
        s->stripLeading(results[1], 'x');
        s->stripTrailingNoCase(results[2], 'X');
        s->trim(results[3], IString::CSet("x"));
        s->trimLeading(results[4], IString::WSet(u"x"));
        static const CodePoint kX[] = {'x', 0};
        s->trimTrailing(results[5], IString::USet(kX));
        for (const P<IString>& result : results) {
            ASSERT_TRUE(result);
            // A new object even for the receiver that was already empty, and Latin-1 whatever the
            // receiver's encoding.
            EXPECT_NE(s.get(), result.get());
            EXPECT_FALSE(result->isNull());
            EXPECT_TRUE(result->isEmpty());
            EXPECT_EQ(kLatin1ID, result->getEncodingID());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Receivers, StringTokenTrimTest, testing::ValuesIn(kAllReceivers),
                         receiverTestName);

TEST(StringTokenNullTest, TheInvalidPositionGivesNoString)
{
    const IString* s = NullUTF8String::instance();
    Position pos = Position::invalid();
    // Set beforehand to show that the call clears the output when the position is invalid, instead
    // of leaving the old string.
    P<IString> token = makeString(Receiver::UTF8, U"left over");
    s->nextToken(token, pos, ",");
    EXPECT_FALSE(token);
    // The null string has one empty token.
    pos = {};
    s->nextToken(token, pos, u",");
    ASSERT_TRUE(token);
    EXPECT_TRUE(token->isEmpty());
    EXPECT_FALSE(token->isNull());
    EXPECT_EQ(Position::invalid(), pos);
}

} // namespace
} // namespace tovu
