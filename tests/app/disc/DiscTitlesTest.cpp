// A disc's title reads alike from a cue sheet, a toc file and a CDDB entry: control characters
// are dropped (a NUL too, which would cut the title where it is handed on as a C string) and a
// tab is a blank, whichever reader found it.
#include "app/disc/CAudioCDInfo.h"
#include "app/disc/CCueSheet.h"
#include "app/disc/CTocSheet.h"
#include "app/disc/CddbReply.h"

#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <cstdio>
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
    }
}

} // namespace
} // namespace slx::test
