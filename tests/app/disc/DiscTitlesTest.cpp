// A disc's title reads alike from a cue sheet, the CD-Text file it names, a toc file and a CDDB
// entry: control characters are dropped (a NUL too, which would cut the title where it is
// handed on as a C string) and a tab is a blank, whichever reader found it.
#include "app/disc/CAudioCDInfo.h"
#include "app/disc/CCueSheet.h"
#include "app/disc/CTocSheet.h"
#include "app/disc/CddbReply.h"

#include "tests/app/disc/DiscImageSupport.h"

#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace slx::test {
namespace {

/// `title` in a toc file's quotes: every byte that is not printable ASCII as cdrdao writes it,
/// a backslash and three octal digits.
std::string tocQuoted(const std::string& title)
{
    std::string quoted;
    for (const char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", unsigned(byte));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted;
}

/// A binary CD-Text file (packs of 18 bytes, each with its CRC) of one block whose titles are
/// the disc's and track 1's, given as their bytes; with the three size packs that close it.
std::string cdTextFile(const std::string& discTitle, const std::string& trackTitle)
{
    const auto pack = [](uint8_t kind, uint8_t track, uint8_t sequence, uint8_t position,
                         const std::string& data) {
        std::string body{char(kind), char(track), char(sequence), char(position)};
        body += data;
        uint16_t crc = 0;
        for (const char c : body) {
            crc ^= uint16_t(static_cast<unsigned char>(c) << 8);
            for (int bit = 0; bit < 8; ++bit)
                crc = uint16_t(crc & 0x8000 ? crc << 1 ^ 0x1021 : crc << 1);
        }
        crc = uint16_t(~crc);
        return body + char(crc >> 8) + char(crc & 0xFF);
    };
    const std::string stream = discTitle + '\0' + trackTitle + '\0';
    std::string packs;
    int count = 0;
    for (size_t start = 0; start < stream.size(); start += 12, ++count) {
        const bool inTrack = start > discTitle.size();
        const size_t position = inTrack ? start - discTitle.size() - 1 : start;
        std::string data = stream.substr(start, 12);
        data.resize(12, '\0');
        packs += pack(0x80, inTrack ? 1 : 0, uint8_t(count),
                      uint8_t(std::min<size_t>(position, 15)), data);
    }
    std::string size(36, '\0');
    size[1] = 1;
    size[2] = 1;
    size[4] = char(count);
    size[19] = 3;
    size[20] = char(count + 2);
    size[28] = 0x09;
    for (int n = 0; n < 3; ++n)
        packs += pack(0x8F, uint8_t(n), uint8_t(count + n), 0, size.substr(size_t(n) * 12, 12));
    return packs;
}

TEST(DiscTitles, ControlCharactersAreDroppedAlikeByEveryReader)
{
    struct Case
    {
        const char* name;
        /// The title's bytes, UTF-8.
        std::string title;
        std::string kept;
    };
    const Case cases[] = {
        {"a NUL inside", std::string("Best\0 of", 8), "Best of"},
        {"escape, bell and DEL", "\x1B[1mLoud\x07\x7F", "[1mLoud"},
        {"C1 controls", "Next\xC2\x85Line\xC2\x9F", "NextLine"},
        {"a tab", "One\tTwo", "One Two"},
        {"no controls", "Caf\xC3\xA9 \xE2\x80\x99s", "Caf\xC3\xA9 \xE2\x80\x99s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CCueSheet cue("/discs/a.cue",
                            "TITLE \"" + c.title
                                + "\"\nFILE a.bin BINARY\n  TRACK 1 AUDIO\n"
                                  "    INDEX 1 00:00:00\n");
        EXPECT_EQ(cue.GetDiscTexts()[0], c.kept) << "cue sheet";

        const CTocSheet toc("/discs/a.toc",
                            "CD_DA CD_TEXT { LANGUAGE 0 { TITLE \"" + tocQuoted(c.title)
                                + "\" } } TRACK AUDIO FILE \"a.bin\" 0");
        EXPECT_EQ(toc.GetDiscTexts()[0], c.kept) << "toc file";

        const auto info = freedb::CAudioCDInfo::create();
        ASSERT_TRUE(freedb::cddb::parseEntry(
            "210 rock 0601d202\nDTITLE=Artist / " + c.title + "\nTTITLE0=One\n.\n", *info));
        EXPECT_EQ(tovu::toUTF8Bytes(info->getTitle()), c.kept) << "CDDB entry";

        // CD-Text ends a title at its NUL.
        if (c.title.find('\0') != std::string::npos)
            continue;
        const ScratchFolder folder;
        std::ofstream(folder / "a.bin", std::ios::binary) << std::string(2352 * 300, '\0');
        std::ofstream(folder / "a.cdt", std::ios::binary) << cdTextFile(c.title, "Song " + c.title);
        std::ofstream(folder / "a.cue") << "CDTEXTFILE \"a.cdt\"\nFILE \"a.bin\" BINARY\n"
                                           "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
        const tovu::P<CAnvilDisc> disc = openImage(folder / "a.cue");
        ASSERT_TRUE(disc);
        EXPECT_EQ(disc->GetText(0).utf8_string(), c.kept) << "CD-Text file";
        ASSERT_EQ(disc->GetItemCount(), 1);
        EXPECT_EQ(disc->GetItem(0)->GetText(0).utf8_string(), "Song " + c.kept) << "CD-Text file";
    }
}

} // namespace
} // namespace slx::test
