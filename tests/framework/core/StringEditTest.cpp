/*
 * Runs the string edits (replace, append, prepend, the replaceAll and replaceAny families, case
 * conversion) against receivers in several encodings and compares the results as code points. The
 * parameterised tests build a receiver with make, skip table rows its encoding cannot hold, pass
 * the arguments in several text forms, and give new strings to expectEdited. replace, append and
 * prepend return a new string even when nothing changes, while replaceAll, replaceAnyOf and case
 * conversion then return the receiver itself. The tests outside the fixture cover the null string,
 * malformed UTF-8, Latin-1 overflow and case mappings against ICU.
 */
#include "framework/core/CReferencable.h"
#include "framework/core/CUTF32String.h"
#include "framework/core/CUTF8String.h"
#include "framework/core/TNullString.h"
#include "framework/core/UnicodeTables.h"
#include "tests/framework/core/StringOperationTestSupport.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace tovu {
namespace {

using namespace test;
using Position = IString::Position;

int referencesOf(const IString* s)
{
    return dynamic_cast<const CReferencable*>(s)->getReferenceCount();
}

class StringEditTest : public ReceiverTest
{
protected:
    /// An edited string: a new terminated string holding `expected`, in the receiver's
    /// encoding, or in UTF-8 when the receiver cannot hold the result.
    void expectEdited(const IString* s, const P<IString>& result,
                      std::u32string_view expected) const
    {
        // A failed ASSERT leaves only this helper, not the calling test, which carries on; here it
        // keeps a null result from being dereferenced below.
        ASSERT_TRUE(result);
        EXPECT_NE(s, result.get());
        EXPECT_EQ(expected, charsOf(result.get()));
        EXPECT_EQ(int(expected.size()), result->getLength());
        // The encoding depends on the characters of the result, not on the form of the argument.
        // In a Latin-1 receiver, "x" plus U+00E9 stays Latin-1, but "x" plus U+03A9 must come out
        // as UTF-8.
        EXPECT_EQ(holds(expected) ? encodingOf(GetParam()) : kUTF8ID, result->getEncodingID());
        EXPECT_FALSE(result->isNull());
        ASSERT_TRUE(result->isTerminated());
        // getByteLength leaves the terminator out, so its bytes start at that offset. Their number
        // is the encoded size of character 0, one byte in UTF-8 and four in UTF-32.
        const int terminator = result->getEncoding()->getEncodedSize(0);
        for (int i = 0; i < terminator; ++i)
            EXPECT_EQ(0, result->getData()[result->getByteLength() + i]);
    }
};

// One call of replace: count characters from start on are removed and text takes their place. Both
// numbers count characters, not bytes, so a row serves each encoding. A start of -1 means the end.
struct EditCase
{
    std::u32string receiver;
    int start;
    // -1 removes everything up to the end, and a larger count is cut off there: from start 1 of
    // "abc", both -1 and 99 leave "a" before the inserted text.
    int count;
    std::u32string text;
    std::u32string expected;
};

TEST_P(StringEditTest, ReplaceRemovesCharactersAndInsertsAText)
{
    const EditCase cases[] = {
        {U"abc", 1, 1, U"XY", U"aXYc"},
        {U"abc", 0, 0, U"XY", U"XYabc"},
        {U"abc", 1, -1, U"Z", U"aZ"},
        {U"abc", 1, 99, U"Z", U"aZ"},
        {U"abc", 3, 0, U"Z", U"abcZ"},
        {U"abc", -1, 0, U"Z", U"abcZ"},
        {U"abc", 0, 3, U"", U""},
        {U"abc", 0, 0, U"", U"abc"},
        {U"", 0, 0, U"\u00E9", U"\u00E9"},
        {U"\u00E9\u20AC\U0001F600z", 1, 2, U"\u00FC", U"\u00E9\u00FCz"},
        {U"\u00E9t\u00E9", 1, 1, U"\u20AC", U"\u00E9\u20AC\u00E9"},
        // Characters the receiver's encoding lacks turn the result into UTF-8.
        {U"x", 1, 0, U"\u03A9", U"x\u03A9"},
        {U"caf\u00E9", 0, 1, U"\U0001F600", U"\U0001F600af\u00E9"},
    };
    for (const EditCase& c : cases) {
        // Only the receiver is tested. An inserted text the encoding cannot hold is a wanted case,
        // as the result then switches to UTF-8.
        if (!holds(c.receiver))
            continue;
        SCOPED_TRACE(show(c.receiver) + " at " + std::to_string(c.start) + " remove "
                     + std::to_string(c.count) + " insert " + show(c.text));
        const P<IString> s = make(c.receiver);
        forEachForm(c.text, [&](auto text) {
            P<IString> result;
            s->replace(result, c.start, c.count, text);
            expectEdited(s.get(), result, c.expected);
            if (c.start >= -1) {
                // The overload taking a Position must agree with the one taking an index. A start
                // of -1 goes through getPosition too, which has to yield the end of the string for
                // "abcZ" to come out.
                s->replace(result, s->getPosition(c.start), c.count, text);
                expectEdited(s.get(), result, c.expected);
            }
        });
    }
}

TEST_P(StringEditTest, AppendAndPrepend)
{
    const std::u32string texts[] = {U"", U"def", U"\u00E9\u00FF", U"\u20AC\U0001F600", U"\u0416"};
    const std::u32string receivers[] = {U"", U"abc", U"\u00E0"};
    for (const std::u32string& receiver : receivers) {
        const P<IString> s = make(receiver);
        for (const std::u32string& text : texts) {
            SCOPED_TRACE(show(receiver) + " and " + show(text));
            forEachForm(text, [&](auto arg) {
                P<IString> result;
                s->append(result, arg);
                expectEdited(s.get(), result, receiver + text);
                s->prepend(result, arg);
                expectEdited(s.get(), result, text + receiver);
            });
        }
    }
}

TEST_P(StringEditTest, ACharacterNoEncodingHoldsIsLeftOut)
{
    const P<IString> s = make(U"ab");
    // 0x110000 is one past the last Unicode code point, so UTF-8 and UTF-16 have no form for it.
    // The closing 0 ends the array for the constructor, which gets -1 instead of a length.
    const CodePoint beyond[] = {'x', 0x110000, 'y', 0};
    const std::u32string kept = {U'a', U'b', U'x', char32_t(0x110000), U'y'};
    const P<IString> text = adopt<IString>(new CUTF32String(-1, beyond));
    P<IString> result;
    s->append(result, text.get());
    ASSERT_TRUE(result);
    // UTF-32 stores the number as it is. The other encodings must drop just that one character and
    // go on with the y behind it, so the length is 4.
    if (GetParam() == Receiver::UTF32) {
        EXPECT_EQ(kept, charsOf(result.get()));
    } else {
        EXPECT_EQ(U"abxy", charsOf(result.get()));
        EXPECT_EQ(4, result->getLength());
    }
}

/// Marks an expected result that is the receiver itself.
const std::u32string kSelf = U"\uFFFF";

struct ReplaceAllCase
{
    std::u32string receiver;
    std::u32string from;
    std::u32string to;
    std::u32string expected;
    std::u32string expectedNoCase;
};

TEST_P(StringEditTest, ReplaceAllReplacesEveryOccurrenceWithoutOverlap)
{
    // Matches are taken from the left and the search goes on behind each one: in "aaa" the text
    // "aa" matches at 0, the search resumes at 2, and the a left over gives "ba". An empty from
    // text matches nowhere.
    const ReplaceAllCase cases[] = {
        {U"abcb", U"b", U"xy", U"axycxy", U"axycxy"},
        {U"aaa", U"aa", U"b", U"ba", U"ba"},
        {U"aAaA", U"aa", U"-", kSelf, U"--"},
        {U"%URI% is %URI%", U"%URI%", U"f\u00FCr", U"f\u00FCr is f\u00FCr",
         U"f\u00FCr is f\u00FCr"},
        {U"abc", U"abc", U"", U"", U""},
        {U"abc", U"x", U"y", kSelf, kSelf},
        {U"abc", U"", U"y", kSelf, kSelf},
        {U"", U"a", U"y", kSelf, kSelf},
        {U"\u20AC1 \u20AC2", U"\u20AC", U"EUR", U"EUR1 EUR2", U"EUR1 EUR2"},
        {U"a-b-c", U"-", U"\u2192", U"a\u2192b\u2192c", U"a\u2192b\u2192c"},
    };
    for (const ReplaceAllCase& c : cases) {
        // The text in to is not checked: a replacement beyond the encoding, like U+2192 for "-",
        // has to move the result to UTF-8.
        if (!holds(c.receiver) || !holds(c.from))
            continue;
        SCOPED_TRACE(show(c.receiver) + ": " + show(c.from) + " -> " + show(c.to));
        const P<IString> s = make(c.receiver);
        auto check = [&](const P<IString>& result, const std::u32string& expected) {
            if (expected == kSelf) {
                EXPECT_EQ(s.get(), result.get());
                // The two references are the local s and result. The count must still be 2 when
                // the second call writes to a result that already holds the receiver, so the old
                // reference has to be released.
                EXPECT_EQ(2, referencesOf(s.get()));
            } else {
                expectEdited(s.get(), result, expected);
            }
        };
        forEachFormPair(c.from, c.to, [&](auto from, auto to) {
            P<IString> result;
            s->replaceAll(result, from, to);
            check(result, c.expected);
            s->replaceAllNoCase(result, from, to);
            check(result, c.expectedNoCase);
        });
        if (c.from.size() == 1 && c.to.size() == 1) {
            P<IString> result;
            s->replaceAll(result, CodePoint(c.from[0]), CodePoint(c.to[0]));
            check(result, c.expected);
        }
    }
}

TEST_P(StringEditTest, ReplaceAllOfACharacter)
{
    const P<IString> s = make(U"a.b.C.c");
    P<IString> result;
    s->replaceAll(result, CodePoint('.'), CodePoint('/'));
    expectEdited(s.get(), result, U"a/b/C/c");
    s->replaceAllNoCase(result, CodePoint('c'), CodePoint('x'));
    expectEdited(s.get(), result, U"a.b.x.x");
    s->replaceAll(result, CodePoint('.'), CodePoint(0x0416));
    expectEdited(s.get(), result, U"a\u0416b\u0416C\u0416c");
}

TEST_P(StringEditTest, ReplaceAnyAndReplaceAnyOf)
{
    const P<IString> aab = make(U"aab");
    // At index 0 of "aab" the entry "ab" does not fit but "a" does; at index 1 "ab" takes the last
    // two characters. Were "a" chosen there, the result would be "--b".
    forEachListForm({U"ab", U"a"}, [&](const auto& list) {
        P<IString> result;
        // The type of the list picks the matching form of the replacement at compile time. decay_t
        // strips the const reference, without which neither comparison could be true.
        if constexpr (std::is_same_v<std::decay_t<decltype(list)>, IString::WList>)
            aab->replaceAny(result, list, u"-");
        else if constexpr (std::is_same_v<std::decay_t<decltype(list)>, IString::CList>)
            aab->replaceAny(result, list, "-");
        else
            aab->replaceAny(result, list, makeString(Receiver::UTF16, U"-").get());
        expectEdited(aab.get(), result, U"--");
    });
    const P<IString> mixed = make(U"xAyaz");
    // The empty entry must match nowhere. The exact search finds only the lower-case a of "xAyaz";
    // ignoring case, A, y and a match through "a" and "Y", which gives three dots in a row.
    forEachListForm({U"", U"a", U"Y"}, [&](const auto& list) {
        P<IString> result;
        const TextForms replacement(U"\u00B7");
        if constexpr (std::is_same_v<std::decay_t<decltype(list)>, IString::WList>) {
            mixed->replaceAny(result, list, replacement.wide());
            expectEdited(mixed.get(), result, U"xAy\u00B7z");
            mixed->replaceAnyNoCase(result, list, replacement.wide());
        } else if constexpr (std::is_same_v<std::decay_t<decltype(list)>, IString::CList>) {
            mixed->replaceAny(result, list, replacement.narrow());
            expectEdited(mixed.get(), result, U"xAy\u00B7z");
            mixed->replaceAnyNoCase(result, list, replacement.narrow());
        } else {
            mixed->replaceAny(result, list, replacement.utf8());
            expectEdited(mixed.get(), result, U"xAy\u00B7z");
            mixed->replaceAnyNoCase(result, list, replacement.utf8());
        }
        expectEdited(mixed.get(), result, U"x\u00B7\u00B7\u00B7z");
    });

    const P<IString> cabd = make(U"cabd");
    const P<IString> arrow = makeString(Receiver::UTF32, U"<\u2192>");
    forEachSetForm(U"ab", [&](const auto& set) {
        P<IString> result;
        cabd->replaceAnyOf(result, set, CodePoint('-'));
        expectEdited(cabd.get(), result, U"c--d");
        cabd->replaceAnyOf(result, set, arrow.get());
        expectEdited(cabd.get(), result, U"c<\u2192><\u2192>d");
        cabd->replaceAnyOf(result, set, CodePoint(0x0416));
        expectEdited(cabd.get(), result, U"c\u0416\u0416d");
    });
    // The upper-case set finds nothing in "cabd" unless case is ignored. An empty replacement then
    // deletes c and d and leaves "ab".
    forEachSetForm(U"CD", [&](const auto& set) {
        P<IString> result;
        cabd->replaceAnyOf(result, set, CodePoint('-'));
        EXPECT_EQ(cabd.get(), result.get());
        cabd->replaceAnyOfNoCase(result, set, CodePoint('-'));
        expectEdited(cabd.get(), result, U"-ab-");
        cabd->replaceAnyOfNoCase(result, set, makeString(Receiver::Latin1, U"").get());
        expectEdited(cabd.get(), result, U"ab");
    });
}

/// Random texts over characters of every width against a plain model of replaceAll.
TEST_P(StringEditTest, ReplaceAllAgreesWithAModelOnRandomTexts)
{
    // The letters take one to four bytes in UTF-8 where the receiver can hold them all, so byte
    // offsets and character offsets drift apart.
    const std::u32string alphabet =
        holds(U"\u20AC\U0001F600") ? U"ab\u00E9\u20AC\U0001F600" : U"ab\u00E9";
    std::mt19937 random(4711);
    auto randomText = [&](int minLength, int maxLength) {
        std::u32string text;
        const int length = minLength + int(random() % unsigned(maxLength - minLength + 1));
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        return text;
    };
    for (int round = 0; round < 200; ++round) {
        const std::u32string receiver = randomText(0, 30);
        // The search text has at least one character. With an empty one the model's loop below
        // would find the same position again and never end.
        const std::u32string from = randomText(1, 3);
        const std::u32string to = randomText(0, 3);
        SCOPED_TRACE(show(receiver) + ": " + show(from) + " -> " + show(to));
        std::u32string expected;
        size_t copied = 0;
        // copied marks where the part of the receiver not yet written to expected begins. For
        // "aba" with a replaced by x, the match at 0 adds "x", the one at 2 adds "bx", and the
        // tail after the loop is empty.
        for (size_t at = receiver.find(from); at != std::u32string::npos;
             at = receiver.find(from, at + from.size())) {
            expected += receiver.substr(copied, at - copied) + to;
            copied = at + from.size();
        }
        expected += receiver.substr(copied);
        const P<IString> s = make(receiver);
        P<IString> result;
        s->replaceAll(result, makeString(Receiver::UTF32, from).get(),
                      makeString(Receiver::UTF32, to).get());
        EXPECT_EQ(expected, charsOf(result.get()));
        EXPECT_EQ(int(expected.size()), result->getLength());
    }
}

TEST_P(StringEditTest, CaseConversion)
{
    struct Case
    {
        std::u32string receiver;
        std::u32string lower;
        std::u32string upper;
    };
    // The mappings are one character to one character: U+00DF stays as it is in upper case and
    // does not become SS. U+01C5, a titlecase letter, changes in both directions.
    const Case cases[] = {
        {U"abc", kSelf, U"ABC"},
        {U"ABC", U"abc", kSelf},
        {U"", kSelf, kSelf},
        {U"123 !", kSelf, kSelf},
        {U"Stra\u00DFe", U"stra\u00DFe", U"STRA\u00DFE"},
        {U"\u00C9t\u00E9", U"\u00E9t\u00E9", U"\u00C9T\u00C9"},
        {U"\u03A9\u03C9 \U00010400\U00010428", U"\u03C9\u03C9 \U00010428\U00010428",
         U"\u03A9\u03A9 \U00010400\U00010400"},
        {U"\u01C5", U"\u01C6", U"\u01C4"},
    };
    for (const Case& c : cases) {
        if (!holds(c.receiver))
            continue;
        SCOPED_TRACE(show(c.receiver));
        const P<IString> s = make(c.receiver);
        P<IString> result;
        s->toLowerCase(result);
        if (c.lower == kSelf) {
            EXPECT_EQ(s.get(), result.get());
        } else {
            expectEdited(s.get(), result, c.lower);
        }
        s->toUpperCase(result);
        if (c.upper == kSelf) {
            EXPECT_EQ(s.get(), result.get());
        } else {
            expectEdited(s.get(), result, c.upper);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Receivers, StringEditTest, testing::ValuesIn(kAllReceivers),
                         receiverTestName);

TEST(StringEditNullTest, EditsOfTheNullStringAreNotNullButCaseConversionKeepsIt)
{
    IString* null = NullUTF8String::instance();
    P<IString> result;
    null->append(result, "x");
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->isNull());
    EXPECT_EQ(U"x", charsOf(result.get()));
    // Even an empty text turns the null string into a result that is merely empty: isNull must be
    // false and isEmpty true.
    null->prepend(result, u"");
    EXPECT_FALSE(result->isNull());
    EXPECT_TRUE(result->isEmpty());
    null->replace(result, 0, -1, "y");
    EXPECT_EQ(U"y", charsOf(result.get()));
    null->toUpperCase(result);
    EXPECT_EQ(null, result.get());
    null->toLowerCase(result);
    EXPECT_EQ(null, result.get());
}

TEST(StringEditMalformedTest, BytesThatFormNoCharacterAreNotInserted)
{
    // The literal is in two pieces because a hex escape takes in all hex digits that follow, the b
    // included. 0xFF occurs nowhere in UTF-8, and 0xC3 opens a two-byte sequence that the length
    // of 3 cuts short.
    const char bytes[] = "\xFF"
                         "b\xC3";
    const P<IString> text = adopt<IString>(new CUTF8String(3, bytes));
    const P<IString> s = makeString(Receiver::UTF8, U"a\u00E9");
    P<IString> result;
    s->append(result, text.get());
    EXPECT_EQ(U"a\u00E9b", charsOf(result.get()));
    EXPECT_EQ(3, result->getLength());
    // Receiver and text are both UTF-8, so a plain byte copy would carry 0xFF and 0xC3 along,
    // which the decoded text alone might not show.
    EXPECT_EQ(bytesOf(result.get()), utf8Of(U"a\u00E9b"));
}

TEST(StringEditLatin1Test, MappingsBeyondLatin1SwitchToUTF8)
{
    // Upper-case y with diaeresis and micro sign have no Latin-1 form.
    const P<IString> s = makeString(Receiver::Latin1, U"\u00FF\u00B5a");
    P<IString> result;
    // U+00FF maps to U+0178 and U+00B5 to U+039C, while a has a Latin-1 capital. The whole result
    // becomes UTF-8, three characters in five bytes.
    s->toUpperCase(result);
    EXPECT_EQ(U"\u0178\u039CA", charsOf(result.get()));
    EXPECT_EQ(3, result->getLength());
    EXPECT_NE(kLatin1ID, result->getEncodingID());
    EXPECT_EQ(bytesOf(result.get()), utf8Of(U"\u0178\u039CA"));
}

/// Simple case mappings of every code point Unicode 4.0 assigned, through the string
/// operations, against ICU. ICU knows later Unicode versions, which gave some of these
/// characters a mapping to a character added after 4.0; those are listed here.
TEST(StringCaseMappingTest, AgreesWithICUExceptForMappingsAddedAfterUnicode4)
{
    struct Range
    {
        CodePoint first;
        CodePoint last;
    };
    const Range lowerAddedLater[] = {
        {0x04C0, 0x04C0}, // palochka -> U+04CF (5.0)
        {0x10A0, 0x10C5}, // Georgian Asomtavruli -> Nuskhuri U+2D00.. (4.1)
        {0x13A0, 0x13F4}, // Cherokee -> small letters U+AB70.., U+13F8.. (8.0)
        {0x2132, 0x2132}, // turned capital F -> U+214E (5.0)
        {0x2183, 0x2183}, // reversed Roman numeral -> U+2184 (5.0)
    };
    const Range upperAddedLater[] = {
        {0x0180, 0x0180}, {0x019A, 0x019A}, // -> U+0243, U+023D (5.0, 4.1)
        {0x0250, 0x0252}, {0x025C, 0x025C}, {0x0261, 0x0261}, {0x0265, 0x0266}, {0x026A, 0x026C},
        {0x0271, 0x0271}, {0x027D, 0x027D}, {0x0282, 0x0282}, {0x0287, 0x0287}, {0x0289, 0x0289},
        {0x028C, 0x028C}, {0x029D, 0x029E}, // IPA -> U+2C6x, U+A7xx, U+024x (5.0-14.0)
        {0x03D7, 0x03D7},                   // kai symbol -> U+03CF (5.1)
        {0x03F3, 0x03F3},                   // yot -> U+037F (7.0)
        {0x10D0, 0x10F8},                   // Georgian Mkhedruli -> Mtavruli U+1C90.. (11.0)
    };
    auto listed = [](const auto& ranges, CodePoint c) {
        for (const Range& r : ranges) {
            if (c >= r.first && c <= r.last)
                return true;
        }
        return false;
    };

    std::vector<CodePoint> assigned;
    for (CodePoint c = 0; c < kUnicodeTableLimit; ++c) {
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        if (getUnicodeCategory(c) != UnicodeCategory::None && !surrogate)
            assigned.push_back(c);
    }
    ASSERT_GT(assigned.size(), 14000u);
    const std::u32string text(assigned.begin(), assigned.end());
    // Both encodings can hold the whole text. In UTF-8 a mapping may also change the byte length,
    // as for U+0131, two bytes, whose capital is the one-byte I.
    for (Receiver receiver : {Receiver::UTF32, Receiver::UTF8}) {
        SCOPED_TRACE(receiverName(receiver));
        const P<IString> s = makeString(receiver, text);
        P<IString> lower;
        P<IString> upper;
        s->toLowerCase(lower);
        s->toUpperCase(upper);
        const std::u32string lowered = charsOf(lower.get());
        const std::u32string uppered = charsOf(upper.get());
        // The loop below pairs original and result by index, which works only if each character
        // maps to exactly one.
        ASSERT_EQ(text.size(), lowered.size());
        ASSERT_EQ(text.size(), uppered.size());
        int listedLower = 0;
        int listedUpper = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const CodePoint c = text[i];
            const CodePoint icuLower = CodePoint(u_tolower(UChar32(c)));
            const CodePoint icuUpper = CodePoint(u_toupper(UChar32(c)));
            if (listed(lowerAddedLater, c)) {
                // Still unmapped here; ICU maps to a character 4.0 did not have.
                EXPECT_EQ(c, lowered[i]) << std::hex << c;
                // An ICU too old to know the mapping would return c itself, which is assigned, so
                // this check would fail and show that the list does not fit.
                EXPECT_EQ(UnicodeCategory::None, getUnicodeCategory(icuLower)) << std::hex << c;
                ++listedLower;
            } else {
                EXPECT_EQ(icuLower, lowered[i]) << std::hex << c;
            }
            if (listed(upperAddedLater, c)) {
                EXPECT_EQ(c, uppered[i]) << std::hex << c;
                EXPECT_EQ(UnicodeCategory::None, getUnicodeCategory(icuUpper)) << std::hex << c;
                ++listedUpper;
            } else {
                EXPECT_EQ(icuUpper, uppered[i]) << std::hex << c;
            }
        }
        // 126 is 38 Georgian, 85 Cherokee and 3 single letters; 63 is 41 Georgian letters and 22
        // others. A listed code point missing from the assigned ones would lower the count.
        EXPECT_EQ(126, listedLower);
        EXPECT_EQ(63, listedUpper);
    }
}

} // namespace
} // namespace tovu
