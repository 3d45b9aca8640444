/*
 * Checks how CID3v2Tag reads, edits and stores ID3v2 tags, with the expected bytes spelled out in
 * full. Most tests build a tag in memory, put it at the start of a scratch file, load it, and
 * compare the decoded texts or the stored bytes with hand-built ones. Loading goes through
 * file.mp3 and storing through out.bin, so the result of a store can be fed straight into the next
 * load. The cases cover versions 2.2 to 2.4, text decoding, compression, damage, padding,
 * unsynchronisation and extended headers.
 */
#include "tests/app/disc/TagTestSupport.h"

#include "app/disc/CID3v2Tag.h"

#include "framework/platform/IOutStream.h"

#include "framework/core/CErrors.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <unistd.h>

namespace id3tag::test {
namespace {

class ID3v2TagTest : public TagFileTest
{
protected:
    /// Loads the tag from the start of a file holding `bytes` and then audio.
    bool load(CID3v2Tag& tag, const Bytes& bytes)
    {
        // The audio after the tag lets a test tell a load that stops at the tag's end from one
        // that runs to the end of the file.
        write("file.mp3", bytes + audio(100));
        const auto in = open("file.mp3");
        const bool present = tag.load(in.get());
        // Taken after the load, so tests can check where the audio would be read from: the tag's
        // full length after a good load, 0 when there is no tag or it is unusable.
        m_position = in->getPosition();
        return present;
    }

    // Returns what the tag writes as bytes. Each call writes out.bin again, so a later read of
    // that file sees the last store.
    Bytes store(CID3v2Tag& tag)
    {
        {
            // The inner block releases the stream before the file is read back.
            const auto out = tovu::openOutStream(uri("out.bin"), 0);
            tag.store(out.get());
            out->close();
        }
        return read("out.bin");
    }

    // Set by load() alone; tests that call tag.load() themselves must ask their own stream.
    int64_t m_position = -1;
};

// Builds the content of a compressed frame: a four-byte big-endian size, then the zlib stream. The
// size is a parameter, not taken from `content`, so that a test can declare a false one.
Bytes compressed(const Bytes& content, uint32_t declaredSize)
{
    // compressBound() gives the worst case, so compress() has room enough; it then sets `size` to
    // the length really used, and the resize below cuts the rest.
    uLongf size = compressBound(content.size());
    Bytes bytes(size, '\0');
    compress(reinterpret_cast<Bytef*>(bytes.data()), &size,
             reinterpret_cast<const Bytef*>(content.data()), content.size());
    bytes.resize(size);
    return bigEndian(declaredSize, 4) + bytes;
}

// Writes the code units as they come, without mark or terminator, so callers can also build wrong
// marks, odd lengths and lone surrogates. U+041F becomes 1F 04 in little-endian and 04 1F in
// big-endian order.
Bytes utf16(const std::u16string& units, bool littleEndian)
{
    Bytes bytes;
    for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += littleEndian ? Bytes{low, high} : Bytes{high, low};
    }
    return bytes;
}

TEST_F(ID3v2TagTest, FindsNoTagInAShortOrForeignStream)
{
    CID3v2Tag tag;
    // Shorter than the ten bytes of a tag header, although it starts with the right letters.
    write("short.mp3", "ID3\3\0");
    EXPECT_FALSE(tag.load(open("short.mp3").get()));
    EXPECT_FALSE(tag.isPresent());

    // Text set beforehand shows that a load which finds no tag still discards the old content.
    tag.setText("TIT2", text("x"));
    EXPECT_FALSE(load(tag, "RIFF0123456789"));
    EXPECT_FALSE(tag.isPresent());
    EXPECT_TRUE(tag.getText("TIT2").isNull());
    EXPECT_TRUE(tag.isChanged());
    EXPECT_EQ(m_position, 0);
}

TEST_F(ID3v2TagTest, LoadsATagThatReachesBeyondTheStreamAsPresentButEmpty)
{
    Bytes bytes = id3Tag(3, frame("TIT2", latin1Text("Title")));
    // Bytes 6 to 9 of the header hold the size, seven bits to a byte. 200 more than the real
    // length also outruns the audio that load() appends.
    bytes.replace(6, 4, syncSafe(static_cast<uint32_t>(bytes.size() + 200)));
    CID3v2Tag tag;
    // Presence and usability are separate answers: the header was recognised, so load() returns
    // true, but no frame is read and the stream stays at the start.
    EXPECT_TRUE(load(tag, bytes));
    EXPECT_FALSE(tag.isUsable());
    EXPECT_TRUE(tag.getText("TIT2").isNull());
    EXPECT_EQ(m_position, 0);
}

TEST_F(ID3v2TagTest, LoadsATagAboveTheSizeLimitAsUnusable)
{
    // A sparse file that holds all the tag's bytes: without the limit it would load.
    const Bytes header = id3Tag(3, "").substr(0, 6) + syncSafe(65 * 1024 * 1024);
    // These are just the ten header bytes: the first six of an empty tag, then the size. Four
    // bytes of seven bits reach up to 256 MiB, so 65 MiB can be expressed.
    write("file.mp3", header);
    // Must succeed: in a file of ten bytes the tag would be refused for reaching beyond the end,
    // and the limit would go untested.
    ASSERT_EQ(::truncate(path("file.mp3").c_str(), 70 * 1024 * 1024), 0);
    CID3v2Tag tag;
    const auto in = open("file.mp3");
    EXPECT_TRUE(tag.load(in.get()));
    EXPECT_FALSE(tag.isUsable());
    EXPECT_EQ(in->getPosition(), 0);
}

// Version 2.2 has ids of three characters, which the tag answers to under their four-character
// names: TT2 as TIT2, TP1 as TPE1. XYZ ends the reading, so the TAL frame after it is lost.
TEST_F(ID3v2TagTest, ReadsVersion22FramesUpToAnUnknownId)
{
    const Bytes frames = frame("TT2", latin1Text("Title")) + frame("TP1", latin1Text("Artist"))
        + frame("XYZ", latin1Text("odd")) + frame("TAL", latin1Text("Album"));
    CID3v2Tag tag;
    ASSERT_TRUE(load(tag, id3Tag(2, frames)));
    EXPECT_EQ(utf8(tag.getText("TIT2")), "Title");
    EXPECT_EQ(utf8(tag.getText("TPE1")), "Artist");
    EXPECT_TRUE(tag.getText("TALB").isNull());

    // New frames get 3-character ids.
    tag.setText("TALB", text("New"));
    const Bytes stored = store(tag);
    // Byte 3 of the header is the major version: an edited 2.2 tag is stored as 2.2, not raised to
    // 2.3.
    EXPECT_EQ(stored.substr(3, 1), "\2");
    EXPECT_NE(stored.find(frame("TAL", latin1Text("New"))), Bytes::npos);
    EXPECT_THROW(tag.setText("TSOA", text("x")), tovu::CInvalidArgError);
}

TEST_F(ID3v2TagTest, KeepsUnknownFramesAndStoresAnUnchangedTagAsItWasRead)
{
    // The PRIV content needs its length given, 5 + 1 + 4 = 10, because a plain literal would end
    // at the NUL inside it.
    const Bytes original = id3Tag(3,
                                  frame("TIT2", latin1Text("Title")) + frame("XXXX", "\x01\x02\x03")
                                      + frame("PRIV", Bytes("owner\0data", 10)) + Bytes(32, '\0'));
    CID3v2Tag tag;
    ASSERT_TRUE(load(tag, original));
    // The padding belongs to the tag, so the stream now stands at the first audio byte.
    EXPECT_EQ(m_position, static_cast<int64_t>(original.size()));
    EXPECT_FALSE(tag.isChanged());
    EXPECT_EQ(store(tag), original);

    tag.setText("TIT2", text("Other"));
    CID3v2Tag again;
    ASSERT_TRUE(load(again, store(tag)));
    EXPECT_EQ(utf8(again.getText("TIT2")), "Other");
    // Both calls write out.bin, in an order the language leaves open. As the contents must be
    // equal, the read below works with either.
    EXPECT_EQ(store(again), store(tag));
    EXPECT_NE(read("out.bin").find(frame("XXXX", "\x01\x02\x03")), Bytes::npos);
}

// A 2.4 tag loads as present but gives out no text and refuses edits, while a store hands back the
// loaded bytes. The FF E0 in the title has no zero between its bytes, so a store that applied
// unsynchronisation again would turn it into FF 00 E0 and be noticed.
TEST_F(ID3v2TagTest, KeepsVersion24TagsReadOnlyAndByteForByte)
{
    // Unsynchronisation flag and bytes that a store would otherwise change.
    const Bytes original =
        id3Tag(4, frame("TIT2", latin1Text("Ti\xFF\xE0tle")) + Bytes(10, '\0'), 0x80);
    CID3v2Tag tag;
    ASSERT_TRUE(load(tag, original));
    EXPECT_TRUE(tag.isReadOnly());
    EXPECT_TRUE(tag.getText("TIT2").isNull());
    EXPECT_THROW(tag.setText("TIT2", text("x")), tovu::CReadOnlyError);
    EXPECT_EQ(store(tag), original);
}

TEST_F(ID3v2TagTest, DecodesTextFrames)
{
    const std::u16string cyrillic = u"Привет";
    struct Case
    {
        const char* name;
        Bytes content;
        // "<null>" means that there is no text at all, "" that there is an empty one. A frame
        // holding just the encoding byte has an empty text; one without content has none.
        std::string expected;
    };
    // The first content byte is the encoding, and text ends at the first NUL. UTF-16 is read in
    // the right order even where the units contradict an FE FF mark, and as little-endian without
    // a mark. An odd last byte is dropped, a surrogate without its partner becomes U+FFFD, and
    // encoding 3 followed by FF FE is still read as UTF-16. The literal after \xD83D is split
    // because the escape would otherwise swallow the b.
    const Case cases[] = {
        {"Latin-1 with terminator", latin1Text("Caf\xE9"), "Café"},
        {"Latin-1 cut at NUL", Bytes("\0ab\0cd", 6), "ab"},
        {"encoding byte only", Bytes(1, '\0'), ""},
        {"empty content", "", "<null>"},
        {"UTF-16 FF FE", "\x01\xFF\xFE" + utf16(cyrillic, true) + Bytes(2, '\0'), "Привет"},
        {"UTF-16 FE FF big-endian", "\x01\xFE\xFF" + utf16(u"Latin", false), "Latin"},
        {"UTF-16 FE FF little-endian", "\x01\xFE\xFF" + utf16(u"Latin", true), "Latin"},
        {"UTF-16 without mark", "\x01" + utf16(u"Plain", true), "Plain"},
        {"UTF-16 odd byte", "\x01\xFF\xFE" + utf16(u"ab", true) + "c", "ab"},
        {"UTF-16 pair", "\x01\xFF\xFE" + utf16(u"a\U0001F600b", true), "a\U0001F600b"},
        {"UTF-16 lone high surrogate",
         "\x01\xFF\xFE"
             + utf16(u"a\xD83D"
                     u"b",
                     true),
         "a\uFFFDb"},
        {"UTF-16 lone low surrogate at end", "\x01\xFF\xFE" + utf16(u"ab\xDE00", true), "ab\uFFFD"},
        {"UTF-16 encoding 3", "\x03\xFF\xFE" + utf16(u"x", true), "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CID3v2Tag tag;
        ASSERT_TRUE(load(tag, id3Tag(3, frame("TIT2", c.content))));
        EXPECT_EQ(utf8(tag.getText("TIT2")), c.expected);
    }
}

// A frame that cannot be unpacked gives no text but does not end the reading: TPE1 after it must
// still be found in each case.
TEST_F(ID3v2TagTest, ReadsCompressedFramesWithinLimitsAndNoEncryptedOnes)
{
    const Bytes title = "A compressed title";
    struct Case
    {
        const char* name;
        Bytes frame;
        std::string expected;
    };
    // The title has 18 characters; with encoding byte and terminator 20 bytes are declared. Two
    // content bytes cannot hold the four-byte size. One zero byte deflates to 9 bytes, so 20000
    // declared bytes are more than 1000 times as much. Flag 0x80 marks compression and 0x40
    // encryption.
    const Case cases[] = {
        {"compressed", frame("TIT2", compressed(latin1Text(title), title.size() + 2), 0x80), title},
        {"two content bytes", frame("TIT2", Bytes(2, '\0'), 0x80), "<null>"},
        {"4 GiB declared", frame("TIT2", compressed(latin1Text(title), 0xFFFFFFFF), 0x80),
         "<null>"},
        {"above 1000 times", frame("TIT2", compressed(Bytes(1, '\0'), 20000), 0x80), "<null>"},
        {"not zlib", frame("TIT2", bigEndian(20, 4) + "not a zlib stream", 0x80), "<null>"},
        {"encrypted", frame("TIT2", "\x01" + latin1Text(title), 0x40), "<null>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CID3v2Tag tag;
        ASSERT_TRUE(load(tag, id3Tag(3, c.frame + frame("TPE1", latin1Text("After")))));
        EXPECT_EQ(utf8(tag.getText("TIT2")), c.expected);
        EXPECT_EQ(utf8(tag.getText("TPE1")), "After");
    }
}

// Unlike a frame that merely cannot be decoded, one whose bounds or id make no sense ends the
// content. What came before is kept, and what follows is dropped, since its start can no longer be
// trusted.
TEST_F(ID3v2TagTest, CutsTheContentAtABrokenFrame)
{
    struct Case
    {
        const char* name;
        Bytes broken;
    };
    // In the last case the three stray bytes shift the header behind them: the id reads as TALT
    // and the size as "PE1" plus a zero byte, 0x50453100, far beyond the tag.
    const Case cases[] = {
        {"invalid id", frame("Ti t", latin1Text("x"))},
        {"beyond the end", "TALB" + bigEndian(5000, 4) + Bytes(2, '\0') + latin1Text("x")},
        {"short encrypted", frame("TALB", "ab", 0x40)},
        {"header cut", Bytes("TAL", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CID3v2Tag tag;
        ASSERT_TRUE(load(tag,
                         id3Tag(3,
                                frame("TIT2", latin1Text("Kept")) + c.broken
                                    + frame("TPE1", latin1Text("Lost")))));
        EXPECT_TRUE(tag.isUsable());
        EXPECT_EQ(utf8(tag.getText("TIT2")), "Kept");
        EXPECT_TRUE(tag.getText("TPE1").isNull());
        // The dropped bytes count as a change, so the store writes the repaired tag instead of the
        // loaded bytes, and without padding in their place.
        EXPECT_TRUE(tag.isChanged());
        EXPECT_EQ(store(tag), id3Tag(3, frame("TIT2", latin1Text("Kept"))));
    }
}

// Latin-1 is used where the text fits and UTF-16 with an FF FE mark otherwise. A second setText()
// for the same id replaces the frame in its place, so TIT2 stays ahead of TPE1.
TEST_F(ID3v2TagTest, WritesLatin1OrUTF16AndReplacesFrames)
{
    CID3v2Tag tag;
    tag.setText("TIT2", text("Café"));
    tag.setText("TPE1", text("Ωmega"));
    tag.setText("TIT2", text("Second"));
    // -1 stands for no genre and leaves a TCON frame with an empty text: encoding byte and
    // terminator, hence the two zero bytes below.
    tag.setGenre(-1);
    // The byte-order mark FF FE is a false sync: the stored tag is unsynchronised.
    const Bytes artist = "\x01\xFF\xFE" + utf16(u"Ωmega", true) + Bytes(2, '\0');
    Bytes artistFrame = frame("TPE1", artist);
    // The frame header takes bytes 0 to 9, the encoding byte 10 and FF 11, so the zero goes in at
    // 12, before FE. The size in the frame header was set before and does not count it.
    artistFrame.insert(12, 1, '\0');
    EXPECT_EQ(
        store(tag),
        id3Tag(3, frame("TIT2", latin1Text("Second")) + artistFrame + frame("TCON", Bytes(2, '\0')),
               0x80));
    EXPECT_EQ(utf8(tag.getText("TPE1")), "Ωmega");
    EXPECT_TRUE(tag.getText("TCON").isEmpty());
    EXPECT_FALSE(tag.getText("TCON").isNull());
    tag.setGenre(17);
    EXPECT_EQ(utf8(tag.getText("TCON")), "(17)");
}

// The content is 17 + 18 + 20 = 55 bytes: two frames and the padding. The first edit lengthens the
// title by 10 and leaves 10 bytes of padding. The second needs 31 more, so the padding is used up
// and the tag grows by 21 to 76 bytes of content. The last one leaves 13 + 18 bytes of frames and
// 45 of padding.
TEST_F(ID3v2TagTest, TakesRoomForLongerFramesFromThePadding)
{
    const Bytes title = frame("TIT2", latin1Text("Short"));
    CID3v2Tag tag;
    ASSERT_TRUE(
        load(tag, id3Tag(3, title + frame("TPE1", latin1Text("Artist")) + Bytes(20, '\0'))));
    const size_t size = store(tag).size();

    tag.setText("TIT2", text("Short plus 15 b"));
    EXPECT_EQ(store(tag).size(), size);
    EXPECT_EQ(utf8(tag.getText("TPE1")), "Artist");

    tag.setText("TIT2", text("Short plus 15 bytes and then 30 bytes more...."));
    const Bytes grown = store(tag);
    EXPECT_EQ(grown,
              id3Tag(3,
                     frame("TIT2", latin1Text("Short plus 15 bytes and then 30 bytes more...."))
                         + frame("TPE1", latin1Text("Artist"))));

    // Shrinking gives the room back to the padding.
    tag.setText("TIT2", text("S"));
    EXPECT_EQ(store(tag).size(), grown.size());
    EXPECT_EQ(utf8(tag.getText("TPE1")), "Artist");
}

// The first zero byte where an id should be starts the padding, so "junk" is not taken for a
// broken frame. The 4 + 4 + 4 bytes keep their length but are stored as zeros, which counts as a
// change.
TEST_F(ID3v2TagTest, ZeroesPaddingThatHoldsOtherBytes)
{
    CID3v2Tag tag;
    ASSERT_TRUE(load(
        tag, id3Tag(3, frame("TIT2", latin1Text("T")) + Bytes(4, '\0') + "junk" + Bytes(4, '\0'))));
    EXPECT_TRUE(tag.isChanged());
    EXPECT_EQ(store(tag), id3Tag(3, frame("TIT2", latin1Text("T")) + Bytes(12, '\0')));
}

TEST_F(ID3v2TagTest, UnsynchronisesOnlyWhatItStores)
{
    CID3v2Tag tag;
    tag.setText("TIT2", text("a\u00FF\u00E0b"));
    const Bytes stored = store(tag);
    // Byte 5 holds the header flags; 0x80 says that zeros were inserted.
    EXPECT_EQ(stored[5], '\x80');
    EXPECT_NE(stored.find("a\xFF\x00\xE0"
                          "b",
                          0, 5),
              Bytes::npos);
    EXPECT_EQ(utf8(tag.getText("TIT2")), "a\u00FF\u00E0b");
    // The zeros go into the output and not into the tag's own content; otherwise a second store
    // would insert more.
    EXPECT_EQ(store(tag), stored);

    CID3v2Tag again;
    ASSERT_TRUE(load(again, stored));
    EXPECT_EQ(utf8(again.getText("TIT2")), "a\u00FF\u00E0b");
    // The size in the header counts the inserted zeros, so the position matches the stored length.
    EXPECT_EQ(m_position, static_cast<int64_t>(stored.size()));

    // A tag that ends in 0xFF gets a zero after it, which the next load removes.
    ASSERT_TRUE(load(
        again,
        id3Tag(3, frame("TIT2", latin1Text("T")) + frame("PRIV", Bytes("owner\0\x01\xFF", 8)))));
    // Nothing was edited, yet the result differs from the loaded bytes: the trailing FF needs its
    // zero and the flag.
    const Bytes ending = store(again);
    EXPECT_EQ(ending,
              id3Tag(3,
                     frame("TIT2", latin1Text("T")) + frame("PRIV", Bytes("owner\0\x01\xFF", 8))
                         + Bytes(1, '\0'),
                     0x80));
    ASSERT_TRUE(load(again, ending));
    // Had the load kept the added zero as content, this store would not give the same bytes again.
    EXPECT_EQ(store(again), ending);
}

TEST_F(ID3v2TagTest, StoresAChangedTagWithoutItsExtendedHeader)
{
    // Extended header: size 10 with a CRC, 40 bytes of declared padding.
    const Bytes extended = bigEndian(10, 4) + bigEndian(0x8000, 2) + bigEndian(40, 4) + "CRC!";
    const Bytes original =
        id3Tag(3, extended + frame("TIT2", latin1Text("Title")) + Bytes(40, '\0'), 0x40);
    CID3v2Tag tag;
    // The extended header's size of 10 covers flags, padding size and CRC (2 + 4 + 4) but not its
    // own four bytes, so the first frame starts 14 bytes into the content.
    ASSERT_TRUE(load(tag, original));
    EXPECT_EQ(utf8(tag.getText("TIT2")), "Title");
    EXPECT_EQ(store(tag), original);

    // The new frame lies in the former padding; the next load must see it.
    tag.setText("TPE1", text("Artist"));
    const Bytes stored = store(tag);
    // The new frame takes 18 of the 40 padding bytes and leaves 22. The 14 bytes of extended
    // header are not turned into padding, so the tag gets shorter by them, and flag 0x40 is
    // cleared.
    EXPECT_EQ(stored,
              id3Tag(3,
                     frame("TIT2", latin1Text("Title")) + frame("TPE1", latin1Text("Artist"))
                         + Bytes(22, '\0')));
    CID3v2Tag again;
    ASSERT_TRUE(load(again, stored));
    EXPECT_EQ(utf8(again.getText("TIT2")), "Title");
    EXPECT_EQ(utf8(again.getText("TPE1")), "Artist");
}

TEST_F(ID3v2TagTest, RepairsABrokenExtendedHeaderOrRefusesIt)
{
    // One object serves all loads, so each of them must also discard what the one before left
    // behind.
    CID3v2Tag tag;
    // A declared padding larger than the tag becomes 0.
    ASSERT_TRUE(load(tag,
                     id3Tag(3,
                            bigEndian(6, 4) + bigEndian(0, 2) + bigEndian(9999, 4)
                                + frame("TIT2", latin1Text("T")),
                            0x40)));
    EXPECT_EQ(utf8(tag.getText("TIT2")), "T");
    EXPECT_TRUE(tag.isChanged());

    // A CRC flag without room for the CRC is dropped with the stray bytes.
    ASSERT_TRUE(load(tag,
                     id3Tag(3,
                            bigEndian(8, 4) + bigEndian(0x8000, 2) + bigEndian(0, 4) + "xx"
                                + frame("TIT2", latin1Text("T")),
                            0x40)));
    EXPECT_EQ(utf8(tag.getText("TIT2")), "T");
    EXPECT_TRUE(tag.isChanged());
    EXPECT_EQ(store(tag), id3Tag(3, frame("TIT2", latin1Text("T"))));

    // A declared padding that reaches into the extended header becomes 0: new frames go after it.
    const Bytes crc = bigEndian(10, 4) + bigEndian(0x8000, 2) + bigEndian(20, 4) + "CRC!";
    // 14 bytes of header and 16 zeros make 30; 20 bytes of padding would begin at 10, inside the
    // header. With the padding taken as 0, the 15-byte frame goes in at 14 and one of the 16 zeros
    // is left.
    ASSERT_TRUE(load(tag, id3Tag(3, crc + Bytes(16, '\0'), 0x40)));
    tag.setText("TIT2", text("New"));
    EXPECT_EQ(utf8(tag.getText("TIT2")), "New");
    EXPECT_EQ(store(tag), id3Tag(3, frame("TIT2", latin1Text("New")) + Bytes(16 - 15, '\0')));

    // An extended header larger than the tag makes it unusable.
    ASSERT_TRUE(load(tag,
                     id3Tag(3,
                            bigEndian(500, 4) + bigEndian(0, 2) + bigEndian(0, 4)
                                + frame("TIT2", latin1Text("T")),
                            0x40)));
    EXPECT_FALSE(tag.isUsable());
    EXPECT_EQ(m_position, 0);
}

// The eight bytes 00 61 FF 00 E0 FF 00 00 shrink to the declared six, 00 61 FF E0 FF 00. Just one
// zero goes after each FF, so the last one stays as terminator.
TEST_F(ID3v2TagTest, ReadsUnsynchronisedTags)
{
    CID3v2Tag tag;
    // Frame sizes count the bytes without the inserted zeros.
    ASSERT_TRUE(load(
        tag,
        id3Tag(3, "TIT2" + bigEndian(6, 4) + Bytes(2, '\0') + Bytes("\0a\xFF\0\xE0\xFF\0\0", 8),
               0x80)));
    EXPECT_EQ(utf8(tag.getText("TIT2")), "a\u00FF\u00E0\u00FF");
}

} // namespace
} // namespace id3tag::test
