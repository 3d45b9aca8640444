/*
 * Checks how the home, config, data and system config folders are picked from environment
 * variables, and what is used when these are missing or relative. Each case sets the variables for
 * one pass of the loop and compares the paths.
 */
#include "framework/platform/posix/XdgFolders.h"

#include "tests/framework/platform/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace tovu::posix {
namespace {

// A null input leaves the variable unset, while "" sets it to nothing; both lead to the default.
struct FolderCase
{
    const char* home;
    const char* configHome;
    const char* dataHome;
    const char* configDirs;
    const char* expectedConfigHome;
    const char* expectedDataHome;
    const char* expectedSystemConfig;
};

// Slashes at the end are cut. Of a list, the first absolute entry counts:
// "relative:::/second:/third" gives "/second".
TEST(XdgFoldersTest, VariablesWinOverTheHomeFolderAndRelativeOnesAreIgnored)
{
    const FolderCase cases[] = {
        {"/home/u", nullptr, nullptr, nullptr, "/home/u/.config", "/home/u/.local/share",
         "/etc/xdg"},
        {"/home/u//", "/cfg/", "/data//", "/sys/xdg/:/other", "/cfg", "/data", "/sys/xdg"},
        {"/home/u", "relative", "./data", "relative:::/second:/third", "/home/u/.config",
         "/home/u/.local/share", "/second"},
        {"/home/u", "", "", "", "/home/u/.config", "/home/u/.local/share", "/etc/xdg"},
        {"/", nullptr, nullptr, ":relative:", "/.config", "/.local/share", "/etc/xdg"},
    };
    for (const FolderCase& c : cases) {
        // A string cannot be made from null, so an unset list is shown as a word.
        SCOPED_TRACE(c.home + std::string(" ") + (c.configDirs ? c.configDirs : "<unset>"));
        const ScopedEnvironment home("HOME", c.home);
        const ScopedEnvironment configHome("XDG_CONFIG_HOME", c.configHome);
        const ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        const ScopedEnvironment configDirs("XDG_CONFIG_DIRS", c.configDirs);
        EXPECT_EQ(getConfigHome(), c.expectedConfigHome);
        EXPECT_EQ(getDataHome(), c.expectedDataHome);
        EXPECT_EQ(getSystemConfigFolder(), c.expectedSystemConfig);
    }
}

TEST(XdgFoldersTest, WithoutAnAbsoluteHomeThePasswordDatabaseNamesTheHomeFolder)
{
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    std::string expected = entry->pw_dir;
    // The size check keeps a home folder of "/" from becoming empty.
    while (expected.size() > 1 && expected.back() == '/')
        expected.pop_back();
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", nullptr);
    for (const char* home : {static_cast<const char*>(nullptr), "relative/home"}) {
        const ScopedEnvironment scopedHome("HOME", home);
        EXPECT_EQ(getHomeFolder(), expected);
        // For "/" the result is "/.config", without a double slash.
        EXPECT_EQ(getConfigHome(), (expected == "/" ? std::string() : expected) + "/.config");
    }
}

} // namespace
} // namespace tovu::posix
