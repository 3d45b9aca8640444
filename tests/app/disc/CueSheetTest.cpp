// Cue sheets read as their writers meant them, and the copy libcdio reads beside their image.
#include "app/disc/CCueSheet.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace slx::test {
namespace {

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
         "FILE \"My Disc (1).bin\" BINARY\n  TRACK 01 AUDIO\n",
         {"My Disc (1).bin"},
         {"BINARY"}},
        {"one word, lower case, CR LF",
         "file disc.img motorola\r\nTRACK 01 AUDIO\r\n",
         {"disc.img"},
         {"MOTOROLA"}},
        {"no type", "FILE \"a.bin\"\n", {"a.bin"}, {""}},
        {"indented, one per track",
         "  FILE \"1.wav\" WAVE\nTRACK 01 AUDIO\n\tFILE 2.bin BINARY",
         {"1.wav", "2.bin"},
         {"WAVE", "BINARY"}},
        {"no file", "REM FILE \"x.bin\" BINARY\nTITLE \"FILE\"\n", {}, {}},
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
    EXPECT_EQ(CCueSheet("/discs/album.cue", "").Locate({"sub/a b.bin", ""}), "/discs/sub/a b.bin");
    EXPECT_EQ(CCueSheet("/discs/album.cue", "").Locate({"/elsewhere/a.bin", ""}),
              "/elsewhere/a.bin");
}

// The copy names the image it lies beside, keeps every other line, finds CD-Text where the
// sheet found it and leaves out CD-Text it cannot read; the mark is dropped on reading.
TEST(CueSheet, CopyNamesTheImageBesideIt)
{
    const ScratchFolder folder;
    std::ofstream(folder / "texts.cdt") << "cd text";
    std::ofstream(folder / "album.cue")
        << "\xEF\xBB\xBFREM made by hand\r\nCDTEXTFILE \"texts.cdt\"\nCDTEXTFILE \"gone.cdt\"\n"
           "FILE \"Other Name.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    const CCueSheet sheet = CCueSheet::Read(folder / "album.cue");
    EXPECT_EQ(sheet.TextFor("album.bin"),
              "REM made by hand\nCDTEXTFILE \"" + (folder / "texts.cdt")
                  + "\"\nFILE \"album.bin\" BINARY\n  TRACK 01 "
                    "AUDIO\n    INDEX 01 00:00:00\n");
}

} // namespace
} // namespace slx::test
