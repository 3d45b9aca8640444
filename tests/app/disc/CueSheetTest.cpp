// Cue sheets read as cdrdao reads them: their files, tracks, gaps and texts, the table of
// contents they lay out, and what is wrong with those that cannot be read.
#include "app/disc/CCueSheet.h"
#include "app/disc/CDiscAccessError.h"
#include "app/disc/DiscText.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace slx::test {
namespace {

/// `bytes` converted by iconv from `from` to `to`; empty when iconv refuses them.
std::string iconv(const std::string& bytes, const char* from, const char* to)
{
    const ScratchFolder folder;
    std::ofstream(folder / "in", std::ios::binary) << bytes;
    const std::string command = std::string("iconv -f ") + from + " -t " + to + " '"
        + (folder / "in") + "' > '" + (folder / "out") + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return std::string();
    std::ifstream in(folder / "out", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string track(int number, const char* mode = "AUDIO")
{
    return "  TRACK " + std::to_string(number) + " " + mode + "\n";
}

std::string index(int number, const char* time)
{
    return "    INDEX " + std::to_string(number) + " " + time + "\n";
}

TEST(CueSheet, FileLinesAreReadAsWritten)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::string> files;
        std::vector<std::string> types;
    };
    const Case cases[] = {
        {"quoted with blanks",
         "FILE \"My Disc (1).bin\" BINARY\n" + track(1) + index(1, "00:00:00"),
         {"My Disc (1).bin"},
         {"BINARY"}},
        {"one word, lower case, CR LF",
         "file disc.img motorola\r\ntrack 01 audio\r\nindex 01 00:00:00\r\n",
         {"disc.img"},
         {"MOTOROLA"}},
        {"no type", "FILE \"a.bin\"\n" + track(1) + index(1, "00:00:00"), {"a.bin"}, {""}},
        {"one per track, indented with tabs",
         "\tFILE \"1.wav\" WAVE\n" + track(1) + index(1, "00:00:00") + "\tFILE 2.bin BINARY\n"
             + track(2) + index(1, "00:00:00"),
         {"1.wav", "2.bin"},
         {"WAVE", "BINARY"}},
        {"one file named twice goes on",
         "FILE a.bin BINARY\n" + track(1) + index(1, "00:00:00") + "FILE a.bin BINARY\n" + track(2)
             + index(1, "00:02:00"),
         {"a.bin"},
         {"BINARY"}},
        {"remarks and codes",
         "REM FILE \"x.bin\" BINARY\nCATALOG 1234567890123\nFILE a.bin BINARY\n" + track(1)
             + "FLAGS DCP\nISRC ABCDE1234567\n" + index(1, "00:00:00"),
         {"a.bin"},
         {"BINARY"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CCueSheet sheet("/discs/album.cue", c.text);
        std::vector<std::string> files;
        std::vector<std::string> types;
        for (const CCueSheet::File& file : sheet.GetFiles()) {
            files.push_back(file.name);
            types.push_back(file.type);
        }
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(types, c.types);
    }
    const CCueSheet sheet("/discs/album.cue",
                          "FILE a.bin BINARY\n" + track(1) + index(1, "00:00:00"));
    EXPECT_EQ(sheet.Locate("sub/a b.bin"), "/discs/sub/a b.bin");
    EXPECT_EQ(sheet.Locate("/elsewhere/a.bin"), "/elsewhere/a.bin");
}

// Texts are UTF-8 when the whole sheet is valid UTF-8, else Latin-1; a text without quotes
// runs to the end of its line; a track's lines are its own, those before the first track the
// disc's.
TEST(CueSheet, TextsAreReadInTheSheetsOwnEncoding)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string discTitle, discPerformer, trackTitle, songwriter;
    };
    const std::string body = "FILE a.bin BINARY\n" + track(1);
    const Case cases[] = {
        {"UTF-8",
         "TITLE \"Gr\xC3\xB6\xC3\x9Fte Erfolge\"\nPERFORMER \"\xCE\x95\xCE\xBB\"\n" + body
             + "TITLE \"Caf\xC3\xA9\"\nSONGWRITER \"Zo\xC3\xAB\"\n" + index(1, "00:00:00"),
         "Gr\xC3\xB6\xC3\x9Fte Erfolge", "\xCE\x95\xCE\xBB", "Caf\xC3\xA9", "Zo\xC3\xAB"},
        {"Latin-1",
         "TITLE \"Gr\xF6\xDFte Erfolge\"\n" + body + "TITLE \"Caf\xE9\"\n" + index(1, "00:00:00"),
         "Gr\xC3\xB6\xC3\x9Fte Erfolge", "", "Caf\xC3\xA9", ""},
        {"one stray byte makes it Latin-1",
         "TITLE \"\xC3\xB6\"\n" + body + "TITLE \"\xE9\"\n" + index(1, "00:00:00"),
         "\xC3\x83\xC2\xB6", "", "\xC3\xA9", ""},
        {"without quotes, lower case",
         "title Best of  \n" + body + "  title  Song One\n" + index(1, "00:00:00"), "Best of", "",
         "Song One", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CCueSheet sheet("/discs/album.cue", c.text);
        EXPECT_EQ(sheet.GetDiscTexts()[0], c.discTitle);
        EXPECT_EQ(sheet.GetDiscTexts()[1], c.discPerformer);
        ASSERT_EQ(sheet.GetTracks().size(), 1u);
        EXPECT_EQ(sheet.GetTracks()[0].texts[0], c.trackTitle);
        EXPECT_EQ(sheet.GetTracks()[0].texts[2], c.songwriter);
    }
    // A byte-order mark goes before the first keyword is read.
    const ScratchFolder folder;
    std::ofstream(folder / "bom.cue") << "\xEF\xBB\xBFTITLE \"Caf\xC3\xA9\"\r\n"
                                      << body << index(1, "00:00:00");
    EXPECT_EQ(CCueSheet::Read(folder / "bom.cue").GetDiscTexts()[0], "Caf\xC3\xA9");
}

// A sheet in Windows-1252 (what a western Windows ripper writes), in UTF-16 with its
// byte-order mark, with classic Mac line ends, or padded with Ctrl-Z and zero bytes reads as
// written: its texts, and the file it names, found under the name the sheet shows where the
// file's name was made UTF-8 when it was copied.
TEST(CueSheet, SheetsInTheEncodingsRippersWriteReadAsWritten)
{
    const std::string title = "Don\xE2\x80\x99t Stop \xE2\x80\x93 Live \xE2\x82\xAC";
    const std::string quoted = "\xE2\x80\x9CQuoted\xE2\x80\x9D";
    const std::string cafe = "Caf\xC3\xA9.bin";
    const std::string utf8 = "TITLE \"" + title + "\"\r\nFILE \"" + cafe + "\" BINARY\r\n"
        + track(1) + "    TITLE \"" + quoted + "\"\r\n" + index(1, "00:00:00");
    std::string mac = utf8;
    for (size_t at; (at = mac.find("\r\n")) != std::string::npos;)
        mac.replace(at, 2, "\r");
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"Windows-1252", iconv(utf8, "UTF-8", "WINDOWS-1252")},
        {"UTF-16, little-endian", "\xFF\xFE" + iconv(utf8, "UTF-8", "UTF-16LE")},
        {"UTF-16, big-endian", "\xFE\xFF" + iconv(utf8, "UTF-8", "UTF-16BE")},
        {"Mac line ends", mac},
        {"padded", utf8 + std::string("\x1A\x1A\0\0\0", 5)},
    };
    const ScratchFolder folder;
    std::ofstream(folder / cafe) << std::string(2352, '\0');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.bytes.size(), 40u);
        std::ofstream(folder / "sheet.cue", std::ios::binary | std::ios::trunc) << c.bytes;
        const CCueSheet sheet = CCueSheet::Read(folder / "sheet.cue");
        EXPECT_EQ(sheet.GetDiscTexts()[0], title);
        ASSERT_EQ(sheet.GetTracks().size(), 1u);
        EXPECT_EQ(sheet.GetTracks()[0].texts[0], quoted);
        ASSERT_EQ(sheet.GetFiles().size(), 1u);
        EXPECT_EQ(sheet.Display(sheet.GetFiles()[0].name), cafe);
        EXPECT_EQ(sheet.Locate(sheet.GetFiles()[0].name), folder / cafe);
        EXPECT_EQ(sheet.MeasureFiles(), std::vector<int64_t>{1});
    }
}

// The files follow one another from their first index on, with the gaps' silence around the
// tracks; lengths run to the next track's first index. The cdrdao-checked layouts are in
// DiscImageTest; these are the edges around them.
TEST(CueSheet, LayoutFollowsTheFilesAndGaps)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<int64_t> fileBlocks;
        std::vector<int> starts, lengths;
    };
    const Case cases[] = {
        {"PREGAP before track 1",
         "FILE a.bin BINARY\n" + track(1) + "PREGAP 00:02:00\n" + index(1, "00:00:00") + track(2)
             + index(1, "00:05:00"),
         {750},
         {150, 525},
         {375, 375}},
        {"PREGAP after the index still goes before the track",
         "FILE a.bin BINARY\n" + track(1) + index(1, "00:00:00") + track(2) + index(1, "00:05:00")
             + "PREGAP 00:01:00\n",
         {750},
         {0, 450},
         {375, 375}},
        // The gap of track 2 ends file 1 (gaps appended to the previous track).
        {"INDEX 00 in the file before",
         "FILE 1.bin BINARY\n" + track(1) + index(1, "00:00:00") + track(2) + index(0, "00:04:00")
             + "FILE 2.bin BINARY\n" + index(1, "00:00:00"),
         {375, 150},
         {0, 375},
         {300, 150}},
        {"data before a file's first index is left out",
         "FILE 1.bin BINARY\n" + track(1) + index(1, "00:00:00") + "FILE 2.bin BINARY\n" + track(2)
             + index(1, "00:01:00"),
         {100, 300},
         {0, 100},
         {100, 225}},
        {"a file no track lies in is left out",
         "FILE 1.bin BINARY\n" + track(1) + index(1, "00:00:00") + "FILE unused.bin BINARY\n"
             + "FILE 1.bin BINARY\n" + track(2) + index(1, "00:01:00"),
         {300, 0},
         {0, 75},
         {75, 225}},
        {"POSTGAP of the last track",
         "FILE a.bin BINARY\n" + track(1) + index(1, "00:00:00") + "POSTGAP 00:00:10\n",
         {100},
         {0},
         {110}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CCueSheet sheet("/discs/album.cue", c.text);
        std::vector<int> starts, lengths;
        for (const CCueSheet::Extent& extent : sheet.LayOut(c.fileBlocks)) {
            starts.push_back(extent.start);
            lengths.push_back(extent.length);
        }
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(lengths, c.lengths);
    }
}

// Each fault names the sheet, the line and what is wrong there.
TEST(CueSheet, FaultsSayWhichLineAndWhatIsWrong)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<int64_t> fileBlocks;
        const char* expected;
    };
    const std::string file = "FILE a.bin BINARY\n";
    const std::string first = file + track(1) + index(1, "00:00:00");
    const Case cases[] = {
        {"no cue sheet",
         "this is no cue sheet\n",
         {},
         "Line 1 of the cue sheet \"/d/x.cue\" starts with \"this\", which is no command"},
        {"no track", file, {}, "The cue sheet \"/d/x.cue\" names no track."},
        {"track before a file",
         track(1) + file + index(1, "00:00:00"),
         {},
         "Line 1 of the cue sheet \"/d/x.cue\" starts a track before any FILE line"},
        {"index before a track", file + index(1, "00:00:00"), {}, "Line 2 of"},
        {"75 frames",
         first + track(2) + index(1, "00:05:75"),
         {},
         "Line 5 of the cue sheet \"/d/x.cue\" gives the time \"00:05:75\""},
        {"60 seconds", first + track(2) + "PREGAP 00:60:00\n", {}, "the time \"00:60:00\""},
        {"three digits", first + track(2) + index(1, "100:00:00"), {}, "\"100:00:00\""},
        {"track number",
         file + track(100) + index(1, "00:00:00"),
         {},
         "gives \"100\" as a track number"},
        {"mode",
         file + track(1, "CDG") + index(1, "00:00:00"),
         {},
         "Line 2 of the cue sheet \"/d/x.cue\" gives the track mode \"CDG\""},
        {"file type", "FILE a.bin FOO\n", {}, "gives the file type \"FOO\""},
        {"no INDEX 01",
         first + track(2) + index(0, "00:05:00"),
         {},
         "Line 4 of the cue sheet \"/d/x.cue\" starts a track without an INDEX 01 line."},
        {"index order",
         file + track(1) + index(1, "00:00:00") + index(0, "00:01:00"),
         {},
         "Line 4 of the cue sheet \"/d/x.cue\" gives INDEX 0 out of order"},
        {"PREGAP twice",
         first + "PREGAP 00:01:00\nPREGAP 00:01:00\n",
         {},
         "Line 5 of the cue sheet \"/d/x.cue\" gives a second PREGAP for one track."},
        {"unknown command", first + "FOO bar\n", {}, "Line 4 of"},
        {"index before the one above",
         first + track(2) + index(1, "00:05:00") + track(3) + index(1, "00:03:00"),
         {1000},
         "Line 7 of the cue sheet \"/d/x.cue\" places an index before the one above it."},
        {"index past the end",
         first + track(2) + index(1, "00:05:00"),
         {300},
         "Line 5 of the cue sheet \"/d/x.cue\" places an index at 00:05:00, past the end of "
         "\"a.bin\"."},
        {"track of no length",
         first + track(2) + index(1, "00:00:00"),
         {300},
         "Line 2 of the cue sheet \"/d/x.cue\" starts a track that holds no audio or data."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            CCueSheet("/d/x.cue", c.text).LayOut(c.fileBlocks);
            ADD_FAILURE() << "read";
        } catch (const CDiscAccessError& error) {
            EXPECT_EQ(error.getCode(), kDiscSheetFault);
            const std::string message = tovu::toUTF8Bytes(error.getDetail());
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
    // Bytes no message shows are escaped, and the reason follows them; lines end at CR too.
    const std::pair<std::string, const char*> unshowable[] = {
        {std::string("TITLE x\nFI\0LE a.bin\n", 20),
         "Line 2 of the cue sheet \"/d/x.cue\" starts with \"FI\\x00LE\", which is no command"},
        {iconv("TITLE x\n", "UTF-8", "UTF-16LE"),
         "starts with \"T\\x00I\\x00T\\x00L\\x00E\\x00\", which is no command"},
        {"TITLE x\rFILE a.bin BINARY\r\x1B[31m\r",
         "Line 3 of the cue sheet \"/d/x.cue\" starts with \"\\x1B[31m\", which is no command"},
    };
    for (const auto& [text, expected] : unshowable) {
        try {
            CCueSheet("/d/x.cue", text);
            ADD_FAILURE() << "read";
        } catch (const CDiscAccessError& error) {
            const std::string message = tovu::toUTF8Bytes(error.getDetail());
            EXPECT_NE(message.find(expected), std::string::npos) << message;
        }
    }
    // A long word is cut short, a long path is shown whole.
    const std::string deep = "/discs/" + std::string(120, 'd') + "/x.cue";
    try {
        CCueSheet(deep, std::string(200, 'w') + "\n");
        ADD_FAILURE() << "read";
    } catch (const CDiscAccessError& error) {
        const std::string message = tovu::toUTF8Bytes(error.getDetail());
        EXPECT_NE(message.find("\"" + deep + "\" starts with \"" + std::string(80, 'w')
                               + "\xE2\x80\xA6\""),
                  std::string::npos)
            << message;
    }
    // A hundredth track.
    std::string many = file;
    for (int i = 1; i <= 100; ++i)
        many += track(std::min(i, 99)) + index(1, "00:00:00");
    try {
        CCueSheet("/d/x.cue", many);
        ADD_FAILURE() << "read";
    } catch (const CDiscAccessError& error) {
        EXPECT_NE(tovu::toUTF8Bytes(error.getDetail()).find("Line 200 of"), std::string::npos);
    }
}

// Windows-1252 and UTF-16 are read as iconv reads them; Windows-1252's unassigned bytes stay
// Latin-1's control characters, a lone surrogate or a cut-off unit is U+FFFD.
TEST(DiscText, EncodingsAreReadAsIconvReadsThem)
{
    std::string bytes;
    for (int byte = 1; byte < 256; ++byte)
        if (byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 && byte != 0x9D)
            bytes += char(byte);
    EXPECT_EQ(Windows1252ToUtf8(bytes), iconv(bytes, "WINDOWS-1252", "UTF-8"));
    EXPECT_EQ(Windows1252ToUtf8("\x81\x9D"), "\xC2\x81\xC2\x9D");
    const std::string text = "Caf\xC3\xA9 \xE2\x80\x99 \xE6\x97\xA5 \xF0\x9F\x92\xBF";
    EXPECT_EQ(Utf16ToUtf8(iconv(text, "UTF-8", "UTF-16LE"), false), text);
    EXPECT_EQ(Utf16ToUtf8(iconv(text, "UTF-8", "UTF-16BE"), true), text);
    EXPECT_EQ(Utf16ToUtf8(std::string("\x3D\xD8\x41\x00\x42", 5), false),
              "\xEF\xBF\xBD"
              "A\xEF\xBF\xBD");
    // Names on discs and in file systems are read the same way.
    EXPECT_EQ(DecodeDiscText("Don\x92t"), wxString::FromUTF8("Don\xE2\x80\x99t"));
}

// Lines end at LF, CR LF or CR alone; a message shows control characters as escapes and cuts a
// long text.
TEST(DiscText, LinesEndAtEveryLineEndAndMessagesShowEveryCharacter)
{
    EXPECT_EQ(SheetLines("a\r\nb\rc\n\nd\r\r\ne"),
              (std::vector<std::string>{"a", "b", "c", "", "d", "", "e"}));
    EXPECT_EQ(ShownText(std::string("T\0I\x1B\x7F\xC2\x81\xC3\xA9", 9)),
              "T\\x00I\\x1B\\x7F\\u0081\xC3\xA9");
    EXPECT_EQ(ShownText(std::string(100, 'x')), std::string(80, 'x') + "\xE2\x80\xA6");
}

// The disc library hands CD-Text over read as Latin-1: text whose bytes are UTF-8 is given back
// as written, Windows-1252 text and text beyond Latin-1 stay.
TEST(DiscText, LibraryTextsAreReadAsTheirWriterMeantThem)
{
    const std::pair<const char*, const char*> cases[] = {
        // "Größte" written in UTF-8, read as Latin-1.
        {"Gr\xC3\x83\xC2\xB6\xC3\x83\xC2\x9Fte", "Gr\xC3\xB6\xC3\x9Fte"},
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},
        {"\xCE\x95\xCE\xBB", "\xCE\x95\xCE\xBB"},
        {"plain", "plain"},
        {"Caf\xE9", "Caf\xC3\xA9"},
        // "Don’t" written in Windows-1252, read as Latin-1.
        {"Don\xC2\x92t", "Don\xE2\x80\x99t"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(FromLibraryText(given), wxString::FromUTF8(expected)) << given;
    EXPECT_EQ(FromLibraryText(nullptr), wxString());
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));
    EXPECT_FALSE(IsValidUtf8("\xE2\x82"));
    EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x92\xBF"));
}

} // namespace
} // namespace slx::test
