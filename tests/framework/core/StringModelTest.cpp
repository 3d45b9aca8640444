/*
 * Runs one set of expectations over several forms of string: each encoding class and a slice
 * inside a longer string. A ReceiverCase pairs a factory with an encoder written here without the
 * string classes, and the tests compare the built string's bytes, positions, characters and hash
 * with what that encoder and the original code points give. The factories run inside the test
 * body, after the fixture has set the locale that the code page case depends on. Separate tests
 * then cover the shared null strings, construction and storage modes, lossy transcoding and
 * TTerminatedArray.
 */
#include "framework/core/CCPString.h"
#include "framework/core/CException.h"
#include "framework/core/CLatin1String.h"
#include "framework/core/CString.h"
#include "framework/core/CStringSlice.h"
#include "framework/core/CUTF16String.h"
#include "framework/core/CUTF32String.h"
#include "framework/core/CUTF8String.h"
#include "framework/core/CWCharString.h"
#include "framework/core/TNullString.h"
#include "framework/core/TTerminatedArray.h"
#include "tests/framework/core/StringTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

namespace tovu {
namespace {

using test::bytesOf;
using test::codePointsOf;
using Position = IString::Position;

// Picks one to four bytes by the size of the code point and puts six payload bits into each
// continuation byte. For example U+20AC gives E2 82 AC. Nothing is validated, so a surrogate
// passed in would come out as three bytes.
std::string utf8Bytes(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Code points from U+10000 up become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
// bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
std::u16string utf16Units(const std::u32string& text)
{
    std::u16string out;
    for (char32_t c : text) {
        if (c < 0x10000) {
            out += char16_t(c);
        } else {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

// Reference hash over code points, so it is the same for every encoding of a text. The arithmetic
// is unsigned to keep the left shift defined, and the mask clears the top bit so that the result
// fits a non-negative int.
int hashOf(const std::u32string& text)
{
    uint32_t h = 0;
    for (char32_t c : text)
        h = (uint32_t(c) ^ (h >> 2) ^ (h << 3)) & 0x7FFFFFFF;
    return int(h);
}

/// One receiver form: how to build it from code points and what its bytes look like.
struct ReceiverCase
{
    const char* name;
    uint32_t encodingID;
    std::u32string text;
    // A factory rather than a finished string, because the parameter list is built before any
    // SetUp() has run and the code page form needs the fixture's locale. It also lets tests build
    // other texts, such as "abc" or an empty one, in the same form.
    std::function<P<IString>(const std::u32string&)> make;
    // Takes any text, so expectedPositions() can call it on one character at a time to learn that
    // character's size.
    std::function<std::string(const std::u32string&)> expectedBytes;
    // Whether previousChar() is supported; where this is false, it is expected to throw unless the
    // position is at the start.
    bool backwards;
};

// Found by GoogleTest through argument-dependent lookup, so that a failing case is reported by its
// name instead of a dump of the object's bytes.
void PrintTo(const ReceiverCase& c, std::ostream* os)
{
    *os << c.name;
}

// Keeps just the low byte of each code point, so it is correct up to U+00FF only; the Latin1 case
// has a text of its own for that reason.
std::string latin1Bytes(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text)
        out += char(c);
    return out;
}

// Views the units in the machine's own byte order and leaves out the terminator, which is what a
// string's byte length covers too.
std::string utf16Bytes(const std::u32string& text)
{
    std::u16string units = utf16Units(text);
    return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2);
}

std::string utf32Bytes(const std::u32string& text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 4);
}

// One character for each UTF-8 length from one to four bytes, then a plain letter so that walks
// must also step past the longest one. That makes 5 characters, 11 bytes in UTF-8, 12 in UTF-16
// (the fourth needs two units) and 20 in UTF-32.
const std::u32string kMixed = U"a\u00e9\u20ac\U0001F600b";

// The encoded buffers are locals of each lambda and die when it returns, so these cases rely on
// the constructors copying the bytes when no storage mode is given.
std::vector<ReceiverCase> receiverCases()
{
    return {
        {"UTF8", kUTF8EncodingID, kMixed,
         [](const std::u32string& t) {
             std::string bytes = utf8Bytes(t);
             return P<IString>(adopt(new CUTF8String(int(bytes.size()), bytes.data())));
         },
         utf8Bytes, true},
        {"UTF16", kUTF16EncodingID, kMixed,
         [](const std::u32string& t) {
             std::u16string units = utf16Units(t);
             return P<IString>(adopt(new CUTF16String(int(units.size() * 2), units.data())));
         },
         utf16Bytes, true},
        {"WChar", kUTF16EncodingID, kMixed,
         [](const std::u32string& t) {
             std::u16string units = utf16Units(t);
             return P<IString>(adopt(new CWCharString(int(units.size() * 2), units.data())));
         },
         utf16Bytes, true},
        {"UTF32", kUTF32EncodingID, kMixed,
         [](const std::u32string& t) {
             return P<IString>(adopt(
                 new CUTF32String(int(t.size()), reinterpret_cast<const CodePoint*>(t.data()))));
         },
         utf32Bytes, true},
        {"Latin1", kLatin1EncodingID, U"a\u00e9\u00ffb",
         [](const std::u32string& t) {
             std::string bytes = latin1Bytes(t);
             return P<IString>(adopt(new CLatin1String(int(bytes.size()), bytes.data())));
         },
         latin1Bytes, true},
        // The code page is the locale's charset: UTF-8 under the fixture's C.UTF-8.
        {"CodePage", kCodePageEncodingID, kMixed,
         [](const std::u32string& t) {
             std::string bytes = utf8Bytes(t);
             return P<IString>(adopt(new CCPString(int(bytes.size()), bytes.data())));
         },
         utf8Bytes, false},
        // A slice in the middle of a UTF-8 string behaves like a string of its own.
        {"UTF8Slice", kUTF8EncodingID, kMixed,
         [](const std::u32string& t) {
             // The prefix takes 3 bytes (one for x, two for the accented letter) and the suffix 2,
             // hence the offset of 3 and the length reduced by 5. With the mixed text that is 16
             // bytes in the source and 11 in the slice. The local pointer to the source goes away
             // on return, so the slice must keep its source alive itself.
             std::string bytes = "x\u00e9" + utf8Bytes(t) + "yz";
             P<IString> source = adopt(new CUTF8String(int(bytes.size()), bytes.data()));
             return P<IString>(
                 adopt(new CStringSlice(source.get(), source->getData() + 3, int(bytes.size()) - 5,
                                        -1, source->getEncoding().get())));
         },
         utf8Bytes, true},
    };
}

class StringModelTest : public ::testing::TestWithParam<ReceiverCase>
{
protected:
    // The locale belongs to the whole process, so TearDown() sets it back to "C" for the tests
    // that follow.
    void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    /// The position of every character and the end, from the expected bytes.
    std::vector<Position> expectedPositions() const
    {
        const ReceiverCase& c = GetParam();
        std::vector<Position> positions;
        int offset = 0;
        // Runs one step past the last character so that the final entry is the end position. In
        // UTF-8 the mixed text gives byte offsets 0, 1, 3, 6, 10 and 11; in UTF-16 they are 0, 2,
        // 4, 6, 10 and 12.
        for (size_t i = 0; i <= c.text.size(); ++i) {
            positions.push_back({int(i), offset});
            if (i < c.text.size())
                offset += int(c.expectedBytes(c.text.substr(i, 1)).size());
        }
        return positions;
    }
};

TEST_P(StringModelTest, BytesAndAccessorsMatchTheEncoding)
{
    const ReceiverCase& c = GetParam();
    P<IString> s = c.make(c.text);
    EXPECT_EQ(bytesOf(s.get()), c.expectedBytes(c.text));
    EXPECT_EQ(s->getLength(), int(c.text.size()));
    EXPECT_EQ(s->getEncodingID(), c.encodingID);
    EXPECT_TRUE(s->hasEncoding(c.encodingID));
    // Flipping the lowest bit always yields an ID different from the string's own.
    EXPECT_FALSE(s->hasEncoding(c.encodingID ^ 1));
    EXPECT_EQ(s->getEncoding()->getID(), c.encodingID);
    EXPECT_EQ(s->canIterateBackwards(), c.backwards);
    EXPECT_FALSE(s->isNull());
    EXPECT_FALSE(s->isEmpty());
    // The terminator is a code point 0 in the string's own encoding, for example two bytes in
    // UTF-16. It lies beyond getByteLength(), so it may be read only when the string reports
    // itself terminated.
    if (s->isTerminated()) {
        int terminatorSize = s->getEncoding()->getEncodedSize(0);
        for (int i = 0; i < terminatorSize; ++i)
            EXPECT_EQ(s->getData()[s->getByteLength() + i], 0);
    }
}

TEST_P(StringModelTest, CharacterAccessByIndexAndPosition)
{
    const ReceiverCase& c = GetParam();
    P<IString> s = c.make(c.text);
    std::vector<Position> positions = expectedPositions();
    const int length = int(c.text.size());
    for (int i = 0; i < length; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s->getPosition(i), positions[i]);
        EXPECT_EQ(s->getChar(i), CodePoint(c.text[i]));
        EXPECT_EQ(s->getChar(positions[i]), CodePoint(c.text[i]));
        EXPECT_EQ(s->getCharUnchecked(i), CodePoint(c.text[i]));
        EXPECT_EQ(s->getCharUnchecked(positions[i]), CodePoint(c.text[i]));
    }
    const Position end = positions.back();
    EXPECT_EQ(s->getPosition(length), end);
    EXPECT_EQ(s->getPosition(-1), Position::invalid());
    EXPECT_EQ(s->getPosition(-7), Position::invalid());
    // Indexes past the end are clamped rather than read.
    EXPECT_EQ(s->getPosition(length + 3), end);
    // Zero stands for "no character" here: reads before the start, at the end or beyond it must
    // all give it instead of failing.
    EXPECT_EQ(s->getChar(-1), 0u);
    EXPECT_EQ(s->getChar(length), 0u);
    EXPECT_EQ(s->getChar(length + 100), 0u);
    EXPECT_EQ(s->getChar(end), 0u);
    EXPECT_EQ(s->getChar(Position::invalid()), 0u);
    EXPECT_EQ(s->getCharUnchecked(length), 0u);
    // The character index is plausible but the byte offset lies far outside the data, so even the
    // unchecked variant has to look at the offset before reading.
    EXPECT_EQ(s->getCharUnchecked(Position{2, 1 << 30}), 0u);
    EXPECT_EQ(s->getCharUnchecked(Position::invalid()), 0u);
}

TEST_P(StringModelTest, NextCharWalksForwardAndStopsAtTheEnd)
{
    const ReceiverCase& c = GetParam();
    P<IString> s = c.make(c.text);
    std::vector<Position> positions = expectedPositions();
    Position pos{0, 0};
    for (size_t i = 0; i < c.text.size(); ++i) {
        EXPECT_EQ(s->nextChar(pos), CodePoint(c.text[i]));
        EXPECT_EQ(pos, positions[i + 1]);
    }
    // At the end the call returns 0 and must leave the position where it is, so a loop may safely
    // call it again.
    EXPECT_EQ(s->nextChar(pos), 0u);
    EXPECT_EQ(pos, positions.back());
    Position invalid = Position::invalid();
    EXPECT_EQ(s->nextChar(invalid), 0u);
    // Not the invalid position, yet its offset is negative; it must be refused as well.
    Position wild{1, -5};
    EXPECT_EQ(s->nextChar(wild), 0u);
}

TEST_P(StringModelTest, PreviousCharWalksBackOrRefuses)
{
    const ReceiverCase& c = GetParam();
    P<IString> s = c.make(c.text);
    std::vector<Position> positions = expectedPositions();
    Position pos = positions.back();
    // Forms that cannot step backwards throw an error whose method name is empty. At the start
    // there is nothing to decode, so there the answer is 0 without a throw.
    if (!c.backwards) {
        try {
            s->previousChar(pos);
            FAIL() << "previousChar did not throw";
        } catch (const CMethodNotImplementedError& e) {
            EXPECT_EQ(e.getMethodName()->getLength(), 0);
        }
        Position start{0, 0};
        EXPECT_EQ(s->previousChar(start), 0u);
        return;
    }
    for (size_t i = c.text.size(); i > 0; --i) {
        EXPECT_EQ(s->previousChar(pos), CodePoint(c.text[i - 1]));
        EXPECT_EQ(pos, positions[i - 1]);
    }
    EXPECT_EQ(s->previousChar(pos), 0u);
    EXPECT_EQ(pos, (Position{0, 0}));
    // Walking back treats the invalid position as the end and returns the last character, whereas
    // nextChar() gives 0 for it.
    Position fromInvalid = Position::invalid();
    EXPECT_EQ(s->previousChar(fromInvalid), CodePoint(c.text.back()));
}

// The code page form runs through this test too, so negative moves have to work even where
// previousChar() throws.
TEST_P(StringModelTest, MovePositionMatchesGetPositionAndClamps)
{
    const ReceiverCase& c = GetParam();
    P<IString> s = c.make(c.text);
    std::vector<Position> positions = expectedPositions();
    const int length = int(c.text.size());
    for (int i = 0; i <= length; ++i) {
        // Reaches two steps beyond the text from either end. With 5 characters, moving from 4 by
        // -7 gives -3, which is clamped to 0.
        for (int n = -length - 2; n <= length + 2; ++n) {
            SCOPED_TRACE(testing::Message() << "from " << i << " by " << n);
            int target = std::clamp(i + n, 0, length);
            EXPECT_EQ(s->movePosition(positions[i], n), positions[target]);
        }
    }
    // The invalid position again counts as the end: a move by 0 turns it into the end position,
    // and a move by -1 lands on the last character.
    EXPECT_EQ(s->movePosition(Position::invalid(), 0), positions.back());
    EXPECT_EQ(s->movePosition(Position::invalid(), -1), positions[length - 1]);
}

TEST_P(StringModelTest, HashDependsOnCodePointsOnly)
{
    const ReceiverCase& c = GetParam();
    EXPECT_EQ(c.make(c.text)->hashCode(), hashOf(c.text));
    // A fixed number guards against hashOf() and the classes changing together. The value of h
    // goes from 97 after "a" to 882 after "b" and 6959 after "c".
    EXPECT_EQ(c.make(U"abc")->hashCode(), 6959);
    EXPECT_EQ(c.make(U"")->hashCode(), 0);
}

TEST_P(StringModelTest, TranscodingKeepsTheCodePoints)
{
    const ReceiverCase& c = GetParam();
    P<IString> s = c.make(c.text);
    // Targets are limited to encodings that can hold every character of the mixed text; Latin-1
    // would replace some of them.
    const P<IString> targets[] = {
        adopt(new CUTF8String(s.get())),
        adopt(new CUTF16String(s.get())),
        adopt(new CWCharString(s.get())),
        adopt(new CUTF32String(s.get())),
    };
    for (const P<IString>& t : targets) {
        SCOPED_TRACE(typeid(*t).name());
        EXPECT_EQ(codePointsOf(t.get()), c.text);
        EXPECT_EQ(t->getLength(), int(c.text.size()));
        EXPECT_TRUE(t->isTerminated());
        EXPECT_EQ(t->hashCode(), s->hashCode());
    }
}

TEST_P(StringModelTest, TerminatedCopiesOnlyWhenNeeded)
{
    const ReceiverCase& c = GetParam();
    P<IString> s = c.make(c.text);
    P<IString> same;
    s->toTerminated(same);
    if (s->isTerminated()) {
        EXPECT_EQ(same.get(), s.get());
    } else {
        // A form without a terminator yields a new plain CString, whatever the class of the
        // receiver; a terminated one hands back itself, as checked above.
        EXPECT_NE(same.get(), s.get());
        EXPECT_TRUE(same->isTerminated());
        EXPECT_EQ(typeid(*same), typeid(CString));
    }
    EXPECT_EQ(bytesOf(same.get()), bytesOf(s.get()));

    // A slice that reaches the end of its source is still not terminated.
    const int length = s->getLength();
    Position from = s->getPosition(1);
    // Starts at the second character and takes all remaining bytes. The character count is passed
    // in as one less than the source's, so it has to agree with the bytes.
    P<IString> tail = adopt(new CStringSlice(s.get(), s->getData() + from.byteOffset,
                                             s->getByteLength() - from.byteOffset, length - 1,
                                             s->getEncoding().get()));
    EXPECT_FALSE(tail->isTerminated());
    EXPECT_EQ(codePointsOf(tail.get()), c.text.substr(1));
    P<IString> copy;
    tail->toTerminated(copy);
    EXPECT_NE(copy.get(), tail.get());
    EXPECT_TRUE(copy->isTerminated());
    EXPECT_EQ(copy->getEncodingID(), c.encodingID);
    EXPECT_EQ(codePointsOf(copy.get()), c.text.substr(1));
    int terminatorSize = copy->getEncoding()->getEncodedSize(0);
    for (int i = 0; i < terminatorSize; ++i)
        EXPECT_EQ(copy->getData()[copy->getByteLength() + i], 0);
}

// GoogleTest builds test names from the returned text, so case names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Receivers, StringModelTest, ::testing::ValuesIn(receiverCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct NullCase
{
    const char* name;
    IString* instance;
    // Result of a second instance() call, compared with the first to show that both return the
    // same shared object.
    IString* again;
    uint32_t encodingID;
    const std::type_info* concreteClass;
    // Worked out with dynamic_cast while the table is built, since the class differs from row to
    // row; concreteClass just names the expected class if this is false.
    bool isConcrete;
};

TEST(NullStringTest, EverySharedNullStringIsEmptyTerminatedAndNull)
{
    const NullCase cases[] = {
        {"UTF8", NullUTF8String::instance(), NullUTF8String::instance(), kUTF8EncodingID,
         &typeid(CUTF8String), dynamic_cast<CUTF8String*>(NullUTF8String::instance()) != nullptr},
        {"WChar", NullWCharString::instance(), NullWCharString::instance(), kUTF16EncodingID,
         &typeid(CWCharString),
         dynamic_cast<CWCharString*>(NullWCharString::instance()) != nullptr},
        {"UTF16", NullUTF16String::instance(), NullUTF16String::instance(), kUTF16EncodingID,
         &typeid(CUTF16String),
         dynamic_cast<CUTF16String*>(NullUTF16String::instance()) != nullptr},
        {"UTF32", NullUTF32String::instance(), NullUTF32String::instance(), kUTF32EncodingID,
         &typeid(CUTF32String),
         dynamic_cast<CUTF32String*>(NullUTF32String::instance()) != nullptr},
        {"Latin1", NullLatin1String::instance(), NullLatin1String::instance(), kLatin1EncodingID,
         &typeid(CLatin1String),
         dynamic_cast<CLatin1String*>(NullLatin1String::instance()) != nullptr},
        {"CodePage", NullCPString::instance(), NullCPString::instance(), kCodePageEncodingID,
         &typeid(CCPString), dynamic_cast<CCPString*>(NullCPString::instance()) != nullptr},
    };
    for (const NullCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.instance, nullptr);
        EXPECT_EQ(c.instance, c.again);
        EXPECT_TRUE(c.isConcrete) << c.concreteClass->name();
        EXPECT_TRUE(c.instance->isNull());
        EXPECT_TRUE(c.instance->isEmpty());
        EXPECT_EQ(c.instance->getLength(), 0);
        EXPECT_EQ(c.instance->getByteLength(), 0);
        EXPECT_TRUE(c.instance->isTerminated());
        EXPECT_EQ(c.instance->getEncodingID(), c.encodingID);
        EXPECT_EQ(c.instance->hashCode(), 0);
        int terminatorSize = c.instance->getEncoding()->getEncodedSize(0);
        for (int i = 0; i < terminatorSize; ++i)
            EXPECT_EQ(c.instance->getData()[i], 0);
        // Null strings are already terminated, so no copy is made and the shared object itself
        // comes back.
        P<IString> terminated;
        c.instance->toTerminated(terminated);
        EXPECT_EQ(terminated.get(), c.instance);
    }
}

// Empty and null are separate states: this shared instance has no bytes but must not report itself
// as null.
TEST(NullStringTest, EmptyUTF8StringIsNotNull)
{
    CUTF8String* empty = CUTF8String::emptyInstance();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty, CUTF8String::emptyInstance());
    EXPECT_FALSE(empty->isNull());
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(empty->isTerminated());
    EXPECT_EQ(empty->getByteLength(), 0);
    EXPECT_EQ(empty->getData()[0], 0);
}

TEST(StringConstructionTest, MalformedBytesAreNeitherCountedNorReadNorHashed)
{
    // The literal is split because a hex escape takes every hex digit that follows, so "\xffb"
    // would be read as one escape. The byte FF cannot occur in valid UTF-8.
    const char bytes[] = "a\xff"
                         "b";
    P<IString> s = adopt(new CUTF8String(3, bytes));
    EXPECT_EQ(s->getByteLength(), 3);
    EXPECT_EQ(s->getLength(), 2);
    EXPECT_EQ(codePointsOf(s.get()), U"ab");
    EXPECT_EQ(s->getChar(1), CodePoint('b'));
    Position end = s->getPosition(2);
    // The index counts readable characters while the offset counts all bytes, the malformed one
    // included, which is why they differ here.
    EXPECT_EQ(end, (Position{2, 3}));
    EXPECT_EQ(s->previousChar(end), CodePoint('b'));
    EXPECT_EQ(s->previousChar(end), CodePoint('a'));
    EXPECT_EQ(s->hashCode(), adopt(new CUTF8String(2, "ab"))->hashCode());
}

TEST(StringConstructionTest, ByteLengthDecidesTerminationAndStorageDecidesOwnership)
{
    // Static, so the bytes outlive the strings that merely refer to them.
    static const char abc[] = "abc";
    struct Case
    {
        const char* name;
        int byteLength;
        CString::StorageMode mode;
        bool terminated;
        int length;
        bool sharesBytes;
    };
    // A byte length of -1 means measuring up to the zero, which proves a terminator exists. A
    // count of 2 stops before "c", so the reference is not terminated, while the copy gets a
    // terminator of its own.
    const Case cases[] = {
        {"measured reference", -1, CString::StorageMode::reference, true, 3, true},
        {"counted reference", 2, CString::StorageMode::reference, false, 2, true},
        {"measured copy", -1, CString::StorageMode::copy, true, 3, false},
        {"counted copy", 2, CString::StorageMode::copy, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        P<IString> s = adopt(new CLatin1String(c.byteLength, abc, c.mode));
        EXPECT_EQ(s->isTerminated(), c.terminated);
        EXPECT_EQ(s->getByteLength(), c.length);
        EXPECT_EQ(s->getLength(), c.length);
        EXPECT_EQ(s->getData() == reinterpret_cast<const unsigned char*>(abc), c.sharesBytes);
        if (!c.sharesBytes) {
            EXPECT_EQ(s->getData()[c.length], 0);
        }
    }
}

TEST(StringConstructionTest, AdoptedBufferIsTakenOver)
{
    unsigned char* buffer = CString::allocateBuffer(8);
    // Copies three units: "h", "i" and the zero that the -1 length below relies on to find the
    // end. That gives 2 characters and 4 bytes.
    std::memcpy(buffer, u"hi\0", 6);
    // In adopt mode the string takes over the buffer without copying, so the test must not free
    // it.
    P<IString> s = adopt(new CUTF16String(-1, buffer, -1, CString::StorageMode::adopt));
    EXPECT_EQ(s->getData(), buffer);
    EXPECT_TRUE(s->isTerminated());
    EXPECT_EQ(s->getLength(), 2);
    EXPECT_EQ(s->getByteLength(), 4);
}

TEST(StringConstructionTest, CharacterCountGivenByTheCallerIsKept)
{
    P<IString> s = adopt(new CUTF8String(4, "abcd", 4, CString::StorageMode::reference));
    EXPECT_EQ(s->getLength(), 4);
    P<IString> w = adopt(new CUTF32String(-1, reinterpret_cast<const CodePoint*>(U"xyz")));
    EXPECT_EQ(w->getLength(), 3);
    EXPECT_EQ(w->getByteLength(), 12);
    EXPECT_TRUE(w->isTerminated());
}

TEST(StringConstructionTest, CopyConstructorMakesATerminatedPlainString)
{
    // The first argument counts bytes, so 4 covers just "ab" and the copy has 2 characters.
    P<CUTF16String> source = adopt(new CUTF16String(4, u"abcd"));
    P<IString> copy = adopt(new CString(*source));
    EXPECT_EQ(typeid(*copy), typeid(CString));
    EXPECT_NE(copy->getData(), source->getData());
    EXPECT_TRUE(copy->isTerminated());
    EXPECT_EQ(copy->getEncodingID(), kUTF16EncodingID);
    EXPECT_EQ(bytesOf(copy.get()), bytesOf(source.get()));
    EXPECT_EQ(copy->getLength(), 2);
}

TEST(StringConstructionTest, TranscodingDropsWhatTheTargetCannotHold)
{
    // A lone surrogate has no valid UTF-16 form and is dropped. The rest takes 2 bytes each for
    // "a" and "b" and 4 for U+10FFFF, 8 in all.
    const CodePoint withSurrogate[] = {'a', 0xD800, 'b', 0x10FFFF, 0};
    P<IString> source = adopt(new CUTF32String(-1, withSurrogate));
    P<IString> utf16 = adopt(new CUTF16String(source.get()));
    EXPECT_EQ(codePointsOf(utf16.get()), (std::u32string{U'a', U'b', U'\U0010FFFF'}));
    EXPECT_EQ(utf16->getByteLength(), 8);

    // Latin-1 writes "?" for every character above U+00FF.
    P<IString> latin1 = adopt(new CLatin1String(source.get()));
    EXPECT_EQ(bytesOf(latin1.get()), "a?b?");

    // The cast selects the constructor that transcodes another string; a null source gives an
    // empty, terminated string.
    P<IString> fromNothing = adopt(new CUTF8String(static_cast<const IString*>(nullptr)));
    EXPECT_EQ(fromNothing->getLength(), 0);
    EXPECT_TRUE(fromNothing->isTerminated());
}

TEST(StringConstructionTest, MovePositionOnShortText)
{
    P<IString> s = adopt(new CLatin1String(-1, "abcd", CString::StorageMode::reference));
    EXPECT_EQ(s->movePosition({2, 2}, -1), (Position{1, 1}));
    EXPECT_EQ(s->movePosition({1, 1}, 0), (Position{1, 1}));
    // A position that does not belong to the string is read as the end.
    EXPECT_EQ(s->movePosition({9, 9}, -1), (Position{3, 3}));
}

TEST(TerminatedArrayTest, CountsOnceUpToTheZeroElement)
{
    const char16_t set[] = u" \t\n";
    TTerminatedArray<char16_t> array(set);
    // A count of -1 marks an array not yet measured; getCount() measures it and stores the result
    // in the same field.
    EXPECT_EQ(array.count, -1);
    EXPECT_EQ(array.getCount(), 3);
    EXPECT_EQ(array.count, 3);
    const char* list[] = {"a", "bc", nullptr};
    EXPECT_EQ(TTerminatedArray<const char*>(list).getCount(), 2);
    // A null array has no elements and must not be searched for its zero.
    EXPECT_EQ(TTerminatedArray<CodePoint>(nullptr).getCount(), 0);
}

} // namespace
} // namespace tovu
