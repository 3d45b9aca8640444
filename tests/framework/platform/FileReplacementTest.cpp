#include "tests/support/ScratchFolder.h"

#include "tests/framework/platform/FileSystemTestSupport.h"

#include "framework/platform/CFileReplacement.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/posix/PathConversion.h"

#include "framework/core/P.h"
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tovu {
namespace {

using test::modeOf;

using test::uriOf;

namespace fs = std::filesystem;

std::vector<std::string> names(const std::string& folder)
{
    std::vector<std::string> result;
    for (const auto& entry : fs::directory_iterator(folder))
        result.push_back(entry.path().filename().string());
    std::sort(result.begin(), result.end());
    return result;
}

class FileReplacementTest : public ::testing::Test
{
protected:
    ScratchFolder scratch;
};

TEST_F(FileReplacementTest, CommitPutsTheNewContentInPlaceWithTheOldMode)
{
    ScratchFolder::write(scratch / "file.txt", "old");
    ASSERT_EQ(::chmod((scratch / "file.txt").c_str(), 0644), 0);
    CFileReplacement replacement(uriOf(scratch / "file.txt").get(), latin1Literal("save"),
                                 latin1Literal(".tmp"));
    const std::string temporary = toUTF8Bytes(replacement.getTemporary()->getPath());
    EXPECT_EQ(fs::path(temporary).parent_path(), fs::path(scratch.path()));
    EXPECT_EQ(modeOf(temporary), 0600u);
    ScratchFolder::write(temporary, "new");
    EXPECT_EQ(ScratchFolder::read(scratch / "file.txt"), "old");

    replacement.commit();
    EXPECT_EQ(ScratchFolder::read(scratch / "file.txt"), "new");
    EXPECT_EQ(modeOf(scratch / "file.txt"), 0644u);
    EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"file.txt"});
}

TEST_F(FileReplacementTest, ANewFileTakesTheModeItIsGivenWhenCommitted)
{
    const mode_t before = ::umask(027);
    const unsigned restricted = CFileReplacement::defaultPermissions();
    ::umask(022);
    const unsigned usual = CFileReplacement::defaultPermissions();
    ::umask(before);
    EXPECT_EQ(restricted, 0640u);
    EXPECT_EQ(usual, 0644u);

    ScratchFolder::write(scratch / "old.txt", "old");
    ASSERT_EQ(::chmod((scratch / "old.txt").c_str(), 0600), 0);
    for (const char* name : {"new.txt", "old.txt", "plain.txt"}) {
        SCOPED_TRACE(name);
        CFileReplacement replacement(uriOf(scratch / name).get(), latin1Literal("save"),
                                     latin1Literal(".tmp"));
        if (std::string(name) != "plain.txt")
            replacement.setNewFilePermissions(0644);
        // Private while it is written.
        EXPECT_EQ(modeOf(toUTF8Bytes(replacement.getTemporary()->getPath())), 0600u);
        replacement.commit();
    }
    EXPECT_EQ(modeOf(scratch / "new.txt"), 0644u);
    EXPECT_EQ(modeOf(scratch / "old.txt"), 0600u);
    EXPECT_EQ(modeOf(scratch / "plain.txt"), 0600u);
}

TEST_F(FileReplacementTest, ReplacesTheTargetOfLinksAndKeepsTheLinks)
{
    fs::create_directory(scratch / "data");
    ScratchFolder::write(scratch / "data/file.txt", "old");
    fs::create_symlink("data/file.txt", scratch / "second");
    fs::create_symlink("second", scratch / "first");
    {
        CFileReplacement replacement(uriOf(scratch / "first").get(), latin1Literal("save"),
                                     latin1Literal(".tmp"));
        EXPECT_EQ(toUTF8Bytes(replacement.getTarget()->getPath()),
                  fs::canonical(scratch / "data/file.txt").string());
        ScratchFolder::write(toUTF8Bytes(replacement.getTemporary()->getPath()), "new");
        replacement.commit();
    }
    EXPECT_TRUE(fs::is_symlink(scratch / "first"));
    EXPECT_TRUE(fs::is_symlink(scratch / "second"));
    EXPECT_EQ(ScratchFolder::read(scratch / "data/file.txt"), "new");
    EXPECT_EQ(names(scratch / "data"), std::vector<std::string>{"file.txt"});

    fs::create_symlink("nowhere", scratch / "dangling");
    EXPECT_THROW(CFileReplacement(uriOf(scratch / "dangling").get(), latin1Literal("save"),
                                  latin1Literal(".tmp")),
                 CFileError);
}

TEST_F(FileReplacementTest, RefusesAFileThatMayNotBeWritten)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write every file";
    ScratchFolder::write(scratch / "file.txt", "old");
    ASSERT_EQ(::chmod((scratch / "file.txt").c_str(), 0444), 0);
    EXPECT_THROW(CFileReplacement(uriOf(scratch / "file.txt").get(), latin1Literal("save"),
                                  latin1Literal(".tmp")),
                 CFileError);
    EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"file.txt"});
}

TEST_F(FileReplacementTest, ANameTooLongForTheFileSystemSaysSoAndLeavesNothing)
{
    // One byte more than the file system holds in a name.
    const std::string name = std::string(NAME_MAX + 1 - 7, 'M') + ".slxprj";
    try {
        CFileReplacement(uriOf(scratch / name).get(), latin1Literal("save"), latin1Literal(".tmp"));
        ADD_FAILURE() << "no error";
    } catch (const CFileError& error) {
        const std::string text = toUTF8Bytes(error.getDescription());
        EXPECT_NE(text.find("is too long for the file system"), std::string::npos) << text;
        EXPECT_NE(text.find(name), std::string::npos) << text;
    }
    EXPECT_EQ(names(scratch.path()), std::vector<std::string>());
}

TEST_F(FileReplacementTest, AnUncommittedReplacementLeavesNothingBehind)
{
    ScratchFolder::write(scratch / "file.txt", "old");
    {
        CFileReplacement replacement(uriOf(scratch / "file.txt").get(), latin1Literal("save"),
                                     latin1Literal(".tmp"));
        ScratchFolder::write(toUTF8Bytes(replacement.getTemporary()->getPath()), "new");
    }
    EXPECT_EQ(ScratchFolder::read(scratch / "file.txt"), "old");
    EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"file.txt"});

    // A new file: the content arrives under the given name.
    {
        CFileReplacement replacement(uriOf(scratch / "new.txt").get(), latin1Literal("save"),
                                     latin1Literal(".tmp"));
        ScratchFolder::write(toUTF8Bytes(replacement.getTemporary()->getPath()), "fresh");
        replacement.commit();
    }
    EXPECT_EQ(ScratchFolder::read(scratch / "new.txt"), "fresh");
}

TEST_F(FileReplacementTest, WritesThroughTheObjectAndReportsAShortWrite)
{
    ScratchFolder::write(scratch / "file.txt", "old");
    {
        CFileReplacement replacement(uriOf(scratch / "file.txt").get(), latin1Literal("save"),
                                     latin1Literal(".tmp"));
        replacement.write("new ", 4);
        replacement.write("content", 7);
        replacement.commit();
    }
    EXPECT_EQ(ScratchFolder::read(scratch / "file.txt"), "new content");

    // A file size limit (in a child, which keeps the limit to itself) cuts the write short.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{8, 8};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            CFileReplacement replacement(uriOf(scratch / "file.txt").get(), latin1Literal("save"),
                                         latin1Literal(".tmp"));
            replacement.write("longer than the limit", 21);
            replacement.commit();
        } catch (const CFileError&) {
            ::_exit(0);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the short write was not reported";
    EXPECT_EQ(ScratchFolder::read(scratch / "file.txt"), "new content");
    EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"file.txt"});
}

TEST_F(FileReplacementTest, RemovesOnlyItsOwnStaleTemporaries)
{
    const auto age = [](const std::string& path, int seconds) {
        const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    // Left by saves that died, by a save still writing, and by nobody of ours.
    for (const char* name : {"save0123abcd.tmp", "saveABCDEF01.tmp", "save01234567.tmp",
                             "save0123.tmp", "other0123abcd.tmp", "save0123abcd.txt"}) {
        ScratchFolder::write(scratch / name, "x");
        age(scratch / name, 3600);
    }
    ScratchFolder::write(scratch / "save89abcdef.tmp", "fresh");
    const int held = ::open((scratch / "save01234567.tmp").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    {
        CFileReplacement replacement(uriOf(scratch / "file.txt").get(), latin1Literal("save"),
                                     latin1Literal(".tmp"));
        replacement.write("new", 3);
        replacement.commit();
    }
    ::close(held);
    EXPECT_EQ(
        names(scratch.path()),
        (std::vector<std::string>{"file.txt", "other0123abcd.tmp", "save0123.tmp",
                                  "save01234567.tmp", "save0123abcd.txt", "save89abcdef.tmp"}));
}

} // namespace
} // namespace tovu
