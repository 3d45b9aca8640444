/*
 * Exercises the String value type and the free functions that build, adopt and convert the strings
 * it holds. Construction and conversion are table driven: a row names a function, runs it and
 * states what is expected, such as the encoding, the text or the null instance. Many checks
 * compare object addresses, because handing back the same object or a shared null instance is part
 * of the behaviour. Text in differing encodings is compared as code points or through toUTF8Bytes.
 * Code-page results depend on the process-wide C locale, which one test switches and sets back to
 * C.
 */
#include "framework/core/CLatin1String.h"
#include "framework/core/CString.h"
#include "framework/core/CStringSlice.h"
#include "framework/core/CUTF16String.h"
#include "framework/core/CUTF8String.h"
#include "framework/core/CWCharString.h"
#include "framework/core/String.h"
#include "framework/core/TNullString.h"
#include "tests/framework/core/StringTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

namespace tovu {
namespace {

using test::bytesOf;
using test::codePointsOf;
using Position = IString::Position;

TEST(StringValueTest, DefaultAndNullPointersHoldTheNullUTF8String)
{
    // Compared by address: the four ways to name no string lead to one shared instance. The null
    // string has length 0 like the empty one, but emptyString gives a different instance that is
    // not null.
    const String defaults[] = {String(), String(P<IString>()),
                               String(static_cast<const IString*>(nullptr)), nullString()};
    for (const String& s : defaults) {
        EXPECT_EQ(s.get(), NullUTF8String::instance());
        EXPECT_TRUE(s.isNull());
        EXPECT_EQ(s.getLength(), 0);
    }
    String empty = emptyString();
    EXPECT_EQ(empty.get(), CUTF8String::emptyInstance());
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
}

TEST(StringValueTest, CopiesShareAndAssignmentIsSafe)
{
    String a = latin1String("abc");
    IString* held = a.get();
    // Taken as a baseline, so the checks below depend only on how the count changes, not on how
    // many references creation leaves.
    const int32_t before = dynamic_cast<CString*>(held)->getReferenceCount();
    {
        String b = a;
        EXPECT_EQ(b.get(), held);
        EXPECT_EQ(dynamic_cast<CString*>(held)->getReferenceCount(), before + 1);
        // The reference makes b assign to itself without a plainly visible self-assignment. The
        // count must neither rise nor fall.
        String& self = b;
        b = self;
        EXPECT_EQ(b.get(), held);
        EXPECT_EQ(dynamic_cast<CString*>(held)->getReferenceCount(), before + 1);
        String moved = std::move(b);
        EXPECT_EQ(moved.get(), held);
        EXPECT_NE(b.get(), nullptr);
    }
    EXPECT_EQ(dynamic_cast<CString*>(held)->getReferenceCount(), before);
}

struct ConstructionCase
{
    const char* name;
    std::function<void(P<IString>&)> build;
    /// What a null C pointer gives.
    IString* nullResult;
};

TEST(StringConstructionFunctionTest, NullPointersGiveTheNullStringOfTheirKind)
{
    // The null instance does not follow from the name alone: latin1String gives the Latin-1 one,
    // but latin1Literal and the three adopt functions give the UTF-8 one. In the N functions the
    // count of 3 must be ignored, since there is nothing to read from a null pointer.
    const ConstructionCase cases[] = {
        {"latin1Literal",
         [](P<IString>& r) { latin1Literal(r, static_cast<const char*>(nullptr)); },
         NullUTF8String::instance()},
        {"wideLiteral", [](P<IString>& r) { wideLiteral(r, nullptr); },
         NullWCharString::instance()},
        {"latin1String", [](P<IString>& r) { latin1String(r, nullptr); },
         NullLatin1String::instance()},
        {"wideString", [](P<IString>& r) { wideString(r, nullptr); }, NullWCharString::instance()},
        {"utf32String", [](P<IString>& r) { utf32String(r, nullptr); },
         NullUTF32String::instance()},
        {"wideStringN", [](P<IString>& r) { wideStringN(r, nullptr, 3); },
         NullWCharString::instance()},
        {"latin1StringN", [](P<IString>& r) { latin1StringN(r, nullptr, 3); },
         NullLatin1String::instance()},
        {"utf8StringN", [](P<IString>& r) { utf8StringN(r, nullptr, 3); },
         NullUTF8String::instance()},
        {"codePageString", [](P<IString>& r) { codePageString(r, nullptr); },
         NullCPString::instance()},
        {"adoptWideString", [](P<IString>& r) { adoptWideString(r, nullptr); },
         NullUTF8String::instance()},
        {"adoptLatin1String", [](P<IString>& r) { adoptLatin1String(r, nullptr); },
         NullUTF8String::instance()},
        {"adoptUTF16String", [](P<IString>& r) { adoptUTF16String(r, nullptr, -1); },
         NullUTF8String::instance()},
    };
    for (const ConstructionCase& c : cases) {
        SCOPED_TRACE(c.name);
        P<IString> result;
        c.build(result);
        EXPECT_EQ(result.get(), c.nullResult);
        EXPECT_TRUE(result->isNull());
    }
}

struct BuiltCase
{
    const char* name;
    std::function<P<IString>()> build;
    uint32_t encodingID;
    std::u32string text;
    bool terminated;
    /// The caller's buffer when the string must refer to it rather than copy it.
    const void* sharedBytes;
};

// Named arrays rather than literals in place, so the literal rows can hand over an address and
// later compare getData with it.
const char kLatin1Text[] = "caf\xe9";
const char16_t kWideText[] = u"\u0416ab";

TEST(StringConstructionFunctionTest, EachFunctionBuildsItsClassAndStorage)
{
    // Static, so the captureless lambdas can reach them. They are filled only when a row's build
    // runs, after the table is set up, so the adopting rows cannot give sharedBytes; the next test
    // checks such addresses.
    static char16_t* adoptedWide = nullptr;
    static char* adoptedLatin1 = nullptr;
    static void* adoptedUTF16 = nullptr;
    static const CodePoint utf32Text[] = {0x1F600, 'x', 0};
    const BuiltCase cases[] = {
        {"latin1Literal",
         [] {
             P<IString> r;
             latin1Literal(r, kLatin1Text);
             return r;
         },
         kLatin1EncodingID, U"caf\u00e9", true, kLatin1Text},
        {"wideLiteral",
         [] {
             P<IString> r;
             wideLiteral(r, kWideText);
             return r;
         },
         kUTF16EncodingID, U"\u0416ab", true, kWideText},
        {"latin1String",
         [] {
             P<IString> r;
             latin1String(r, kLatin1Text);
             return r;
         },
         kLatin1EncodingID, U"caf\u00e9", true, nullptr},
        {"wideString",
         [] {
             P<IString> r;
             wideString(r, kWideText);
             return r;
         },
         kUTF16EncodingID, U"\u0416ab", true, nullptr},
        {"utf32String",
         [] {
             P<IString> r;
             utf32String(r, utf32Text);
             return r;
         },
         kUTF32EncodingID, U"\U0001F600x", true, nullptr},
        {"wideStringN",
         [] {
             P<IString> r;
             // Stops after three units. The result has to be terminated, although d follows c in
             // the source, so it cannot simply point at the source.
             wideStringN(r, u"abcdef", 3);
             return r;
         },
         kUTF16EncodingID, U"abc", true, nullptr},
        {"wideStringN measured",
         [] {
             P<IString> r;
             wideStringN(r, u"abc", -1);
             return r;
         },
         kUTF16EncodingID, U"abc", true, nullptr},
        {"latin1StringN",
         [] {
             P<IString> r;
             latin1StringN(r, "abcdef", 2);
             return r;
         },
         kLatin1EncodingID, U"ab", true, nullptr},
        {"utf8StringN",
         [] {
             P<IString> r;
             // The count is in bytes: 2 + 1 + 2 make 5 for three characters.
             utf8StringN(r, "\xc3\xa9t\xc3\xa9", 5);
             return r;
         },
         kUTF8EncodingID, U"\u00e9t\u00e9", true, nullptr},
        {"utf8StringN measured",
         [] {
             P<IString> r;
             utf8StringN(r, "ab\0cd", -1);
             return r;
         },
         kUTF8EncodingID, U"ab", true, nullptr},
        {"codePageString",
         [] {
             P<IString> r;
             codePageString(r, "plain");
             return r;
         },
         kCodePageEncodingID, U"plain", true, nullptr},
        {"adoptWideString",
         [] {
             // 8 bytes are three char16_t units and the terminator. The buffer comes from malloc
             // and is not freed here, because the string takes it over.
             adoptedWide = static_cast<char16_t*>(std::malloc(8));
             std::memcpy(adoptedWide, u"xyz", 8);
             P<IString> r;
             adoptWideString(r, adoptedWide);
             return r;
         },
         kUTF16EncodingID, U"xyz", true, nullptr},
        {"adoptLatin1String",
         [] {
             adoptedLatin1 = static_cast<char*>(std::malloc(4));
             std::memcpy(adoptedLatin1, "xyz", 4);
             P<IString> r;
             adoptLatin1String(r, adoptedLatin1);
             return r;
         },
         kLatin1EncodingID, U"xyz", true, nullptr},
        {"adoptUTF16String counted",
         [] {
             adoptedUTF16 = std::malloc(8);
             std::memcpy(adoptedUTF16, u"xyz", 8);
             P<IString> r;
             // 4 is a byte count and covers x and y. The unit after them is z, not a zero, so this
             // is the one row that expects an unterminated string.
             adoptUTF16String(r, adoptedUTF16, 4);
             return r;
         },
         kUTF16EncodingID, U"xy", false, nullptr},
    };
    for (const BuiltCase& c : cases) {
        SCOPED_TRACE(c.name);
        P<IString> s = c.build();
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->isNull());
        EXPECT_EQ(s->getEncodingID(), c.encodingID);
        EXPECT_EQ(codePointsOf(s.get()), c.text);
        EXPECT_EQ(s->isTerminated(), c.terminated);
        if (c.sharedBytes) {
            EXPECT_EQ(static_cast<const void*>(s->getData()), c.sharedBytes);
        }
    }
}

TEST(StringConstructionFunctionTest, AdoptingFunctionsKeepTheCallersBuffer)
{
    char16_t* wide = static_cast<char16_t*>(std::malloc(6));
    std::memcpy(wide, u"hi", 6);
    P<IString> s;
    adoptWideString(s, wide);
    EXPECT_EQ(static_cast<const void*>(s->getData()), wide);
    // typeid asks for the exact class, which separates the two adopting functions: both take
    // UTF-16 text, but adoptWideString makes a CWCharString and adoptUTF16String a CUTF16String.
    EXPECT_EQ(typeid(*s), typeid(CWCharString));

    void* utf16 = std::malloc(6);
    std::memcpy(utf16, u"hi", 6);
    adoptUTF16String(s, utf16, -1);
    EXPECT_EQ(static_cast<const void*>(s->getData()), utf16);
    EXPECT_TRUE(s->isTerminated());
    EXPECT_EQ(typeid(*s), typeid(CUTF16String));
}

// The terminates flag separates the to functions, which promise a terminator, from the as
// functions, which promise the encoding alone.
struct ConversionCase
{
    const char* name;
    std::function<P<IString>(const String&)> convert;
    uint32_t encodingID;
    IString* nullResult;
    bool terminates;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConversionTest : public ::testing::TestWithParam<ConversionCase>
{};

TEST_P(ConversionTest, SameEncodingComesBackItselfAndOthersAreTranscoded)
{
    const ConversionCase& c = GetParam();
    // One source in every encoding, terminated, holding a character every target lacks
    // except the Unicode ones.
    const String sources[] = {
        utf8String("a\xce\xa9"
                   "b"),
        wideString(u"a\u03a9b"),
        String(adopt(new CUTF16String(6, u"a\u03a9b"))),
        utf32String(reinterpret_cast<const CodePoint*>(U"a\u03a9b")),
        latin1String("a\xe9"
                     "b"),
        codePageString("ab"),
    };
    for (const String& source : sources) {
        SCOPED_TRACE(testing::Message() << std::hex << source->getEncodingID());
        P<IString> converted = c.convert(source);
        EXPECT_EQ(converted->getEncodingID(), c.encodingID);
        EXPECT_TRUE(converted->isTerminated());
        if (source->hasEncoding(c.encodingID)) {
            EXPECT_EQ(converted.get(), source.get());
        } else if (c.encodingID == kLatin1EncodingID) {
            // Latin-1 may replace characters, so only the count is compared: aΩb still gives
            // three.
            EXPECT_EQ(codePointsOf(converted.get()).size(), size_t(source.getLength()));
        } else if (c.encodingID != kCodePageEncodingID) {
            // The Unicode targets lose nothing, so the code points must match. Code-page output is
            // left out of the comparison, since characters can be dropped there.
            EXPECT_EQ(codePointsOf(converted.get()), codePointsOf(source.get()));
        }
    }
}

TEST_P(ConversionTest, UnterminatedInputIsCopiedOnlyByTheToForms)
{
    const ConversionCase& c = GetParam();
    String whole = c.encodingID == kLatin1EncodingID ? latin1String("abcd")
        : c.encodingID == kUTF16EncodingID           ? wideString(u"abcd")
        : c.encodingID == kCodePageEncodingID        ? codePageString("abcd")
                                                     : utf8String("abcd");
    // Covers the full text, four characters, yet counts as unterminated, even though whole has a
    // terminator right behind it.
    String slice(adopt(new CStringSlice(whole.get(), whole->getData(), whole->getByteLength(), 4,
                                        whole->getEncoding().get())));
    ASSERT_TRUE(slice->hasEncoding(c.encodingID));
    P<IString> converted = c.convert(slice);
    // The to functions have to copy in order to add the terminator; the as functions return the
    // slice object itself.
    if (c.terminates) {
        EXPECT_NE(converted.get(), slice.get());
        EXPECT_TRUE(converted->isTerminated());
        EXPECT_EQ(bytesOf(converted.get()), bytesOf(slice.get()));
    } else {
        EXPECT_EQ(converted.get(), slice.get());
    }
}

TEST_P(ConversionTest, NullInputGivesTheNullStringOfTheTarget)
{
    const ConversionCase& c = GetParam();
    const String nulls[] = {String(),
                            String(NullWCharString::instance()),
                            String(NullUTF16String::instance()),
                            String(NullUTF32String::instance()),
                            String(NullLatin1String::instance()),
                            String(NullCPString::instance())};
    for (const String& n : nulls) {
        SCOPED_TRACE(typeid(*n.get()).name());
        P<IString> converted = c.convert(n);
        EXPECT_TRUE(converted->isNull());
        // A null string already in the target encoding is returned as it is, so toWCharString
        // gives back the UTF-16 null string and not its own nullResult.
        if (n->hasEncoding(c.encodingID)) {
            EXPECT_EQ(converted.get(), n.get());
        } else {
            EXPECT_EQ(converted.get(), c.nullResult);
        }
    }
}

// toWCharString and toUTF16String expect the same encoding and differ in the null instance. The
// names become part of the test names, so they have to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Functions, ConversionTest,
    ::testing::Values(ConversionCase{"toWCharString", toWCharString, kUTF16EncodingID,
                                     NullWCharString::instance(), true},
                      ConversionCase{"toUTF16String", toUTF16String, kUTF16EncodingID,
                                     NullUTF16String::instance(), true},
                      ConversionCase{"toUTF8String", toUTF8String, kUTF8EncodingID,
                                     NullUTF8String::instance(), true},
                      ConversionCase{"toLatin1String", toLatin1String, kLatin1EncodingID,
                                     NullLatin1String::instance(), true},
                      ConversionCase{"toCodePageString", toCodePageString, kCodePageEncodingID,
                                     NullCPString::instance(), true},
                      ConversionCase{"asUTF8String", asUTF8String, kUTF8EncodingID,
                                     NullUTF8String::instance(), false},
                      ConversionCase{"asLatin1String", asLatin1String, kLatin1EncodingID,
                                     NullLatin1String::instance(), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConversionFunctionTest, ToWCharStringOfATerminatedUTF16StringIsThatString)
{
    String utf16(adopt(new CUTF16String(-1, u"abc")));
    EXPECT_EQ(toWCharString(utf16).get(), utf16.get());
    EXPECT_EQ(toWCharString(String()).get(), NullWCharString::instance());
}

TEST(ConversionFunctionTest, UTF8BytesOfEveryEncodingAndOfASliceEndWhereTheTextEnds)
{
    EXPECT_EQ(toUTF8Bytes(String()), "");
    EXPECT_EQ(toUTF8Bytes(emptyString()), "");
    EXPECT_EQ(toUTF8Bytes(wideString(u"a\u00e9\u20ac\U0001F600")),
              "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    EXPECT_EQ(toUTF8Bytes(latin1String("caf\xe9")), "caf\xc3\xa9");
    // The zero inside the text must survive, so the expected string needs its length too; built
    // from the literal alone it would end after a.
    EXPECT_EQ(toUTF8Bytes(utf8StringN("a\0b", 3)), std::string("a\0b", 3));

    const String whole = utf8String("abcd");
    // Two bytes and two characters of abcd. No terminator follows b, so a conversion that looked
    // for one would run on into cd.
    const String slice(
        adopt(new CStringSlice(whole.get(), whole->getData(), 2, 2, whole->getEncoding().get())));
    EXPECT_EQ(toUTF8Bytes(slice), "ab");
}

TEST(ConversionFunctionTest, Latin1ConversionWritesAQuestionMark)
{
    // One question mark per lost character, not per byte: the euro sign below is three bytes in
    // UTF-8 and still gives one.
    P<IString> latin1 = toLatin1String(wideString(u"a\u03a9b"));
    EXPECT_EQ(bytesOf(latin1.get()), "a?b");
    EXPECT_EQ(bytesOf(asLatin1String(utf8String("\xe2\x82\xac")).get()), "?");
}

TEST(ConversionFunctionTest, CodePageConversionDropsWhatTheCodePageLacks)
{
    // The C locale's code page is ASCII.
    std::setlocale(LC_ALL, "C");
    P<IString> cp = toCodePageString(wideString(u"a\u00e9b"));
    EXPECT_EQ(bytesOf(cp.get()), "ab");
    EXPECT_EQ(cp->getLength(), 2);

    // This needs the platform to have a C.UTF-8 locale: setlocale changes nothing when it fails,
    // and é would be dropped as before.
    std::setlocale(LC_ALL, "C.UTF-8");
    cp = toCodePageString(wideString(u"a\u00e9b"));
    // The literal is split because a hex escape takes in as many hex digits as follow: joined up,
    // \xa9b would be read as one escape.
    EXPECT_EQ(bytesOf(cp.get()),
              "a\xc3\xa9"
              "b");
    // The locale belongs to the whole process, so it is set back for the tests that follow.
    std::setlocale(LC_ALL, "C");
}

TEST(StringValueTest, ConcatenationKeepsTheLeftOperandsEncoding)
{
    struct Case
    {
        const char* name;
        std::function<String()> build;
        uint32_t encodingID;
        std::string utf8Text;
    };
    // The String operand decides when the left one is a plain literal: ab + wideString gives
    // UTF-16. Latin-1 gives way only if the other text does not fit, so U+00E9 keeps it and U+0416
    // moves the result to UTF-8, on either side. The null string counts as empty UTF-8 text, and
    // the sum is no longer null.
    const Case cases[] = {
        {"UTF-16 + narrow", [] { return wideString(u"\u0416") + "ab"; }, kUTF16EncodingID,
         "\xd0\x96"
         "ab"},
        {"narrow + UTF-16", [] { return "ab" + wideString(u"\u0416"); }, kUTF16EncodingID,
         "ab\xd0\x96"},
        {"Latin-1 + String", [] { return latin1String("x") + utf8String("y"); }, kLatin1EncodingID,
         "xy"},
        {"UTF-8 + wide", [] { return utf8String("x") + u"\u0416"; }, kUTF8EncodingID, "x\xd0\x96"},
        // Latin-1 cannot hold U+0416, so the result moves to UTF-8 rather than lose it.
        {"Latin-1 + wide", [] { return latin1String("x") + u"\u0416"; }, kUTF8EncodingID,
         "x\xd0\x96"},
        {"wide + Latin-1", [] { return u"\u0416" + latin1String("x"); }, kUTF8EncodingID,
         "\xd0\x96x"},
        {"Latin-1 + wide Latin-1", [] { return latin1String("x") + u"\u00e9"; }, kLatin1EncodingID,
         "x\xc3\xa9"},
        {"null + narrow", [] { return String() + "ab"; }, kUTF8EncodingID, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        String s = c.build();
        EXPECT_FALSE(s.isNull());
        EXPECT_EQ(s->getEncodingID(), c.encodingID);
        EXPECT_EQ(toUTF8Bytes(s), c.utf8Text);
    }
}

TEST(StringValueTest, CompoundAssignmentsReplaceTheHeldString)
{
    String s = latin1String("a");
    // Shares the string with s. It still reads a at the end, so += must build a new string and not
    // change the shared one.
    String alias = s;
    s += "b";
    s += utf8String("c");
    s += u"d";
    EXPECT_EQ(toUTF8Bytes(s), "abcd");
    EXPECT_EQ(toUTF8Bytes(alias), "a");
}

TEST(StringValueTest, MembersForwardToTheHeldString)
{
    // By index, the first %URI% is at 1 to 5, the word "and" at 7 to 9, the second %URI% at 11 to
    // 15 and the tab at 16. The calls return new strings and leave s as it is, so these indexes
    // hold for the entire test.
    const String s = latin1String(" %URI% and %URI%\t");
    EXPECT_EQ(toUTF8Bytes(s.trim(" \t")), "%URI% and %URI%");
    EXPECT_EQ(toUTF8Bytes(s.replaceAll("%URI%", "x")), " x and x\t");
    EXPECT_EQ(toUTF8Bytes(s.replaceAll(latin1String("%URI%"), wideString(u"\u0416"))),
              " \xd0\x96 and \xd0\x96\t");
    EXPECT_EQ(toUTF8Bytes(s.substring(1, 6)), "%URI%");
    EXPECT_EQ(toUTF8Bytes(s.substring(12)), "URI%\t");
    Position at = s.find("and");
    EXPECT_EQ(at.index, 7);
    EXPECT_EQ(s.find('%', s.movePosition(at, 1)).index, 11);
    EXPECT_TRUE(s.startsWith("and", at));
    EXPECT_EQ(s.getChar(at), CodePoint('a'));
    // An invalid position gives 0 instead of failing.
    EXPECT_EQ(s.getChar(Position::invalid()), 0u);
    EXPECT_EQ(toUTF8Bytes(s.replace(at, 3, "or")), " %URI% or %URI%\t");
    // A count of -1 replaces up to the end, tab included.
    EXPECT_EQ(toUTF8Bytes(s.replace(at, -1, latin1String("!"))), " %URI% !");
    EXPECT_EQ(toUTF8Bytes(s.erase(at, 4)), " %URI% %URI%\t");
    EXPECT_EQ(toUTF8Bytes(s.toUpperCase()), " %URI% AND %URI%\t");
    EXPECT_EQ(toUTF8Bytes(latin1String("AbC").toLowerCase()), "abc");
    // Equality goes by text, so UTF-8 and UTF-16 operands equal this Latin-1 string.
    EXPECT_TRUE(s.equals(utf8String(" %URI% and %URI%\t")));
    EXPECT_TRUE(s == u" %URI% and %URI%\t");
    EXPECT_FALSE(s == "%URI%");
}

TEST(StringValueTest, ToTerminatedCopiesOnlyASlice)
{
    String whole = latin1String("abc");
    EXPECT_EQ(whole.toTerminated().get(), whole.get());
    String slice = whole.substring(1);
    ASSERT_FALSE(slice->isTerminated());
    String terminated = slice.toTerminated();
    EXPECT_TRUE(terminated->isTerminated());
    EXPECT_EQ(bytesOf(terminated.get()), "bc");
}

} // namespace
} // namespace tovu
