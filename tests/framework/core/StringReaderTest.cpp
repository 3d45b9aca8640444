/*
 * Drains StringReader objects and compares the characters and positions they report with the
 * source text. The parameterised suites run over the receiver encodings, reading forwards,
 * backwards and after seeks; the plain tests read C texts, character sets and UTF-8 with stray
 * bytes. A reader stands before its first character until next() returns true, and only then are
 * current() and currentPosition() read. Expected positions come mostly from getPosition on the
 * same string.
 */
#include "framework/core/CUTF8String.h"
#include "framework/core/StringReader.h"
#include "tests/framework/core/StringOperationTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovu {
namespace {

using namespace test;
using Position = IString::Position;

struct Read
{
    std::u32string chars;
    std::vector<Position> positions;
};

// Each entry of positions belongs to the character at the same index in chars. The reader is taken
// by reference so that the caller can query it in its drained state.
Read readAll(StringReader& reader)
{
    Read out;
    while (reader.next()) {
        out.chars += char32_t(reader.current());
        out.positions.push_back(reader.currentPosition());
    }
    return out;
}

/// Longer than several blocks, with characters of every width.
std::u32string longText()
{
    std::u32string text;
    // Each round adds seven characters, 70 in all, and its digit sets it apart, so a jump into the
    // wrong round shows up.
    for (int i = 0; i < 10; ++i)
        text += U"ab\u00E9\u20AC\U0001F600-" + std::u32string(1, char32_t('0' + i));
    return text;
}

class StringReaderTest : public ReceiverTest
{};

/// Receivers whose encoding decodes backwards (all but the code page).
class StringReaderBackwardTest : public ReceiverTest
{};

TEST_P(StringReaderTest, ReadsForwardFromAnyPositionAcrossBlocks)
{
    const std::u32string full = longText();
    // The fallback has 37 characters, none above U+00E9, for a receiver that cannot hold U+20AC or
    // U+1F600.
    const std::u32string text = holds(full) ? full : U"ab\u00E9cdefghijklmnopqrstuvwxyz0123456789";
    const P<IString> s = make(text);
    // The starts include both sides of index 16, the last character, and the end, from which
    // nothing is read.
    for (int start : {0, 1, 15, 16, 17, int(text.size()) - 1, int(text.size())}) {
        SCOPED_TRACE(start);
        StringReader reader(*s, s->getPosition(start));
        const Read read = readAll(reader);
        EXPECT_EQ(text.substr(size_t(start)), read.chars);
        for (size_t i = 0; i < read.positions.size(); ++i)
            EXPECT_EQ(s->getPosition(start + int(i)), read.positions[i]);
        EXPECT_FALSE(reader.next());
        // The expected value counts from where the reader was started, although it is drained by
        // now: from 15 in 37 characters it is 22.
        EXPECT_EQ(int(text.size()) - start, reader.remainingLength());
    }
}

TEST_P(StringReaderBackwardTest, ReadsBackwardFromAnyPosition)
{
    const std::u32string full = longText();
    const std::u32string text = holds(full) ? full : U"ab\u00E9cdefghijklmnopqrstuvwxyz0123456789";
    const P<IString> s = make(text);
    // A backward start is exclusive: from 16 the first character read has index 15, and from 0
    // there is none. The 33 fits both texts, as the shorter has 37 characters.
    for (int start : {int(text.size()), 33, 16, 1, 0}) {
        SCOPED_TRACE(start);
        StringReader reader(*s, s->getPosition(start), false);
        const Read read = readAll(reader);
        const std::u32string before = text.substr(0, size_t(start));
        EXPECT_EQ(std::u32string(before.rbegin(), before.rend()), read.chars);
        for (size_t i = 0; i < read.positions.size(); ++i)
            EXPECT_EQ(s->getPosition(start - 1 - int(i)), read.positions[i]);
        EXPECT_EQ(start, reader.remainingLength());
    }
}

TEST_P(StringReaderTest, SeeksInsideAndOutsideTheBlock)
{
    const std::u32string text = U"abcdefghijklmnopqrstuvwxyz0123456789";
    const P<IString> s = make(text);
    StringReader reader(*s);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(reader.next());
    // The position names the character just read, index 4, not the one after it, so seeking back
    // to it must yield e again.
    const Position e = reader.currentPosition();
    EXPECT_EQ('e', reader.current());
    reader.seek(s->getPosition(2));
    ASSERT_TRUE(reader.next());
    EXPECT_EQ('c', reader.current());
    // Index 30 holds the 4, as the letters fill 0 to 25 and the digits start at 26.
    reader.seek(s->getPosition(30));
    ASSERT_TRUE(reader.next());
    EXPECT_EQ('4', reader.current());
    EXPECT_EQ(s->getPosition(30), reader.currentPosition());
    reader.seek(e);
    ASSERT_TRUE(reader.next());
    EXPECT_EQ('e', reader.current());
    EXPECT_EQ(e, reader.currentPosition());
    // The invalid position acts as the end, but it must not block later seeks to valid positions.
    reader.seek(Position::invalid());
    EXPECT_FALSE(reader.next());
    // After the end, a seek back into the last block reads on from there.
    reader.seek(s->getPosition(34));
    ASSERT_TRUE(reader.next());
    EXPECT_EQ('8', reader.current());
    ASSERT_TRUE(reader.next());
    EXPECT_FALSE(reader.next());
    reader.seek(s->getPosition(35));
    ASSERT_TRUE(reader.next());
    EXPECT_EQ('9', reader.current());
}

INSTANTIATE_TEST_SUITE_P(Receivers, StringReaderTest, testing::ValuesIn(kAllReceivers),
                         receiverTestName);
INSTANTIATE_TEST_SUITE_P(Receivers, StringReaderBackwardTest,
                         testing::Values(Receiver::UTF8, Receiver::UTF16, Receiver::UTF32,
                                         Receiver::Latin1, Receiver::Slice),
                         receiverTestName);

TEST(StringReaderSourcesTest, ReadsCTextsAndCharacterSets)
{
    // A byte of a narrow text stands for one Latin-1 character, so E9 is read as U+00E9.
    StringReader narrow("a\xE9z");
    EXPECT_TRUE(narrow.isTotalKnown());
    EXPECT_EQ(U"a\u00E9z", readAll(narrow).chars);

    // The length of a wide text is not known until counted or read to the end.
    const std::u16string wide = utf16Of(U"x\U0001F600y");
    StringReader counted(wide.c_str());
    EXPECT_FALSE(counted.isTotalKnown());
    // Counted in characters: U+1F600 takes two of the four units, so the result is 3.
    EXPECT_EQ(3, counted.remainingLength());
    StringReader read(wide.c_str());
    EXPECT_EQ(U"x\U0001F600y", readAll(read).chars);
    EXPECT_TRUE(read.isTotalKnown());
    EXPECT_EQ(3, read.totalLength());

    const CodePoint codePoints[] = {'q', 0x10FFFF, 0};
    const IString::USet uset(codePoints);
    StringReader fromCodePoints(uset);
    EXPECT_EQ(std::u32string({U'q', char32_t(0x10FFFF)}), readAll(fromCodePoints).chars);
    // The closing zero ends the set and is not counted as a member.
    EXPECT_EQ(2, uset.count);

    const IString::WSet wset(wide.c_str());
    StringReader fromUnits(wset);
    EXPECT_EQ(U"x\U0001F600y", readAll(fromUnits).chars);

    const IString::CSet cset("\t ");
    StringReader fromBytes(cset);
    EXPECT_EQ(U"\t ", readAll(fromBytes).chars);
    EXPECT_EQ(2, fromBytes.totalLength());

    StringReader empty("");
    EXPECT_FALSE(empty.next());
    EXPECT_EQ(0, empty.totalLength());
}

TEST(StringReaderSourcesTest, SkipsBytesThatFormNoCharacter)
{
    // The literal is split because a hex escape swallows the hex digits after it, and b and c are
    // such digits. The seven bytes are a, two stray continuation bytes, b, a four-byte sequence
    // cut short after two, and c.
    const char bytes[] = "a\x80\x80"
                         "b\xF0\x9F"
                         "c";
    const P<IString> s = adopt<IString>(new CUTF8String(int(sizeof bytes - 1), bytes));
    StringReader forward(*s);
    EXPECT_EQ(U"abc", readAll(forward).chars);
    StringReader backward(*s, {s->getLength(), s->getByteLength()}, false);
    const Read read = readAll(backward);
    EXPECT_EQ(U"cba", read.chars);
    // Read backwards, b comes second. It is character 1 but lies at byte 3, because the skipped
    // bytes still count in the byte offset.
    EXPECT_EQ(Position({1, 3}), read.positions[1]);
}

} // namespace
} // namespace tovu
