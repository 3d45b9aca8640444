// The answer format of the check address and the comparison of versions.
#include "app/wizard/inet/CheckReply.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CheckReply, ReadsTheKnownNamesAndSkipsTheRest)
{
    // Each row pins one rule: a name missing from the reply leaves its field empty, the later of
    // two version lines wins, and only the first equals sign splits, so "page=a=b" gives "a=b".
    // The two characters \n inside a value become a real line break.
    const struct
    {
        const char* text;
        const char* version;
        const char* news;
        const char* page;
    } cases[] = {
        {"version=1.1\nnews=New themes\npage=https://example.org/u\n", "1.1", "New themes",
         "https://example.org/u"},
        {"# comment\r\n\r\n  version =  2.0.3 \r\nunknown=x\r\n", "2.0.3", "", ""},
        {"news=Line one\\nLine two", "", "Line one\nLine two", ""},
        {"version", "", "", ""},
        {"version=1.0\nversion=1.2", "1.2", "", ""},
        {"", "", "", ""},
        {"page=a=b", "", "", "a=b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const tinet::CheckReply reply = tinet::ParseCheckReply(c.text);
        EXPECT_EQ(reply.version, c.version);
        EXPECT_EQ(reply.news, c.news);
        EXPECT_EQ(reply.page, c.page);
    }
}

TEST(CheckReply, CapsLongValues)
{
    const std::string text = "news=" + std::string(100000, 'x');
    // The value is cut, not dropped: 100000 characters go in and 4096 come out.
    EXPECT_EQ(tinet::ParseCheckReply(text).news.size(), 4096u);
}

TEST(CheckReply, VersionsCompareNumericallyPartByPart)
{
    const struct
    {
        const char* left;
        const char* right;
        // Compared exactly, so the result must be -1, 0 or 1, not just any number of the right
        // sign.
        int expected;
    } cases[] = {
        {"1.0", "1.0", 0},  {"1.10", "1.9", 1},
        {"1.0", "1", 0},    {"1.0.1", "1.0", 1},
        {"0.9", "1.0", -1}, {"2.0beta", "2.0", 0},
        {"", "0", 0},       {"99999999999999999999999", "1", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        EXPECT_EQ(tinet::CompareVersions(c.left, c.right), c.expected);
        // Swapping the sides must flip the sign, so a missing part counts as zero on either side:
        // "1" equals "1.0" both ways.
        EXPECT_EQ(tinet::CompareVersions(c.right, c.left), -c.expected);
    }
}

} // namespace
