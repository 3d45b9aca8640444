#include "app/core/TextPlaceholders.h"

#include <gtest/gtest.h>

namespace slx {
namespace {

TEST(TextPlaceholdersTest, PlaceholdersAreReplacedOnceAndCaseSensitively)
{
    EXPECT_EQ(FormatPlaceholder("%PATH% and %PATH% but not %path%", "PATH", "%PATH%/x"),
              "%PATH%/x and %PATH%/x but not %path%");
    EXPECT_EQ(FormatPlaceholder("no placeholder", "PATH", "x"), "no placeholder");
    EXPECT_EQ(FormatPlaceholder("%N% files", "N", -3), "-3 files");
    EXPECT_EQ(FormatPlaceholder("%A%%A%", "A", "1"), "11");
    EXPECT_EQ(
        tovu::toUTF8Bytes(FormatPlaceholder(tovu::latin1Literal("code %CODE%, not %code%, %CODE%"),
                                            "CODE", tovu::latin1Literal("%CODE%1"))),
        "code %CODE%1, not %code%, %CODE%1");
    EXPECT_EQ(FormatPlaceholders("%APPNAME% [%PROJECTFILE%]", "APPNAME", "Vantrel", "PROJECTFILE",
                                 "a.slxprj"),
              "Vantrel [a.slxprj]");
    // Neither value is searched for the other placeholder.
    EXPECT_EQ(FormatPlaceholders("'%ENTRY%' in '%FILE%'", "ENTRY", "%FILE%", "FILE", "%ENTRY%.x"),
              "'%FILE%' in '%ENTRY%.x'");
}

TEST(TextPlaceholdersTest, PlaceholderListsAreFilledInOnePass)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"%ALL%|%EXT%;%OTHER%|%NAME% (%EXT%)", "All files|*.slx;*.a|Project (*.slx)"},
        // A value is scanned neither for its own name nor for another's.
        {"%NAME% %EXT%", "Project *.slx"},
        {"%VALUE%", "%NAME%"},
        // Unknown names, other letter case, a lone percent sign and a doubled one stay.
        {"100% of %name% %UNKNOWN% %%EXT%", "100% of %name% %UNKNOWN% %*.slx"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatPlaceholders(c.text,
                                     {{"ALL", "All files"},
                                      {"EXT", "*.slx"},
                                      {"OTHER", "*.a"},
                                      {"NAME", "Project"},
                                      {"VALUE", "%NAME%"}}),
                  c.expected);
    }
}

TEST(TextPlaceholdersTest, NumberMarkFillsTheFirstMarkAndNothingElse)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Sheet #%d", "Sheet #12"},
        {"%d of %d", "12 of %d"},
        // A translation without the mark, or with other conversions, is no format.
        {"Bogen", "Bogen"},
        {"%s %n %x %", "%s %n %x %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatNumberMark(c.text, 12), c.expected);
    }
}

} // namespace
} // namespace slx
