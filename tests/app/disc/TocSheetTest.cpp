// Toc files read as cdrdao reads them: their pieces, starts and texts, the table of contents
// they lay out, and what is wrong with those that cannot be read. The cdrdao-checked layouts of
// real files are in DiscImageTest; these are the edges around them.
#include "app/disc/CDiscAccessError.h"
#include "app/disc/CTocSheet.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace slx::test {
namespace {

/// `blocks` sectors of 2352 bytes as the bytes a piece's file holds.
constexpr int64_t sectors(int64_t blocks)
{
    // One such sector is also one block of sound: 588 stereo samples of 4 bytes.
    return blocks * 2352;
}

// Pieces follow one another in their track, each run of one mode padded to whole blocks; START
// without a time and PREGAP end the pregap where the pieces before them end; the tracks follow
// one another from their starts.
TEST(TocSheet, LayoutFollowsThePiecesAndTheirStarts)
{
    // One toc text with the file lengths handed to LayOut, so no audio or data file has to exist
    // on disk, and the table of contents expected from them.
    struct Case
    {
        const char* name;
        std::string text;
        /// The bytes each piece's file holds, in order; 0 for pieces of no file.
        std::vector<int64_t> pieceBytes;
        // One entry for each track, in blocks. Pregap blocks are in no length: with START 00:00:30
        // the second track begins at 75 + 30 = 105 and keeps 150 - 30 = 120 blocks, while the
        // first one's length stays 75.
        std::vector<int> starts, lengths;
    };
    // Times are minutes:seconds:frames with 75 frames to a second, so 00:01:00 is 75 blocks. In
    // the first case track 1 takes 75 blocks and track 2, reading from block 75 of 200, gets the
    // other 125. For FILE a plain count means samples: in the second case 352800 - 1000 = 351800
    // samples need 598.3 blocks, padded to 599, and the next track's 1000 samples need 2.
    const Case cases[] = {
        {"a file cut by start and length",
         "CD_DA TRACK AUDIO FILE \"a.bin\" 0 00:01:00 TRACK AUDIO FILE \"a.bin\" 00:01:00",
         {sectors(200), sectors(200)},
         {0, 75},
         {75, 125}},
        {"samples: each track padded by itself",
         "CD_DA TRACK AUDIO FILE \"a.bin\" 1000 TRACK AUDIO FILE \"a.bin\" 0 1000",
         {sectors(600), sectors(600)},
         {0, 599},
         {599, 2}},
        {"a byte offset before the data",
         "CD_DA TRACK AUDIO FILE \"a.bin\" #2352 0",
         {sectors(99)},
         {0},
         {99}},
        {"START after silence, rounded up to a block",
         "CD_DA TRACK AUDIO FILE \"a.bin\" 0 00:01:00 TRACK AUDIO SILENCE 1000 START "
         "FILE \"a.bin\" 0 00:01:00",
         {sectors(100), 0, sectors(100)},
         {0, 77},
         {75, 75}},
        {"START with a time keeps the pregap in the track before",
         "CD_DA TRACK AUDIO FILE \"a.bin\" 0 00:01:00 TRACK AUDIO FILE \"a.bin\" 0 00:02:00 "
         "START 00:00:30",
         {sectors(200), sectors(200)},
         {0, 105},
         {75, 120}},
        {"PREGAP of a data track is zero data",
         "CD_ROM TRACK MODE1 DATAFILE \"d.iso\" TRACK MODE1 PREGAP 00:02:00 DATAFILE \"d.iso\"",
         {2048 * 300, 0, 2048 * 300},
         {0, 450},
         {300, 300}},
        {"zero data of another mode is a run of its own",
         "CD_ROM TRACK MODE1 DATAFILE \"d.iso\" 1000 ZERO MODE2 1000",
         {2048 * 300, 0},
         {0},
         {2}},
        {"DATAFILE in an audio track counts bytes",
         "CD_DA TRACK AUDIO DATAFILE \"a.bin\" 4704 ZERO 1",
         {sectors(10), 0},
         {0},
         {3}},
        {"a stream is as long as it says",
         "CD_DA TRACK AUDIO FILE \"-\" 0 00:00:10 SILENCE 00:00:05 TRACK MODE1 FIFO \"/tmp/f\" "
         "00:00:01",
         {0, 0, 0},
         {0, 15},
         {15, 1}},
        {"a mixed-mode disc in one file",
         "CD_ROM TRACK MODE1 DATAFILE \"m.bin\" 00:04:00 ZERO MODE1 00:02:00 TRACK AUDIO "
         "SILENCE 00:02:00 START 00:02:00 FILE \"m.bin\" #614400 0",
         {614400 + sectors(300), 0, 0, sectors(300)},
         {0, 600},
         {450, 300}},
    };
    // Data pieces count bytes. 1000 bytes of MODE1 and 1000 zero bytes of MODE2 are padded
    // separately and take 2 blocks, though 2000 bytes would fit into one block of 2048. On the
    // mixed-mode disc the data track has 300 blocks from the file and 150 of zeros, the silence
    // adds a pregap of 150, and so the audio starts at 600; its byte offset 614400 is 300 * 2048,
    // the end of the data in the shared file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            std::vector<int> starts, lengths;
            for (const SheetExtent& extent :
                 CTocSheet("/discs/x.toc", c.text).LayOut(c.pieceBytes)) {
                starts.push_back(extent.start);
                lengths.push_back(extent.length);
            }
            EXPECT_EQ(starts, c.starts);
            EXPECT_EQ(lengths, c.lengths);
        } catch (const CDiscAccessError& error) {
            // A sheet that is refused fails its own case with the fault's text, and the remaining
            // cases still run.
            ADD_FAILURE() << tovu::toUTF8Bytes(error.getDetail());
        }
    }
}

// The texts of the lowest language given, as written: octal escapes and \" resolved, UTF-8
// where the bytes are, else Latin-1; binary items, comments and keywords in any case pass.
TEST(TocSheet, TextsAreThoseOfTheLowestLanguage)
{
    // The header is in lower case and the comment holds an unpaired quote, which must not open a
    // text. In both CD_TEXT blocks language 1 comes first, so taking the first block found would
    // give the wrong titles.
    const std::string text =
        "cd_da // a comment \"with a quote\n"
        "CD_TEXT { LANGUAGE_MAP { 0 : EN 1 : 9 }\n"
        "  LANGUAGE 1 { TITLE \"Second\" }\n"
        "  LANGUAGE 0 { TITLE \"Gr\\366\\337te \\\"Hits\\\"\" PERFORMER \"Caf\xC3\xA9\"\n"
        "    GENRE { 0, 8, 65, 0 } SIZE_INFO { } UPC_EAN \"\" }\n"
        "}\n"
        "TRACK AUDIO CD_TEXT { LANGUAGE 1 { TITLE \"Zweite\" } LANGUAGE 0 { TITLE \"\\\\one\" "
        "SONGWRITER \"S\" MESSAGE \"M\" } }\n"
        "FILE \"a b.bin\" 0\n"
        "TRACK AUDIO FILE \"a b.bin\" 0\n";
    const CTocSheet toc("/discs/x.toc", text);
    // Octal 366 and 337 are the bytes F6 and DF, which are not valid UTF-8 here and so are read as
    // Latin-1 and become C3 B6 and C3 9F. The performer's bytes are UTF-8 already and pass
    // unchanged.
    EXPECT_EQ(toc.GetDiscTexts()[0], "Gr\xC3\xB6\xC3\x9Fte \"Hits\"");
    EXPECT_EQ(toc.GetDiscTexts()[1], "Caf\xC3\xA9");
    ASSERT_EQ(toc.GetTracks().size(), 2u);
    // A doubled backslash stays as it is: the file holds two before "one", and so does the result.
    // Just the octal escapes and the escaped quote are resolved.
    EXPECT_EQ(toc.GetTracks()[0].texts[0], "\\\\one");
    EXPECT_EQ(toc.GetTracks()[0].texts[2], "S");
    EXPECT_EQ(toc.GetTracks()[0].texts[5], "M");
    // A track without CD_TEXT has empty texts; it does not take over those of the disc or of the
    // track before.
    EXPECT_EQ(toc.GetTracks()[1].texts[0], "");
    EXPECT_EQ(toc.GetTracks()[0].pieces[0].name, "a b.bin");
    EXPECT_EQ(toc.Locate("a b.bin"), "/discs/a b.bin");

    // Without language 0, language 1.
    const CTocSheet other("/discs/y.toc",
                          "CD_DA TRACK AUDIO CD_TEXT { LANGUAGE 3 { TITLE \"c\" } "
                          "LANGUAGE 1 { TITLE \"a\" } } FILE \"a.bin\" 0");
    EXPECT_EQ(other.GetTracks()[0].texts[0], "a");

    // Where the files it names lie, for the sheet search of a bin.
    const ScratchFolder folder;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // ScanFiles opens the file.
    std::ofstream(folder / "n.toc") << "CD_ROM TRACK MODE1 DATAFILE \"d.bin\" FIFO \"f\" 1 "
                                       "TRACK AUDIO SILENCE 1 FILE \"w.wav\" 0";
    // The FIFO and the silence are left out, and the order is that of the sheet. Neither listed
    // file exists in the fresh folder, so the names come from the text alone. A toc file that is
    // missing gives an empty list instead of an error.
    EXPECT_EQ(CTocSheet::ScanFiles(folder / "n.toc"),
              (std::vector<std::filesystem::path>{folder / "d.bin", folder / "w.wav"}));
    EXPECT_TRUE(CTocSheet::ScanFiles(folder / "none.toc").empty());
}

// Each fault names the file, the line and what is wrong there.
TEST(TocSheet, FaultsSayWhichLineAndWhatIsWrong)
{
    // A faulty sheet and a part of the message it must cause. Several expected texts leave out the
    // beginning or the end of the message, so they are searched for in it, not compared with it.
    struct Case
    {
        const char* name;
        std::string text;
        // Empty where no file length bears on the fault. The faults about offsets, lengths and
        // indexes show up when the pieces are laid out, which needs one entry for each piece.
        std::vector<int64_t> pieceBytes;
        const char* expected;
    };
    const std::string head = "CD_DA\nTRACK AUDIO\n";
    const std::string file = "FILE \"a.bin\" 0\n";
    const Case cases[] = {
        {"stray character",
         head + "FILE \"a.bin\" 0 ; \n",
         {},
         "Line 3 of the toc file \"/d/x.toc\" holds \";\", which is no word"},
        {"open text",
         head + "FILE \"a.bin 0\n",
         {},
         "Line 3 of the toc file \"/d/x.toc\" opens a quoted text"},
        {"no tracks", "CD_DA\n", {}, "The toc file \"/d/x.toc\" names no track."},
        {"before the tracks",
         "CD_DA\nFILE \"a.bin\" 0\n",
         {},
         "Line 2 of the toc file \"/d/x.toc\" gives \"FILE\" before the first TRACK"},
        {"track mode",
         "CD_DA\nTRACK MODE3\n" + file,
         {},
         "Line 2 of the toc file \"/d/x.toc\" gives \"MODE3\" where a track mode"},
        {"no data",
         head + "TRACK AUDIO\n" + file,
         {},
         "Line 3 of the toc file \"/d/x.toc\" gives \"TRACK\" where the track's data"},
        {"ends early",
         head + "FILE \"a.bin\"",
         {},
         "The toc file \"/d/x.toc\" ends at line 3, where a time or a number of samples belongs."},
        {"out of place",
         head + file + "INDEX 00:01:00\nFILE \"a.bin\" 0\n",
         {sectors(300), sectors(300)},
         "Line 5 of the toc file \"/d/x.toc\" gives \"FILE\", which has no place there"},
        {"time",
         head + "FILE \"a.bin\" 0 00:60:00\n",
         {},
         "gives the time \"00:60:00\", which is no time on a disc"},
        {"large number",
         head + "FILE \"a.bin\" 0 1234567890123\n",
         {},
         "gives the number \"1234567890123\""},
        {"file in a data track",
         "CD_ROM\nTRACK MODE1\n" + file,
         {},
         "Line 3 of the toc file \"/d/x.toc\" gives FILE in a track of data"},
        {"silence with sub-channel data",
         "CD_DA\nTRACK AUDIO RW\nSILENCE 100\n",
         {},
         "gives SILENCE in a track of data or of sub-channel data"},
        {"sound mixed with data",
         head + file + "ZERO 00:01:00\n",
         {},
         "Line 4 of the toc file \"/d/x.toc\" gives ZERO in a track whose other pieces"},
        {"silence of no length",
         head + "SILENCE 0\n",
         {},
         "Line 3 of the toc file \"/d/x.toc\" gives SILENCE a length of 0."},
        {"START twice",
         head + "PREGAP 00:01:00\n" + file + "START\n",
         {},
         "Line 5 of the toc file \"/d/x.toc\" gives a second START"},
        {"language block",
         "CD_DA CD_TEXT { LANGUAGE 8 { } }\n" + head + file,
         {},
         "Line 1 of the toc file \"/d/x.toc\" gives the language block \"8\""},
        {"offset past the end",
         head + "FILE \"a.bin\" #5000 0\n",
         {-1},
         "Line 3 of the toc file \"/d/x.toc\" reads \"/d/a.bin\" from byte 5000, past its end."},
        {"start past the end",
         head + "FILE \"a.bin\" 00:02:00\n",
         {sectors(150)},
         "reads \"/d/a.bin\" from sample 88200, past the end of its sound."},
        {"longer than the file",
         head + "FILE \"a.bin\" 0 00:02:01\n",
         {sectors(150)},
         "Line 3 of the toc file \"/d/x.toc\" reads more of \"/d/a.bin\" than it holds."},
        {"stream without a length",
         head + "FILE \"-\" 0\n",
         {0},
         "reads \"/d/-\" without giving its length"},
        {"empty file",
         head + file,
         {0},
         "Line 3 of the toc file \"/d/x.toc\" reads \"/d/a.bin\" from sample 0, past the end"},
        {"START past the track",
         head + file + "START 00:04:00\n",
         {sectors(300)},
         "Line 4 of the toc file \"/d/x.toc\" places the track's start at 00:04:00, at or past the "
         "end"},
        {"index at the start",
         head + file + "INDEX 00:00:00\n",
         {sectors(300)},
         "Line 4 of the toc file \"/d/x.toc\" places an index at 00:00:00"},
        {"index past the end",
         head + file + "START 00:01:00\nINDEX 00:03:00\n",
         {sectors(300)},
         "Line 5 of the toc file \"/d/x.toc\" places an index at 00:03:00"},
        {"END within the pregap",
         head + file + "START 00:02:00\nEND 00:01:00\n",
         {sectors(300)},
         "Line 5 of the toc file \"/d/x.toc\" places the track's END at 00:01:00"},
        {"over 100 hours",
         head + "SILENCE 999999:00:00\n",
         {0},
         "Line 2 of the toc file \"/d/x.toc\" starts a track that ends more than 100 hours"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Reading and laying out share the try block because a fault may come from either
            // step. Getting past both means the sheet was accepted, which fails the case.
            CTocSheet("/d/x.toc", c.text).LayOut(c.pieceBytes);
            ADD_FAILURE() << "read";
        } catch (const CDiscAccessError& error) {
            EXPECT_EQ(error.getCode(), kDiscSheetFault);
            const std::string message = tovu::toUTF8Bytes(error.getDetail());
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
    // A hundredth track, a 99th index.
    std::string many = "CD_DA\n";
    for (int i = 1; i <= 100; ++i)
        many += "TRACK AUDIO " + file;
    std::string indexes = head + file;
    for (int i = 1; i <= 99; ++i)
        indexes += "INDEX 00:00:" + std::to_string(i % 75) + "\n";
    const std::pair<std::string, const char*> counted[] = {
        {many, "Line 101 of the toc file \"/d/x.toc\" starts a 100th track"},
        {indexes, "Line 102 of the toc file \"/d/x.toc\" gives a 99th INDEX"},
    };
    for (const auto& [text, expected] : counted) {
        try {
            // LayOut is not called, so the constructor itself has to refuse the count. The index
            // times, which repeat and fall back to zero, therefore do not matter here.
            CTocSheet("/d/x.toc", text);
            ADD_FAILURE() << "read";
        } catch (const CDiscAccessError& error) {
            EXPECT_NE(tovu::toUTF8Bytes(error.getDetail()).find(expected), std::string::npos)
                << tovu::toUTF8Bytes(error.getDetail());
        }
    }
}

} // namespace
} // namespace slx::test
