/*
 * Tests the functions that create, move, copy, delete and recycle files and folders named by URIs.
 * The tests work on real items in a scratch folder and look at the disk after successes and
 * failures alike, because a failed operation must leave the old content in place. Folder listings
 * are compared as a whole where a forgotten temporary item could remain. Tests of unique names
 * depend on the shared random number generator, which they seed just before the call. The trash
 * test runs in a child process, since it needs its own home folder.
 */
#include "ScopedEnvironment.h"
#include "TestInChild.h"
#include "tests/support/ScratchFolder.h"

#include "tests/framework/platform/FileSystemTestSupport.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/CMersenneTwisterRandomNumberGenerator.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/IURI.h"
#include "framework/platform/posix/PathConversion.h"
#include "framework/platform/posix/SystemFiles.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tovu::posix {
namespace {

using test::modeOf;

using test::description;

using test::uriOf;

namespace fs = std::filesystem;

/// Names in `folder`, so that a test sees every temporary or set-aside item left behind.
std::vector<std::string> listNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so sorting is needed before a comparison with a fixed
    // list. Subfolders appear by name but are not entered.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the command through the shell and returns what it wrote to standard output. If the pipe
// cannot be opened the result is empty, and the exit status is not passed on, so a caller has to
// judge by the text.
std::string runCommand(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got = 0;
        // fread may deliver less than a full buffer, so the loop appends the count it got and
        // stops at 0, which means end of output or an error.
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, got);
        ::pclose(pipe);
    }
    return output;
}

class FileOperationsTest : public ::testing::Test
{
protected:
    ScratchFolder scratch;
};

TEST_F(FileOperationsTest, UniqueFilesAndFoldersAreNewPrivateAndNamedFromPrefixAndSuffix)
{
    const P<IURI> folder = uriOf(scratch.path() + "/");

    const P<IURI> file = createUniqueFile(folder.get(), utf8String("tmp"), utf8String(".dat"));
    const std::string filePath = toUTF8Bytes(file->getPath());
    // The random part is a 32-bit number as eight upper-case hex digits, zeros in front included,
    // as in tmp0000002A.dat.
    EXPECT_TRUE(
        std::regex_match(toUTF8Bytes(file->getFileName()), std::regex("tmp[0-9A-F]{8}\\.dat")));
    EXPECT_EQ(fs::path(filePath).parent_path(), fs::path(scratch.path()));
    // The new file is readable and writable by its owner alone, and it already exists with no
    // content when the URI is returned. That reserves the name for the caller.
    EXPECT_EQ(modeOf(filePath), 0600u);
    EXPECT_EQ(fs::file_size(filePath), 0u);

    // The folder's URI comes back in folder form. Mode 0700 adds the search permission that the
    // owner needs to reach items inside.
    const P<IURI> sub = createUniqueFolder(folder.get(), utf8String("dir-"), utf8String(".d"));
    EXPECT_TRUE(sub->isFolder());
    EXPECT_TRUE(std::regex_match(toUTF8Bytes(sub->getName()), std::regex("dir-[0-9A-F]{8}\\.d")));
    EXPECT_TRUE(fs::is_directory(toUTF8Bytes(sub->getPath())));
    EXPECT_EQ(modeOf(toUTF8Bytes(sub->getPath())), 0700u);
}

TEST_F(FileOperationsTest, UniqueFileSkipsATakenNameAndLeavesThatFileAlone)
{
    // A generator with the same seed yields the same numbers, so this private one foretells the
    // first name that createUniqueFile will try.
    CMersenneTwisterRandomNumberGenerator predicted;
    predicted.seed(7);
    char taken[32];
    // The format has to match the one used for unique names, or the prepared file would not be in
    // the way. The result has 3 + 8 + 4 = 15 characters and fits the buffer.
    std::snprintf(taken, sizeof taken, "tmp%08X.dat", predicted.nextUInt32());
    ScratchFolder::write(scratch / taken, "keep");

    // Seeding comes directly before the call: any number drawn from the shared generator in
    // between would move it past the prepared name.
    CMersenneTwisterRandomNumberGenerator::getInstance()->seed(7);
    const P<IURI> file =
        createUniqueFile(uriOf(scratch.path() + "/").get(), utf8String("tmp"), utf8String(".dat"));

    EXPECT_NE(toUTF8Bytes(file->getFileName()), taken);
    // The content shows that the taken file was neither truncated nor replaced.
    EXPECT_EQ(ScratchFolder::read(scratch / taken), "keep");
}

TEST_F(FileOperationsTest, UniqueFileInAMissingFolderFailsAtTheFirstAttempt)
{
    CMersenneTwisterRandomNumberGenerator predicted;
    predicted.seed(11);
    // Skips the number that the single expected attempt uses up. After the call both generators
    // should stand at the same place, so their next numbers are equal; a second attempt would put
    // the shared one ahead.
    predicted.nextUInt32();
    CMersenneTwisterRandomNumberGenerator::getInstance()->seed(11);

    try {
        createUniqueFile(uriOf(scratch / "missing/").get(), utf8String("tmp"), utf8String(".dat"));
        FAIL() << "no error";
    } catch (const CFileNotFoundError& error) {
        EXPECT_EQ(error.getURI(), nullptr);
    }
    // One number drawn: the error was reported without further attempts.
    EXPECT_EQ(CMersenneTwisterRandomNumberGenerator::getInstance()->nextUInt32(),
              predicted.nextUInt32());
}

TEST_F(FileOperationsTest, ExistenceTestsTellFilesFromFolders)
{
    ScratchFolder::write(scratch / "a.txt", "abcde");
    fs::create_directory(scratch / "dir");
    fs::create_symlink(scratch / "a.txt", scratch / "link.txt");

    // The expected answers of fileExists and folderExists for one URI. Both are false when nothing
    // fits.
    struct Case
    {
        std::string uri;
        bool file;
        bool folder;
    };
    const std::string base = "file://" + scratch.path();
    // A link counts as what it points to. A folder is found with or without a closing slash, but
    // a.txt/ asks for a folder and the file does not satisfy it. The http URI carries the path of
    // an existing file and still names nothing on this file system.
    const std::vector<Case> cases = {
        {base + "/a.txt", true, false},
        {base + "/link.txt", true, false},
        {base + "/dir", false, true},
        {base + "/dir/", false, true},
        {base + "/a.txt/", false, false},
        {base + "/missing", false, false},
        {"http://example.org" + scratch.path() + "/a.txt", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        const P<IURI> uri = CURI::create(utf8String(c.uri.c_str()));
        EXPECT_EQ(fileExists(uri.get()), c.file);
        EXPECT_EQ(folderExists(uri.get()), c.folder);
    }

    EXPECT_EQ(getFileSize(uriOf(scratch / "a.txt").get()), 5u);
    try {
        getFileSize(uriOf(scratch / "missing").get());
        FAIL() << "no error";
    } catch (const CFileNotFoundError& error) {
        // Here the error does carry the URI, unlike the error from createUniqueFile in a missing
        // folder.
        ASSERT_NE(error.getURI(), nullptr);
        EXPECT_EQ(toUTF8Bytes(error.getURI()->getPath()), scratch / "missing");
    }
}

TEST_F(FileOperationsTest, MoveFileReplacesOnlyWhenAskedAndAFailedMoveKeepsTheDestination)
{
    const std::string source = scratch / "source.txt";
    const std::string destination = scratch / "destination.txt";
    ScratchFolder::write(source, "new");
    ScratchFolder::write(destination, "old");

    // Without permission to replace, an existing destination makes the move fail. Both files must
    // keep their content, and the message names both paths.
    try {
        moveFile(uriOf(source).get(), uriOf(destination).get(), false);
        FAIL() << "no error";
    } catch (const CFileError& error) {
        EXPECT_EQ(description(error),
                  "Error moving file '" + source + "' to '" + destination + "'.");
    }
    EXPECT_EQ(ScratchFolder::read(source), "new");
    EXPECT_EQ(ScratchFolder::read(destination), "old");

    // A move that fails (its source is gone) leaves the destination whole.
    EXPECT_THROW(moveFile(uriOf(scratch / "gone.txt").get(), uriOf(destination).get(), true),
                 CFileError);
    EXPECT_EQ(ScratchFolder::read(destination), "old");

    moveFile(uriOf(source).get(), uriOf(destination).get(), true);
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(ScratchFolder::read(destination), "new");

    // With a free destination, no permission to replace is needed. The listing shows that the file
    // has just its new name and that the earlier moves left nothing behind.
    moveFile(uriOf(destination).get(), uriOf(scratch / "renamed.txt").get(), false);
    EXPECT_EQ(listNames(scratch.path()), std::vector<std::string>{"renamed.txt"});

    // A file URI without a path is rejected as an invalid argument, a different error from that of
    // a move that was tried and failed.
    EXPECT_THROW(
        moveFile(CURI::create(utf8String("file://")).get(), uriOf(destination).get(), true),
        CInvalidArgError);
}

TEST_F(FileOperationsTest, MoveFolderSetsTheOldDestinationAsideAndRestoresItOnFailure)
{
    fs::create_directories(scratch / "source/inner");
    ScratchFolder::write(scratch / "source/inner/new.txt", "new");
    fs::create_directories(scratch / "destination/sub");
    ScratchFolder::write(scratch / "destination/sub/old.txt", "old");

    // The refusal comes although the source is a valid folder: the last argument decides whether
    // an existing destination may give way.
    EXPECT_THROW(
        moveFolder(uriOf(scratch / "source/").get(), uriOf(scratch / "destination/").get(), false),
        CFileError);
    EXPECT_EQ(ScratchFolder::read(scratch / "destination/sub/old.txt"), "old");

    // The kernel refuses a folder moved into itself only after the destination was set aside.
    EXPECT_THROW(moveFolder(uriOf(scratch / "destination").get(),
                            uriOf(scratch / "destination/sub").get(), true),
                 CFileError);
    // The old file is back under its old path, so the folder set aside was put back after the
    // failed rename.
    EXPECT_EQ(ScratchFolder::read(scratch / "destination/sub/old.txt"), "old");
    EXPECT_EQ(listNames(scratch.path()), (std::vector<std::string>{"destination", "source"}));

    moveFolder(uriOf(scratch / "source/").get(), uriOf(scratch / "destination/").get(), true);
    EXPECT_EQ(ScratchFolder::read(scratch / "destination/inner/new.txt"), "new");
    // The destination is replaced as a whole and not merged: sub existed only in the old folder
    // and must be gone. The listing below also shows that the old folder is not left under another
    // name.
    EXPECT_FALSE(fs::exists(scratch / "destination/sub"));
    EXPECT_EQ(listNames(scratch.path()), std::vector<std::string>{"destination"});
}

TEST_F(FileOperationsTest, CopyFileWritesACompleteCopyAndReportsItsOwnFailure)
{
    const std::string source = scratch / "source.txt";
    const std::string destination = scratch / "destination.txt";
    ScratchFolder::write(source, "content");
    ::chmod(source.c_str(), 0640);
    // Moves the write time two days back, so that a copy which merely got the current time could
    // not match by chance.
    fs::last_write_time(source, fs::last_write_time(source) - std::chrono::hours(48));
    ScratchFolder::write(destination, "old");

    try {
        copyFile(uriOf(source).get(), uriOf(destination).get(), false);
        FAIL() << "no error";
    } catch (const CFileError& error) {
        EXPECT_EQ(description(error),
                  "Error copying file '" + source + "' to '" + destination + "'.");
    }
    EXPECT_EQ(ScratchFolder::read(destination), "old");

    // A folder cannot be copied as a file; the destination stays.
    fs::create_directory(scratch / "dir");
    // Replacing is allowed here, so the failure comes from the source. The old content must
    // survive it, which means the destination may not be emptied before the source is known to be
    // usable.
    EXPECT_THROW(copyFile(uriOf(scratch / "dir").get(), uriOf(destination).get(), true),
                 CFileError);
    EXPECT_EQ(ScratchFolder::read(destination), "old");

    copyFile(uriOf(source).get(), uriOf(destination).get(), true);
    EXPECT_EQ(ScratchFolder::read(destination), "content");
    EXPECT_EQ(ScratchFolder::read(source), "content");
    // A copy takes over the source's permissions and write time as well as its content, even where
    // it replaces an older file.
    EXPECT_EQ(modeOf(destination), 0640u);
    EXPECT_EQ(fs::last_write_time(destination), fs::last_write_time(source));

    copyFile(uriOf(source).get(), uriOf(scratch / "copy.txt").get(), false);
    EXPECT_EQ(ScratchFolder::read(scratch / "copy.txt"), "content");
    // An exact listing would reveal a temporary file left by the successful copies or by the two
    // failed ones.
    EXPECT_EQ(listNames(scratch.path()),
              (std::vector<std::string>{"copy.txt", "destination.txt", "dir", "source.txt"}));
}

TEST_F(FileOperationsTest, ErrorTextsShowNamesThatLookLikePlaceholdersAsTheyAre)
{
    // Each name contains the marker of the other argument. If the message were filled in by
    // replacing one marker after the other in the same text, %DEST% inside the source name would
    // be replaced by the destination path.
    const std::string source = scratch / "a%DEST%b.txt";
    const std::string destination = scratch / "c%SRC%d.txt";
    ScratchFolder::write(source, "1");
    ScratchFolder::write(destination, "2");
    try {
        moveFile(uriOf(source).get(), uriOf(destination).get(), false);
        FAIL() << "no error";
    } catch (const CFileError& error) {
        EXPECT_EQ(description(error),
                  "Error moving file '" + source + "' to '" + destination + "'.");
    }
}

TEST_F(FileOperationsTest, DeleteFileAnswersWhetherItDeleted)
{
    ScratchFolder::write(scratch / "read-only.txt", "x");
    ::chmod((scratch / "read-only.txt").c_str(), 0444);
    fs::create_directory(scratch / "dir");

    // On POSIX systems, removing a file needs write permission on its folder, not on the file, so
    // mode 0444 is no obstacle.
    EXPECT_TRUE(deleteFile(uriOf(scratch / "read-only.txt").get()));
    EXPECT_FALSE(fs::exists(scratch / "read-only.txt"));
    // False means that there was nothing to delete: the file is already gone, its path leads
    // nowhere, or the URI is not a file URI. An item that exists but cannot be deleted raises an
    // error instead.
    EXPECT_FALSE(deleteFile(uriOf(scratch / "read-only.txt").get()));
    EXPECT_FALSE(deleteFile(uriOf(scratch / "read-only.txt/inside").get()));
    EXPECT_FALSE(
        deleteFile(CURI::create(utf8String(("http://host" + scratch / "dir").c_str())).get()));
    try {
        deleteFile(uriOf(scratch / "dir").get());
        FAIL() << "no error";
    } catch (const CError& error) {
        // rfind with position 0 can match at the start only, so this compares a prefix. The text
        // after the opening parenthesis is not compared.
        EXPECT_EQ(
            description(error).rfind("Error deleting the file '" + scratch / "dir" + "' (", 0), 0u)
            << description(error);
    }
    EXPECT_TRUE(fs::is_directory(scratch / "dir"));
}

TEST_F(FileOperationsTest, DeleteEmptyFolderRefusesAFolderWithContent)
{
    fs::create_directories(scratch / "full/empty");
    ScratchFolder::write(scratch / "file.txt", "x");

    // The order matters: the inner folder is deleted while it is empty, and the second call finds
    // it gone and answers false.
    EXPECT_TRUE(deleteEmptyFolder(uriOf(scratch / "full/empty/").get()));
    EXPECT_FALSE(deleteEmptyFolder(uriOf(scratch / "full/empty/").get()));
    EXPECT_FALSE(deleteEmptyFolder(uriOf(scratch / "file.txt/sub/").get()));
    // Puts content back into full, which became empty when its subfolder was deleted. Otherwise
    // the next call would succeed.
    ScratchFolder::write(scratch / "full/x.txt", "x");
    try {
        deleteEmptyFolder(uriOf(scratch / "full/").get());
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(
            description(error).rfind("Error deleting the folder '" + scratch / "full/" + "' (", 0),
            0u)
            << description(error);
    }
    // A regular file is an error here and not a plain false, and it must not be deleted in the
    // folder's place.
    EXPECT_THROW(deleteEmptyFolder(uriOf(scratch / "file.txt").get()), CError);
    EXPECT_TRUE(fs::exists(scratch / "file.txt"));
}

TEST_F(FileOperationsTest, DeleteFolderTreeRemovesLinksWithoutFollowingThem)
{
    // A second scratch folder holds the link targets outside the tree, so that a deletion which
    // follows a link would show as lost files there.
    ScratchFolder outside;
    fs::create_directories(outside / "kept/deep");
    ScratchFolder::write(outside / "kept/deep/file.txt", "outside");
    ScratchFolder::write(outside / "file.txt", "outside");

    fs::create_directories(scratch / "tree/a/b");
    ScratchFolder::write(scratch / "tree/a/b/file.txt", "x");
    ScratchFolder::write(scratch / "tree/read-only.txt", "x");
    ::chmod((scratch / "tree/read-only.txt").c_str(), 0444);
    fs::create_directory_symlink(outside / "kept", scratch / "tree/a/folder-link");
    fs::create_symlink(outside / "file.txt", scratch / "tree/file-link");
    // A link without a target looks missing to calls that follow links. If it were skipped, the
    // folder around it would not be empty and could not be removed.
    fs::create_symlink(scratch / "nowhere", scratch / "tree/dangling");

    EXPECT_TRUE(deleteFolderTree(uriOf(scratch / "tree/").get()));
    // symlink_status looks at the item itself. Plain exists() would follow a link and also answer
    // false for a dangling one that is still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(scratch / "tree")));
    EXPECT_EQ(ScratchFolder::read(outside / "kept/deep/file.txt"), "outside");
    EXPECT_EQ(ScratchFolder::read(outside / "file.txt"), "outside");
    EXPECT_FALSE(deleteFolderTree(uriOf(scratch / "tree/").get()));

    // A link given as the tree is removed itself; the folder it names stays.
    fs::create_directory_symlink(outside / "kept", scratch / "tree-link");
    // The closing slash normally makes the system resolve a link to its folder. The link must
    // nevertheless be removed as a link, with its target untouched.
    EXPECT_TRUE(deleteFolderTree(uriOf(scratch / "tree-link/").get()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(scratch / "tree-link")));
    EXPECT_EQ(ScratchFolder::read(outside / "kept/deep/file.txt"), "outside");

    ScratchFolder::write(scratch / "plain.txt", "x");
    EXPECT_THROW(deleteFolderTree(uriOf(scratch / "plain.txt").get()), CError);
}

TEST_F(FileOperationsTest, CreateFolderMakesAncestorsAndFailsOnlyForAFolderThatWasThere)
{
    const std::string nested = scratch / "a/b/c";
    // True asks for an error if the folder is already there. It applies to the last folder; the
    // ancestors a and b are made on the way.
    createFolder(uriOf(nested + "/").get(), true);
    EXPECT_TRUE(fs::is_directory(nested));

    // With false, an existing folder counts as success, so the same call can be repeated without
    // harm.
    createFolder(uriOf(nested + "/").get(), false);
    try {
        createFolder(uriOf(nested + "/").get(), true);
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(description(error).rfind("Error creating the folder '" + nested + "/' (", 0), 0u)
            << description(error);
    }

    // A file in the folder's place is never taken for the folder.
    ScratchFolder::write(scratch / "file", "x");
    // Even with false, which accepts an existing folder, a regular file at the path or among its
    // ancestors is an error.
    EXPECT_THROW(createFolder(uriOf(scratch / "file/").get(), false), CError);
    EXPECT_THROW(createFolder(uriOf(scratch / "file/sub/").get(), false), CError);
}

// The variable both marks the child process and hands it the path of its home folder.
constexpr const char* kTrashHomeVariable = "TOVU_TEST_TRASH_HOME";

TEST_F(FileOperationsTest, RecycledItemsAppearInTheDesktopTrash)
{
    // GLib reads the home and data folders once per process and keeps them: the test runs in
    // a process of its own, which sets them before GLib reads them, so that no other test of
    // this process finds a home folder that is gone.
    const char* const homeFolder = std::getenv(kTrashHomeVariable);
    if (!homeFolder) {
        // This branch runs in the parent. Its local folder shadows the fixture's and stays in
        // scope until the child has returned its exit code, where 0 means that the child's run
        // passed.
        ScratchFolder scratch;
        EXPECT_EQ(runThisTestInChild(kTrashHomeVariable, scratch.path()), 0);
        return;
    }
    const std::string home = homeFolder;
    // Both settings are named objects because they must last to the end of the test. The commands
    // started later inherit them and so look into the same trash.
    const ScopedEnvironment homeVariable("HOME", home);
    const ScopedEnvironment dataVariable("XDG_DATA_HOME", home + "/data");
    // Stops the test before anything is recycled if GLib already holds another data folder; the
    // items would then go to a different trash.
    ASSERT_EQ(std::string(g_get_user_data_dir()), home + "/data");
    const auto in = [&](const char* name) { return home + "/" + name; };

    ScratchFolder::write(in("recycled.txt"), "x");
    fs::create_directories(in("recycled-folder/inner"));
    EXPECT_TRUE(recycleFile(uriOf(in("recycled.txt")).get()));
    EXPECT_TRUE(recycleFolder(uriOf(in("recycled-folder/")).get()));
    EXPECT_FALSE(fs::exists(in("recycled.txt")));
    EXPECT_FALSE(fs::exists(in("recycled-folder")));
    // The second attempt finds nothing at the old path and answers false, as the delete functions
    // do.
    EXPECT_FALSE(recycleFile(uriOf(in("recycled.txt")).get()));
    EXPECT_FALSE(recycleFolder(uriOf(in("recycled-folder/")).get()));

    // The trash is listed by gvfs, started on a private session bus.
    const std::string listing = runCommand("dbus-run-session -- gio trash --list 2>/dev/null");
    // The listing is searched for the paths the items had before. If the tools cannot be started,
    // it is empty and both checks fail.
    EXPECT_NE(listing.find(in("recycled.txt")), std::string::npos) << listing;
    EXPECT_NE(listing.find(in("recycled-folder")), std::string::npos) << listing;
}

} // namespace
} // namespace tovu::posix
