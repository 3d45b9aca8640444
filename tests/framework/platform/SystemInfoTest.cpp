/*
 * Checks the functions that report on the machine, the user's folders and the shell-open call by
 * comparing them with independent sources. System and user names are held against the output of
 * shell commands, and memory figures against sysconf. The folder tests run in a scratch home
 * directory with their own environment variables and a hand-written user-dirs.dirs file. The
 * shell-open test passes in targets that must be refused and expects an exception for each one.
 */
#include "ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/ISystem.h"
#include "framework/platform/IURI.h"
#include "framework/platform/MemoryStatus.h"
#include "framework/platform/posix/PathConversion.h"
#include "framework/platform/posix/ShellOpen.h"
#include "framework/platform/posix/SpecialFolders.h"
#include "framework/platform/posix/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tovu::posix {
namespace {

// A null URI becomes a readable marker, so a missing folder shows up as a failed comparison rather
// than a null dereference.
std::string pathOf(const P<IURI>& uri)
{
    return uri ? toUTF8Bytes(uri->getPath()) : std::string("(null)");
}

// Runs the command through the shell and ignores its exit status. The result is empty when the
// pipe can't be opened or nothing is printed, so callers must treat empty as "no answer".
std::string firstLineOf(const char* command)
{
    std::string line;
    if (FILE* pipe = ::popen(command, "r")) {
        char buffer[512];
        if (std::fgets(buffer, sizeof buffer, pipe))
            line = buffer;
        ::pclose(pipe);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

TEST(SystemInfoTest, NamesTheKernelReleaseAndUser)
{
    const std::string name = toUTF8Bytes(getOSName());
    const std::string kernel = firstLineOf("uname -sr");
    ASSERT_FALSE(kernel.empty());
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    EXPECT_EQ(name.rfind(kernel, 0), 0u) << name;
    // The shell itself reads the file, so its quoting is resolved here. If the file is missing,
    // printf is skipped and just the prefix check above applies.
    const std::string distribution =
        firstLineOf(". /etc/os-release 2>/dev/null && printf '%s' \"$PRETTY_NAME\"");
    if (!distribution.empty()) {
        EXPECT_EQ(name, kernel + " (" + distribution + ")");
    }

    // A user id without a name entry makes the first command fail; the number is the expected user
    // name then.
    EXPECT_EQ(toUTF8Bytes(getUserName()), firstLineOf("id -un 2>/dev/null || id -u"));
}

TEST(SystemInfoTest, MemoryFiguresAreConsistent)
{
    MemoryStatus status;
    getMemoryStatus(status);
    // The cast comes before the multiplication, so the product is computed in 64 bits.
    EXPECT_EQ(status.totalPhysical,
              static_cast<uint64_t>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGESIZE));
    EXPECT_GT(status.availablePhysical, 0u);
    EXPECT_LE(status.availablePhysical, status.totalPhysical);
    EXPECT_GT(status.availableVirtual, 0u);
    // Strictly less, because the running process already takes up some of its address space.
    EXPECT_LT(status.availableVirtual, status.totalVirtual);
    EXPECT_GE(getProcessorCount(), 1);
}

// Members are initialised in declaration order, so home must stay ahead of homeVariable, whose
// initialiser reads its path. Destruction runs the other way round, and the variables are gone
// before the folder.
class SpecialFoldersTest : public ::testing::Test
{
protected:
    // Writes below home/.config whatever XDG_CONFIG_HOME says; the last folder test depends on
    // that.
    void writeUserDirs(const std::string& content)
    {
        std::filesystem::create_directories(home / ".config");
        ScratchFolder::write(home / ".config/user-dirs.dirs", content);
    }

    ScratchFolder home;
    ScopedEnvironment homeVariable{"HOME", home.path()};
    ScopedEnvironment configVariable{"XDG_CONFIG_HOME", nullptr};
    ScopedEnvironment dataVariable{"XDG_DATA_HOME", nullptr};
};

TEST_F(SpecialFoldersTest, FoldersComeFromTheUserDirsFileWithFallbacks)
{
    // The lines cover leading blanks, an escaped quote, the bare home folder with and without a
    // slash, a relative path, a missing closing quote and a value without quotes.
    writeUserDirs("# written by xdg-user-dirs-update\n"
                  "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                  "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                  "  XDG_MUSIC_DIR=\"/srv/M\\\"usik\"\n"
                  "XDG_PICTURES_DIR=\"$HOME/\"\n"
                  "XDG_PICTURES_DIR=\"$HOME\"\n"
                  "XDG_VIDEOS_DIR=\"relative/videos\"\n"
                  "XDG_TEMPLATES_DIR=\"$HOME/unclosed\n"
                  "XDG_PUBLICSHARE_DIR=$HOME/Public\n");

    // Folder paths are expected to end in a slash, although the entries in the file have none.
    const std::string documents = home / "Dokumente/";
    struct Case
    {
        int kind;
        std::string expected;
    };
    // A kind without a usable entry falls back to the documents folder. Music has one: the escaped
    // quote is unescaped and a slash is added.
    const std::vector<Case> cases = {
        {ISystem::kDocuments, documents}, {ISystem::kMusic, "/srv/M\"usik/"},
        {ISystem::kVideos, documents},   // a relative entry is ignored
        {ISystem::kPictures, documents}, // the home folder itself means "none"
        {ISystem::kPersonal, documents},  {7, documents},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(pathOf(getSpecialFolder(c.kind)), c.expected);
    }
    EXPECT_EQ(pathOf(getDesktopFolder()), home / "Schreibtisch/");
    // getUserFolder has no fallback. The unclosed TEMPLATES entry and the absent DOWNLOAD entry
    // both give null, while the unquoted PUBLICSHARE entry is accepted.
    EXPECT_EQ(getUserFolder(latin1String("TEMPLATES")), nullptr);
    EXPECT_EQ(pathOf(getUserFolder(latin1String("PUBLICSHARE"))), home / "Public/");
    EXPECT_EQ(getUserFolder(latin1String("DOWNLOAD")), nullptr);
    EXPECT_EQ(toUTF8Bytes(getDesktopFolder()->getScheme()), "file");
}

TEST_F(SpecialFoldersTest, WithoutConfigurationTheHomeFolderServes)
{
    EXPECT_EQ(pathOf(getDesktopFolder()), home / "Desktop/");
    // With no documents entry either, the music folder ends up at home itself.
    EXPECT_EQ(pathOf(getSpecialFolder(ISystem::kMusic)), home.path() + "/");
    EXPECT_EQ(pathOf(getLocalAppDataFolder()), home / ".local/share/");

    {
        // A relative value is ignored like an unset one. The inner scope ends this setting before
        // the next one is made.
        const ScopedEnvironment data("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(pathOf(getLocalAppDataFolder()), home / ".local/share/");
    }
    // The two trailing slashes must come out as one.
    const ScopedEnvironment data("XDG_DATA_HOME", home / "data//");
    EXPECT_EQ(pathOf(getLocalAppDataFolder()), home / "data/");

    // The configuration folder moves with XDG_CONFIG_HOME.
    const ScopedEnvironment config("XDG_CONFIG_HOME", home / "elsewhere");
    writeUserDirs("XDG_DESKTOP_DIR=\"$HOME/Ignored\"\n");
    EXPECT_EQ(pathOf(getDesktopFolder()), home / "Desktop/");
}

TEST(ShellOpenTest, RefusesOtherSchemesAndProgramsBeforeStartingAnything)
{
    ScratchFolder scratch;
    // The literal is split because the hex escape would otherwise take the E as a further digit.
    ScratchFolder::write(scratch / "tool",
                         "\x7f"
                         "ELF");
    ::chmod((scratch / "tool").c_str(), 0755);
    // The upper-case extension shows that the check for desktop entries ignores case.
    ScratchFolder::write(scratch / "start.DESKTOP",
                         "[Desktop Entry]\nType=Application\nExec=true\n");
    ScratchFolder::write(scratch / "script.sh", "#!/bin/sh\necho hello\n");

    // The last URI has the file scheme but names a host, and is refused with the same error as a
    // foreign scheme.
    for (const char* text :
         {"ftp://example.org/file", "javascript:alert(1)", "file://server/share/x"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(openWithShell(CURI::create(latin1String(text)).get()),
                     CURITypeNotSupportedError);
    }
    for (const char* name : {"tool", "start.DESKTOP", "script.sh"}) {
        SCOPED_TRACE(name);
        // Caught by hand rather than with EXPECT_THROW, since the description must also contain
        // the path of the refused file.
        try {
            openWithShell(pathToURI(utf8String((scratch / name).c_str())).get());
            FAIL() << "opened";
        } catch (const CFileError& error) {
            EXPECT_NE(toUTF8Bytes(error.getDescription()).find(scratch / name), std::string::npos);
        }
    }
}

} // namespace
} // namespace tovu::posix
