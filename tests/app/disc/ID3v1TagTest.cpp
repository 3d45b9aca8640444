/*
 * Takes an ID3v1 tag, the 128-byte record at the end of a file, through files in both directions.
 * The loading tests build the bytes by hand, write them to a file and compare the fields read from
 * it. The storing test checks the written record at its byte offsets, then appends it to other
 * data and loads it again.
 */
#include "tests/app/disc/TagTestSupport.h"

#include "app/disc/CID3v1Tag.h"

#include "framework/platform/IOutStream.h"

#include <gtest/gtest.h>

namespace id3tag::test {
namespace {

class ID3v1TagTest : public TagFileTest
{
protected:
    /// Loads the file and checks that the stream stays where it stood.
    bool load(const Bytes& bytes, CID3v1Tag& tag)
    {
        write("file.mp3", bytes);
        const auto in = open("file.mp3");
        // Starts in the middle, at 63 for the 127-byte case, so a load that leaves the stream at
        // its start or end is noticed.
        in->seek(bytes.size() / 2);
        const bool present = tag.load(in.get());
        EXPECT_EQ(in->getPosition(), static_cast<int64_t>(bytes.size() / 2));
        return present;
    }

    Bytes store(const CID3v1Tag& tag)
    {
        {
            // The stream is closed and released before the file is read back, so that no buffered
            // bytes are missing.
            const auto out = tovu::openOutStream(uri("out.bin"), 0);
            tag.store(out.get());
            out->close();
        }
        return read("out.bin");
    }
};

TEST_F(ID3v1TagTest, ReadsTheRecordFields)
{
    CID3v1Tag tag;
    ASSERT_TRUE(
        load(audio(300) + record("  Title\t", "Artist", "Album", "1999", "Comment", 5, 17), tag));
    EXPECT_TRUE(tag.isPresent());
    EXPECT_EQ(utf8(tag.getTitle()), "Title");
    EXPECT_EQ(utf8(tag.getArtist()), "Artist");
    EXPECT_EQ(utf8(tag.getAlbum()), "Album");
    EXPECT_EQ(utf8(tag.getYear()), "1999");
    EXPECT_EQ(utf8(tag.getComment()), "Comment");
    EXPECT_EQ(tag.getTrackNumber(), 5);
    EXPECT_EQ(tag.getGenreNumber(), 17);
}

TEST_F(ID3v1TagTest, FindsNoRecordWhereThereIsNone)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"127 bytes", record("T", "", "", "", "", 0, 0).substr(0, 127)},
        {"no TAG", audio(500)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CID3v1Tag tag;
        // A title left from earlier shows that a failed load resets the tag: the text becomes
        // empty but not null, and the genre 12 rather than 0, which a record can hold itself.
        tag.setTitle(text("old"));
        EXPECT_FALSE(load(c.bytes, tag));
        EXPECT_FALSE(tag.isPresent());
        EXPECT_TRUE(tag.getTitle().isEmpty() && !tag.getTitle().isNull());
        EXPECT_EQ(tag.getGenreNumber(), 12);
    }
}

TEST_F(ID3v1TagTest, ReadsTheMarkerWithoutRegardToCaseAndLatin1Texts)
{
    Bytes bytes = record("Caf\xE9", "", "", "", "", 0, 255);
    // Replaces three bytes by three, so the record keeps its length and its offsets.
    bytes.replace(0, 3, "tag");
    CID3v1Tag tag;
    ASSERT_TRUE(load(bytes, tag));
    EXPECT_EQ(utf8(tag.getTitle()), "Café");
    EXPECT_EQ(tag.getGenreNumber(), 255);
}

TEST_F(ID3v1TagTest, TellsTheTrackNumberFromAFullComment)
{
    // The comment field has 30 bytes. A zero in its second-last byte makes the last one a track
    // number: 28 characters leave room for 0 and 5, while the "de" of the full comment fills both
    // places and gives track 0.
    const std::string comment28(28, 'c');
    const std::string comment30 = comment28 + "de";
    CID3v1Tag tag;
    ASSERT_TRUE(load(record("", "", "", "", comment30, 0, 0), tag));
    EXPECT_EQ(utf8(tag.getComment()), comment30);
    EXPECT_EQ(tag.getTrackNumber(), 0);

    ASSERT_TRUE(load(record("", "", "", "", comment28, 5, 0), tag));
    EXPECT_EQ(utf8(tag.getComment()), comment28);
    EXPECT_EQ(tag.getTrackNumber(), 5);
}

TEST_F(ID3v1TagTest, StoresCutFieldsLowBitsAndQuestionMarks)
{
    CID3v1Tag tag;
    // Latin-1 has no Ω, so it becomes one question mark; "? and " takes 6 of the 30 bytes and
    // leaves 24 for the 40 letters.
    tag.setTitle(text("Ω and " + std::string(40, 't')));
    tag.setArtist(text("Artist"));
    tag.setYear(text("19999"));
    tag.setComment(text(std::string(30, 'c')));
    // Only the low byte fits: 300 - 256 = 44. Having a track number also cuts the comment to 28
    // bytes, with the zero at 125 and the number at 126.
    tag.setTrackNumber(300);
    tag.setGenreNumber(17);
    const Bytes bytes = store(tag);
    ASSERT_EQ(bytes.size(), 128u);
    EXPECT_EQ(bytes.substr(0, 3), "TAG");
    EXPECT_EQ(bytes.substr(3, 30), "? and " + std::string(24, 't'));
    EXPECT_EQ(bytes.substr(33, 30), "Artist" + Bytes(24, '\0'));
    EXPECT_EQ(bytes.substr(93, 4), "1999");
    EXPECT_EQ(bytes.substr(97, 28), std::string(28, 'c'));
    EXPECT_EQ(bytes[125], '\0');
    EXPECT_EQ(static_cast<unsigned char>(bytes[126]), 44);
    EXPECT_EQ(bytes[127], 17);

    // What was stored reads back, up to the cuts.
    CID3v1Tag again;
    ASSERT_TRUE(load(audio(10) + bytes, again));
    EXPECT_EQ(utf8(again.getArtist()), "Artist");
    EXPECT_EQ(again.getTrackNumber(), 44);
}

} // namespace
} // namespace id3tag::test
