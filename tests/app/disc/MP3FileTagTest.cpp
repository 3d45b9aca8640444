/*
 * Exercises CMP3FileTag on small MP3 files built in memory and written to a scratch folder. A case
 * writes tag, audio and record bytes, opens the file through its URI, sets fields, calls
 * saveChanges and compares the bytes then on disk, often the whole file. The helpers here parse
 * the stored tag themselves, so the written layout is checked independently of the class under
 * test. Failed saves are covered as well: the file must keep its bytes, the object must still
 * count as modified, and no temporary file may stay behind.
 */
#include "tests/app/disc/TagTestSupport.h"
#include "tests/support/FuseVolume.h"

#include "app/disc/CMP3FileTag.h"

#include "framework/platform/CURIErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace id3tag::test {
namespace {

namespace fs = std::filesystem;

/// The size of the ID3v2 tag that starts the file, 0 without one.
size_t tagSize(const Bytes& file)
{
    // compare copes with an empty file, but a file that does start with "ID3" must hold the whole
    // ten-byte header, since bytes 6 to 9 are read without a length check.
    if (file.compare(0, 3, "ID3") != 0)
        return 0;
    size_t size = 0;
    // The size has seven bits in each byte, the top bit being clear. Bytes 00 00 02 01 give 2 << 7
    // | 1 = 257, and the ten header bytes added below make 267.
    for (int i = 6; i < 10; ++i)
        size = size << 7 | (static_cast<unsigned char>(file[i]) & 0x7F);
    return 10 + size;
}

/// The frame ids of a stored version-2.3 tag without unsynchronisation, in their order.
std::vector<std::string> frameIds(const Bytes& file)
{
    std::vector<std::string> ids;
    const size_t end = tagSize(file);
    // Stops at the tag's end or at the first zero byte where an id would start, which is padding.
    // Without a tag the end is 0, so the loop does not run and the list stays empty.
    for (size_t offset = 10; offset + 10 <= end && file[offset] != 0;) {
        ids.push_back(file.substr(offset, 4));
        size_t size = 0;
        // Unlike the tag header, a version-2.3 frame size uses all eight bits of each byte, and it
        // leaves out the frame's own ten-byte header. A TIT2 frame for "Old Title" has 1 + 9 + 1 =
        // 11 content bytes, so the next frame is 21 bytes further on.
        for (size_t i = offset + 4; i < offset + 8; ++i)
            size = size << 8 | static_cast<unsigned char>(file[i]);
        offset += 10 + size;
    }
    return ids;
}

class MP3FileTagTest : public TagFileTest
{
protected:
    /// Names in the scratch folder, to see temporary files left behind.
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        // The iterator gives entries in no fixed order, so the names are sorted before a test
        // compares them. Subfolders are listed by name but not entered.
        for (const auto& entry : fs::directory_iterator(m_scratch.path()))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

    const Bytes m_audio = audio();
    // The spaces around the title are deliberate: reading must trim them, and a saved record must
    // hold the trimmed title. Genre 17 is Rock, and track 0 leaves the track byte zero.
    const Bytes m_record = record("  Old Title ", "Artist", "Album", "1999", "Comment", 0, 17);
};

// A track byte of 0 reads as "0" and still counts as present. Saving without a change must not add
// an ID3v2 tag or even trim the record's title, so the file is compared byte by byte.
TEST_F(MP3FileTagTest, ReadsAFileWithOnlyAnID3v1RecordAndSavesNothingUnchanged)
{
    const Bytes original = m_audio + m_record;
    CMP3FileTag file(write("a.mp3", original).get());
    EXPECT_EQ(utf8(file.getTitle()), "Old Title");
    EXPECT_EQ(utf8(file.getArtist()), "Artist");
    EXPECT_EQ(utf8(file.getAlbum()), "Album");
    EXPECT_EQ(utf8(file.getYear()), "1999");
    EXPECT_EQ(utf8(file.getSubtitle()), "Comment");
    EXPECT_EQ(utf8(file.getTrack()), "0");
    EXPECT_EQ(utf8(file.getGenre()), "Rock");
    EXPECT_TRUE(file.hasTitle() && file.hasArtist() && file.hasAlbum() && file.hasTrack()
                && file.hasYear() && file.hasGenre() && file.hasSubtitle());
    EXPECT_FALSE(file.isModified());
    file.saveChanges();
    EXPECT_EQ(read("a.mp3"), original);
    EXPECT_EQ(utf8(file.getURI()->toString()), utf8(uri("a.mp3")->toString()));
}

TEST_F(MP3FileTagTest, SavesANewVersion23TagFromTheRecordAndUpdatesTheRecord)
{
    for (const int track : {0, 9}) {
        SCOPED_TRACE(track);
        Bytes recordBytes = m_record;
        // Byte 126 of the 128 holds the track and byte 127 the genre, so both track values share
        // the same record otherwise.
        recordBytes[126] = static_cast<char>(track);
        CMP3FileTag file(write("a.mp3", m_audio + recordBytes).get());
        file.setAlbum(text("New Album"));
        EXPECT_TRUE(file.isModified());
        file.saveChanges();
        EXPECT_FALSE(file.isModified());

        const Bytes saved = read("a.mp3");
        // The length is given because the literal contains a zero byte, which would otherwise end
        // the string after the version number 3.
        ASSERT_EQ(saved.substr(0, 5), Bytes("ID3\3\0", 5));
        std::vector<std::string> expected = {"TIT2", "TPE1", "TALB", "TYER",
                                             "TCON", "TRCK", "TIT3"};
        // Index 5 is TRCK: a track of 0 is not carried into the new tag, although getTrack still
        // answers "0" when the file is read again.
        if (track == 0)
            expected.erase(expected.begin() + 5);
        EXPECT_EQ(frameIds(saved), expected);
        const size_t size = tagSize(saved);
        EXPECT_EQ(saved.substr(size, m_audio.size()), m_audio);
        // Together with the comparison above, this shows that the audio follows the tag directly
        // and that one record of 128 bytes closes the file, with nothing inserted or doubled.
        EXPECT_EQ(saved.size(), size + m_audio.size() + 128);
        Bytes updated = record("Old Title", "Artist", "New Album", "1999", "Comment", track, 17);
        EXPECT_EQ(saved.substr(saved.size() - 128), updated);
        EXPECT_EQ(names(), std::vector<std::string>{"a.mp3"});

        CMP3FileTag again(uri("a.mp3").get());
        EXPECT_EQ(utf8(again.getAlbum()), "New Album");
        EXPECT_EQ(utf8(again.getTitle()), "Old Title");
        EXPECT_EQ(utf8(again.getTrack()), track ? "9" : "0");
    }
}

// A frame that is present wins even with empty text, so the record's "Old Title" stays hidden. The
// album has no frame and therefore comes from the record.
TEST_F(MP3FileTagTest, PrefersTheID3v2FrameEvenWhenItIsEmpty)
{
    CMP3FileTag file(
        write("a.mp3",
              id3Tag(3, frame("TIT2", latin1Text("")) + frame("TPE1", latin1Text("V2 Artist")))
                  + m_audio + m_record)
            .get());
    EXPECT_EQ(utf8(file.getTitle()), "");
    EXPECT_EQ(utf8(file.getArtist()), "V2 Artist");
    EXPECT_EQ(utf8(file.getAlbum()), "Album");
}

TEST_F(MP3FileTagTest, NamesTheGenreOfTheID3v2NumberOrTheRecord)
{
    struct Case
    {
        const char* name;
        Bytes tag;
        Bytes tail;
        const char* genre;
    };
    // A number in parentheses decides, and the record is asked when the frame has none: "Jazz" and
    // "(x)" fall through to the record's genres 0 and 40. "(200)" is a number without a genre, so
    // the result is empty and the record's Blues is not used.
    const Case cases[] = {
        {"number and name", id3Tag(3, frame("TCON", latin1Text("(17)Rock"))), "", "Rock"},
        {"plain name", id3Tag(3, frame("TCON", latin1Text("Jazz"))),
         record("", "", "", "", "", 0, 0), "Blues"},
        {"unknown number", id3Tag(3, frame("TCON", latin1Text("(200)"))),
         record("", "", "", "", "", 0, 0), ""},
        {"no number", id3Tag(3, frame("TCON", latin1Text("(x)"))),
         record("", "", "", "", "", 0, 40), "AlternRock"},
        {"no tags", "", "", ""},
        {"record 255", "", record("", "", "", "", "", 0, 255), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMP3FileTag file(write("a.mp3", c.tag + m_audio + c.tail).get());
        EXPECT_EQ(utf8(file.getGenre()), c.genre);
    }
}

TEST_F(MP3FileTagTest, SetsGenresAndTracksInBothTags)
{
    struct Case
    {
        const char* genre;
        const char* track;
        const char* tcon;
        int genreByte;
        int trackByte;
    };
    // A known genre is stored as its number in parentheses. An unknown one such as "Rock n" leaves
    // the TCON text empty and puts 12, Other, in the record. The track frame keeps the text as
    // given, while the record takes its leading number: "7/12" gives 7, "+3" gives 3 and "A-side"
    // gives 0.
    const Case cases[] = {
        {"rock and roll", "7/12", "(78)", 78, 7},
        {"Rock n", "A-side", "", 12, 0},
        {"hip hop", "+3", "(7)", 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.genre);
        {
            CMP3FileTag file(write("a.mp3", m_audio + m_record).get());
            file.setGenre(text(c.genre));
            file.setTrack(text(c.track));
            EXPECT_EQ(utf8(file.getTrack()), c.track);
            file.saveChanges();
        }
        const Bytes saved = read("a.mp3");
        // The search is for the complete frame, header and size included, so a longer or
        // differently encoded text would not match.
        EXPECT_NE(saved.find(frame("TCON", latin1Text(c.tcon))), Bytes::npos);
        EXPECT_NE(saved.find(frame("TRCK", latin1Text(c.track))), Bytes::npos);
        EXPECT_EQ(static_cast<unsigned char>(saved[saved.size() - 1]), c.genreByte);
        EXPECT_EQ(static_cast<unsigned char>(saved[saved.size() - 2]), c.trackByte);
    }
}

TEST_F(MP3FileTagTest, ChangesOnlyTheRecordOfAVersion24File)
{
    // The version-2.4 tag must survive byte for byte, including its 20 bytes of padding. The frame
    // helper writes plain sizes, which are also valid for version 2.4 here because the 12 content
    // bytes are below 128.
    const Bytes v24 = id3Tag(4, frame("TIT2", latin1Text("V2.4 Title")) + Bytes(20, '\0'));
    CMP3FileTag file(write("a.mp3", v24 + m_audio + m_record).get());
    EXPECT_EQ(utf8(file.getTitle()), "Old Title");
    EXPECT_EQ(utf8(file.getGenre()), "Rock");
    file.setTitle(text("New Title"));
    EXPECT_EQ(utf8(file.getTitle()), "New Title");
    file.saveChanges();
    EXPECT_EQ(read("a.mp3"),
              v24 + m_audio + record("New Title", "Artist", "Album", "1999", "Comment", 0, 17));
}

// With an unsupported tag version and no record there is no place to store the title, so saving
// has to fail rather than drop the change silently.
TEST_F(MP3FileTagTest, RefusesToSaveAVersion24FileWithoutARecord)
{
    const Bytes original = id3Tag(4, frame("TIT2", latin1Text("V2.4 Title"))) + m_audio;
    CMP3FileTag file(write("a.mp3", original).get());
    file.setTitle(text("New Title"));
    EXPECT_THROW(file.saveChanges(), tovu::CFileError);
    EXPECT_TRUE(file.isModified());
    EXPECT_EQ(read("a.mp3"), original);
    EXPECT_EQ(names(), std::vector<std::string>{"a.mp3"});

    // The record was removed after the file was read.
    CMP3FileTag withRecord(write("b.mp3", original + m_record).get());
    withRecord.setTitle(text("New Title"));
    // Takes the record away behind the object's back. The save must go by the file as it is now,
    // not by what was found when it was opened.
    write("b.mp3", original);
    EXPECT_THROW(withRecord.saveChanges(), tovu::CFileError);
    EXPECT_EQ(read("b.mp3"), original);
    EXPECT_EQ(names(), (std::vector<std::string>{"a.mp3", "b.mp3"}));
}

TEST_F(MP3FileTagTest, WritesNoRecordWhereTheFileHasNone)
{
    const Bytes original = id3Tag(3, frame("TIT2", latin1Text("Title"))) + m_audio;
    CMP3FileTag file(write("a.mp3", original).get());
    file.setSubtitle(text("Sub"));
    file.saveChanges();
    const Bytes saved = read("a.mp3");
    // The rest of the file after the tag must equal the audio exactly, so an appended record would
    // show up here.
    EXPECT_EQ(saved.substr(tagSize(saved)), m_audio);

    // A record that disappeared after the file was read is not written, and no audio is cut.
    CMP3FileTag changed(write("b.mp3", original + m_record).get());
    changed.setTitle(text("Other"));
    write("b.mp3", original);
    changed.saveChanges();
    const Bytes savedB = read("b.mp3");
    EXPECT_EQ(savedB.substr(tagSize(savedB)), m_audio);
}

// Saving must reach the link's target. Replacing the name that was opened would turn the link into
// a regular file and leave the real file with its old title.
TEST_F(MP3FileTagTest, ReplacesTheFileBehindALinkAndKeepsItsMode)
{
    fs::create_directory(path("real"));
    write("real/a.mp3", id3Tag(3, frame("TIT2", latin1Text("Title"))) + m_audio + m_record);
    ASSERT_EQ(::chmod(path("real/a.mp3").c_str(), 0640), 0);
    fs::create_symlink("real/a.mp3", path("link.mp3"));
    {
        CMP3FileTag file(uri("link.mp3").get());
        file.setTitle(text("Through the link"));
        file.saveChanges();
    }
    EXPECT_TRUE(fs::is_symlink(path("link.mp3")));
    struct stat status
    {};
    ASSERT_EQ(::stat(path("real/a.mp3").c_str(), &status), 0);
    // The mask drops the file type bits from st_mode and keeps the permissions together with the
    // set-id and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(utf8(CMP3FileTag(uri("real/a.mp3").get()).getTitle()), "Through the link");
    EXPECT_EQ(names(), (std::vector<std::string>{"link.mp3", "real"}));
    EXPECT_EQ(fs::directory_iterator(path("real"))->path().filename(), "a.mp3");
}

TEST_F(MP3FileTagTest, SavesAFileOnAFatVolume)
{
    // A USB stick's file system: no modes, no unnamed temporaries.
    const FuseVolume stick(FuseVolume::Kind::kFat);
    if (!stick.whyNot().empty())
        GTEST_SKIP() << stick.whyNot();
    ScratchFolder::write(stick / "a.mp3", m_audio + m_record);
    {
        // The volume lies outside the scratch folder, so the fixture's uri and write helpers do
        // not apply and the path is converted directly.
        CMP3FileTag file(tovu::posix::pathToURI(text(stick / "a.mp3")).get());
        file.setTitle(text("On the stick"));
        file.saveChanges();
    }
    EXPECT_EQ(utf8(CMP3FileTag(tovu::posix::pathToURI(text(stick / "a.mp3")).get()).getTitle()),
              "On the stick");
    EXPECT_EQ(ScratchFolder::names(stick.path()), std::vector<std::string>{"a.mp3"});
}

TEST_F(MP3FileTagTest, LeavesTheFileAsItWasWhenSavingFails)
{
    // The record lies inside the ID3v2 tag: there is no audio count that makes sense.
    Bytes overlapping = id3Tag(3, frame("TIT2", latin1Text("Title")) + Bytes(200, '\0'));
    // The tag fills the whole file: 10 + 17 + 200 = 227 bytes. The record mark goes to byte 99,
    // inside the tag, so the audio count would be 227 - 227 - 128 = -128. Three bytes replace
    // three, which keeps the header's size right.
    overlapping.replace(overlapping.size() - 128, 3, "TAG");
    CMP3FileTag file(write("a.mp3", overlapping).get());
    file.setTitle(text("New"));
    EXPECT_THROW(file.saveChanges(), tovu::CFileError);
    EXPECT_TRUE(file.isModified());
    EXPECT_EQ(read("a.mp3"), overlapping);
    EXPECT_EQ(names(), std::vector<std::string>{"a.mp3"});

    // A file that is gone.
    CMP3FileTag gone(write("b.mp3", m_audio + m_record).get());
    gone.setTitle(text("New"));
    fs::remove(path("b.mp3"));
    EXPECT_THROW(gone.saveChanges(), tovu::CException);
    EXPECT_TRUE(gone.isModified());
    // The failed save must not create b.mp3 anew, nor leave a temporary file for it.
    EXPECT_EQ(names(), std::vector<std::string>{"a.mp3"});

    EXPECT_THROW(CMP3FileTag(uri("missing.mp3").get()), tovu::CFileNotFoundError);
}

} // namespace
} // namespace id3tag::test
