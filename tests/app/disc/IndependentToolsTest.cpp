/*
 * Checks CMP3FileTag against other tag software in both directions, with a Python script as
 * go-between. Before each test the script makes MP3 files and a table of the values expected from
 * them. One test reads those files and compares with the table; the other rewrites some of them
 * and lets the script check the result. Both rely on the same order of fields in the tables and in
 * the code.
 */
#include "tests/app/disc/TagTestSupport.h"

#include "app/disc/CMP3FileTag.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace id3tag::test {
namespace {

// This order ties together the columns of both tables, valuesOf() and the values written below;
// change them together.
const std::vector<std::string> kFields = {"title", "artist", "album", "year", "track", "genre"};

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> parts;
    std::stringstream stream(line);
    for (std::string part; std::getline(stream, part, '\t');)
        parts.push_back(part);
    // getline() yields no part after a final tab, so a line with empty last fields comes out
    // short. Filling up to file name plus six fields keeps want[i + 1] in range.
    parts.resize(kFields.size() + 1);
    return parts;
}

std::vector<std::string> valuesOf(const CMP3FileTag& tag)
{
    return {utf8(tag.getTitle()), utf8(tag.getArtist()), utf8(tag.getAlbum()),
            utf8(tag.getYear()),  utf8(tag.getTrack()),  utf8(tag.getGenre())};
}

/// The bytes between the ID3v2 tag and the ID3v1 record.
Bytes audioOf(const Bytes& file)
{
    // The tag size has seven bits to a byte and leaves out the ten header bytes: 00 00 02 01 gives
    // 2 * 128 + 1 = 257, and the audio starts at 267.
    size_t start = 0;
    if (file.compare(0, 3, "ID3") == 0) {
        for (int i = 6; i < 10; ++i)
            start = start << 7 | (static_cast<unsigned char>(file[i]) & 0x7F);
        start += 10;
    }
    // The length is tested first because the subtraction would wrap around in a file shorter than
    // the 128-byte record.
    const bool record = file.size() >= 128 && file.compare(file.size() - 128, 3, "TAG") == 0;
    return file.substr(start, file.size() - start - (record ? 128 : 0));
}

/// Files tagged by Debian's id3v2, eyeD3, mutagen and by the script itself.
class IndependentToolsTest : public TagFileTest
{
protected:
    // Runs before each test, so files changed by one test are made anew for the next. If the
    // script fails, the test body is skipped.
    void SetUp() override
    {
        const std::string command =
            "/usr/bin/python3 '" TAG_TOOLS_SCRIPT "' make '" + path("fixtures") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::string script(const std::string& arguments) const
    {
        return "/usr/bin/python3 '" TAG_TOOLS_SCRIPT "' " + arguments;
    }
};

TEST_F(IndependentToolsTest, ReadsTheValuesThatOtherReadersRead)
{
    std::ifstream expected(path("fixtures/expected.tsv"));
    int files = 0;
    for (std::string line; std::getline(expected, line); ++files) {
        const std::vector<std::string> want = split(line);
        SCOPED_TRACE(want[0]);
        CMP3FileTag tag(uri("fixtures/" + want[0]).get());
        const std::vector<std::string> got = valuesOf(tag);
        for (size_t i = 0; i < kFields.size(); ++i)
            EXPECT_EQ(got[i], want[i + 1]) << kFields[i];
    }
    // A missing table would leave the loop without a single comparison; the count turns that into
    // a failure.
    EXPECT_EQ(files, 13);
}

TEST_F(IndependentToolsTest, WritesTagsThatOtherReadersReadBack)
{
    // The title does not fit into Latin-1, while the artist does, so both ways of storing text
    // reach the other readers.
    const std::vector<std::string> values = {
        "Новый заголовок ☺", "Åsa Artist", "Album", "2024", "7/9", "Jazz"};
    {
        std::ofstream out(path("values.tsv"));
        for (size_t i = 0; i < values.size(); ++i)
            out << values[i] << (i + 1 < values.size() ? '\t' : '\n');
    }
    for (const char* name : {"id3v2-v1-only.mp3", "id3v2-tool.mp3", "mutagen-v23.mp3",
                             "made-extended.mp3", "made-unsync.mp3", "made-compressed.mp3"}) {
        SCOPED_TRACE(name);
        const std::string file = "fixtures/" + std::string(name);
        const Bytes original = read(file);
        {
            // The block ends the tag object before the file is read again.
            CMP3FileTag tag(uri(file).get());
            tag.setTitle(text(values[0]));
            tag.setArtist(text(values[1]));
            tag.setAlbum(text(values[2]));
            tag.setYear(text(values[3]));
            tag.setTrack(text(values[4]));
            tag.setGenre(text(values[5]));
            tag.setSubtitle(text("Subtitle"));
            tag.saveChanges();
        }
        const Bytes saved = read(file);
        // Tags may change their length or be added, but the audio between them must stay the same
        // byte for byte.
        EXPECT_EQ(audioOf(saved), audioOf(original));
        // A new object reads the values from the file, not from what the setters left in memory.
        EXPECT_EQ(valuesOf(CMP3FileTag(uri(file).get())), values);
        const std::string command =
            script("check '" + path(file) + "' '" + path("values.tsv") + "'");
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
}

} // namespace
} // namespace id3tag::test
