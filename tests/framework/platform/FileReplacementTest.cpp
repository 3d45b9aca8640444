/*
 * Checks that CFileReplacement writes new content beside a file and puts it in place only at
 * commit(), and what the folder holds when a save is abandoned, fails or is killed. A test
 * prepares a folder, makes a replacement, writes through write() or through the temporary's path,
 * commits or not, then compares contents, modes and names. Conditions such as refused names or a
 * lack of unnamed files are forced with seccomp filters; a process cannot take these off again, so
 * they are installed only in children, which report through a ChildOutcome while the parent
 * inspects the shared folder. RemovableVolumeTest repeats the main paths on volumes mounted
 * through FUSE.
 */
#include "tests/support/FuseVolume.h"
#include "tests/support/ScratchFolder.h"

#include "tests/framework/platform/FailureInChild.h"
#include "tests/framework/platform/FileSystemTestSupport.h"

#include "framework/platform/CFileReplacement.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/posix/PathConversion.h"
#include "framework/platform/posix/PosixError.h"
#include "framework/platform/posix/SystemFiles.h"

#include "framework/core/P.h"
#include "framework/core/String.h"

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstddef>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tovu {
namespace {

using test::description;
using test::modeOf;

using test::uriOf;

namespace fs = std::filesystem;

// Lists every entry of the folder, hidden ones, links and subfolders included, so a leftover
// temporary shows up whatever its name. The tests compare the result with whole lists for that
// reason.
std::vector<std::string> names(const std::string& folder)
{
    std::vector<std::string> result;
    for (const auto& entry : fs::directory_iterator(folder))
        result.push_back(entry.path().filename().string());
    // The iterator gives entries in no fixed order. Sorting goes by bytes, so digits come before
    // capitals and capitals before small letters; expected lists must be written in that order.
    std::sort(result.begin(), result.end());
    return result;
}

/// Installs `filter` on this process (a test's child) for the rest of its life.
template <size_t N>
bool installFilter(sock_filter (&filter)[N])
{
    // The kernel copies the program during the prctl call, so the array may live on the caller's
    // stack. The length field has 16 bits; the filters here hold 8 and 6 instructions.
    sock_fprog program{static_cast<unsigned short>(N), filter};
    // The first call must come first: without no_new_privs the kernel refuses a filter from a
    // process that lacks CAP_SYS_ADMIN. It also makes the tests work for ordinary users.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
        && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

/// From now on this process (a test's child) fails with `error` every open whose flags hold
/// all of `flags` (in their lower half).
bool refuseOpens(unsigned flags, int error)
{
    // Jump distances count from the next instruction. A call other than openat falls to the first
    // ALLOW. For openat, args[2] holds the open flags; they are masked and compared with the whole
    // of `flags`. With O_CREAT, an open with O_WRONLY | O_CREAT leaves O_CREAT after the mask and
    // gets the error, while O_RDONLY leaves 0, jumps over the error and is allowed. Inserting an
    // instruction means recounting the distances.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_STMT(BPF_ALU | BPF_AND | BPF_K, flags),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, flags, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(error)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return installFilter(filter);
}

/// From now on this process (a test's child) opens no unnamed file, as on a file system
/// without them: an open with O_TMPFILE fails with EOPNOTSUPP.
bool refuseUnnamedFiles()
{
    // O_TMPFILE is this bit together with O_DIRECTORY. Testing the bit alone is enough to catch it
    // and lets ordinary opens of directories through.
    return refuseOpens(__O_TMPFILE, EOPNOTSUPP);
}

/// From now on this process (a test's child) makes no file by name: an open with O_CREAT
/// fails with `error`, as a file system fails a name it cannot hold. Unnamed files are made.
bool refuseNamedCreates(int error)
{
    // O_TMPFILE does not contain O_CREAT, so the two refusals are independent. Giving an unnamed
    // file its name by a link is no open either and passes this filter.
    return refuseOpens(O_CREAT, error);
}

/// From now on this process (a test's child) changes no file's mode: fchmod and chmod fail
/// with `error`, as on a file system that keeps no modes.
bool refuseModeChanges(int error)
{
    // The three comparisons share one error return at the end: from position 1 a jump of 3 lands
    // on 1 + 1 + 3 = 5, from position 2 a jump of 2 and from position 3 a jump of 1 land there
    // too. A call that matches none reaches the ALLOW at position 4.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmod, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmodat, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_chmod, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(error)),
    };
    return installFilter(filter);
}

/// A replacement of the file at `path` through an unnamed temporary where the file system
/// has them, as documents are saved.
std::unique_ptr<CFileReplacement> unnamedAt(const std::string& path)
{
    // Stale temporaries are recognised by this prefix and suffix, so the pair has to be the same
    // in all the tests that expect one save to clear what another left.
    return std::make_unique<CFileReplacement>(uriOf(path).get(), latin1Literal("save"),
                                              latin1Literal(".tmp"),
                                              CFileReplacement::Temporary::kUnnamedWherePossible);
}

/// Kills a child in the middle of a save of `folder`/`name`, after 2 MiB; with `named` on a
/// file system without unnamed files. Whether the child was killed.
bool killASave(const std::string& folder, bool named, const std::string& name = "file.txt")
{
    // The filter has to be in place before the replacement is made, because its constructor
    // already creates the temporary. It stays in the child, so the parent's later saves are not
    // restricted.
    const ::test::ChildOutcome outcome = ::test::runInChild(::test::ChildSetting::kAsIs, "", [&] {
        if (named && !refuseUnnamedFiles())
            return ::test::Failure{-1, "no filter"};
        // SIGKILL cannot be caught and runs no destructor, so the replacement gets no chance to
        // remove its temporary. What disappears afterwards is the kernel's doing: it closes the
        // descriptors, drops their locks and frees a file that has no name.
        const auto replacement = unnamedAt(folder + "/" + name);
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 2; ++i)
            replacement->write(block.data(), block.size());
        ::raise(SIGKILL);
        return ::test::Failure{};
    });
    // A child that comes back with a Failure, for instance because the filter could not be
    // installed, counts as reported and gives false. The callers' assertions then stop before they
    // judge a folder in which no save was killed.
    return !outcome.reported;
}

/// In the empty folder `folder`: a save of p.txt killed (with `named` on a file system without
/// unnamed files) leaves its temporary; a replacement of q.txt removes it, whatever file it
/// was for; a save of r.txt leaves q.txt's, which is locked until its commit.
void expectKilledSavesClearedWhateverTheirFile(const std::string& folder, bool named)
{
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(killASave(folder, named, "p.txt"));
    ASSERT_EQ(FuseVolume::settledNames(folder).size(), 1u) << "the killed save left no temporary";
    // Making the replacement is what clears the folder; no write or commit is needed. It is for
    // q.txt while the leftover belongs to p.txt, which shows that the clearing does not depend on
    // the target's name. A named temporary is asked for so that its name can be compared below.
    CFileReplacement held(uriOf(folder + "/q.txt").get(), latin1Literal("save"),
                          latin1Literal(".tmp"));
    held.write("q", 1);
    const std::string heldName =
        fs::path(toUTF8Bytes(held.getTemporary()->getPath())).filename().string();
    // Exactly one name may remain: p.txt's leftover is gone, p.txt itself never came to be, and
    // q.txt appears only at the commit.
    EXPECT_EQ(FuseVolume::settledNames(folder), std::vector<std::string>{heldName});
    {
        // This replacement looks for stale temporaries while `held` is still open. The temporary
        // of `held` matches the same prefix and suffix, so only its lock keeps it from being
        // removed.
        const auto replacement = unnamedAt(folder + "/r.txt");
        replacement->write("r", 1);
        replacement->commit();
    }
    EXPECT_EQ(FuseVolume::settledNames(folder), (std::vector<std::string>{"r.txt", heldName}));
    // The commit would fail, or lose the "q", if the save of r.txt had taken the temporary away.
    held.commit();
    EXPECT_EQ(FuseVolume::settledNames(folder), (std::vector<std::string>{"q.txt", "r.txt"}));
    EXPECT_EQ(ScratchFolder::read(folder + "/q.txt"), "q");
}

// Googletest builds a new fixture object for each test, so each starts with a scratch folder of
// its own and may compare the complete list of names.
class FileReplacementTest : public ::testing::Test
{
protected:
    /// A replacement of `name` in the scratch folder through an unnamed temporary.
    std::unique_ptr<CFileReplacement> unnamed(const char* name)
    {
        return unnamedAt(scratch / name);
    }

    /// Saves "new" into each of `files` in the scratch folder, as documents are saved (a new
    /// file 0644), in a child that first applies `restrict`. The outcome's code is 0 when
    /// all saved, 1 with the error's description when one failed, -1 when `restrict` did.
    ::test::ChildOutcome saveInChild(const std::function<bool()>& restrict,
                                     std::initializer_list<const char*> files)
    {
        // The child works in the same scratch folder as the parent, which is how the callers can
        // check the files after it has ended. An exception cannot cross the process boundary, so a
        // CFileError is turned into code 1 and its text.
        return ::test::runInChild(::test::ChildSetting::kAsIs, "", [&] {
            if (!restrict())
                return ::test::Failure{-1, "no filter"};
            try {
                // Files are saved in the order given and the first error ends the loop: with
                // {"file.txt", "new.txt"}, a failure on file.txt means new.txt is not tried.
                for (const char* name : files) {
                    const auto replacement = unnamed(name);
                    replacement->setNewFilePermissions(0644);
                    replacement->write("new", 3);
                    replacement->commit();
                }
            } catch (const CFileError& error) {
                return ::test::Failure{1, description(error)};
            }
            return ::test::Failure{};
        });
    }

    ScratchFolder scratch;
};

// Follows one save from start to end with a temporary that has a name: it lies in the target's
// folder, so it can be renamed over the target within one file system, and stays private with mode
// 0600 until the commit gives it the old file's 0644.
TEST_F(FileReplacementTest, CommitPutsTheNewContentInPlaceWithTheOldMode)
{
    ScratchFolder::write(scratch / "file.txt", "old");
    ASSERT_EQ(::chmod((scratch / "file.txt").c_str(), 0644), 0);
    CFileReplacement replacement(uriOf(scratch / "file.txt").get(), latin1Literal("save"),
                                 latin1Literal(".tmp"));
    const std::string temporary = toUTF8Bytes(replacement.getTemporary()->getPath());
    EXPECT_EQ(fs::path(temporary).parent_path(), fs::path(scratch.path()));
    EXPECT_EQ(modeOf(temporary), 0600u);
    // Writes by path instead of through write(). The replacement must therefore commit whatever
    // the named file holds, not only what passed through the object.
    ScratchFolder::write(temporary, "new");
    EXPECT_EQ(ScratchFolder::read(scratch / "file.txt"), "old");

    replacement.commit();
    EXPECT_EQ(ScratchFolder::read(scratch / "file.txt"), "new");
    EXPECT_EQ(modeOf(scratch / "file.txt"), 0644u);
    EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"file.txt"});
}

TEST_F(FileReplacementTest, ANewFileTakesTheModeItIsGivenWhenCommitted)
{
    // The umask belongs to the whole process, so it is put back before any expectation runs. The
    // defaults are 0666 without the masked bits: 027 leaves 0640 and 022 leaves 0644.
    const mode_t before = ::umask(027);
    const unsigned restricted = CFileReplacement::defaultPermissions();
    ::umask(022);
    const unsigned usual = CFileReplacement::defaultPermissions();
    ::umask(before);
    EXPECT_EQ(restricted, 0640u);
    EXPECT_EQ(usual, 0644u);

    ScratchFolder::write(scratch / "old.txt", "old");
    ASSERT_EQ(::chmod((scratch / "old.txt").c_str(), 0600), 0);
    // Three outcomes of one commit: new.txt takes the 0644 it is given, old.txt exists and keeps
    // its 0600 although 0644 is given, and plain.txt is new and given nothing, so it keeps the
    // temporary's 0600.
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

// The path resolves first -> second -> data/file.txt. Renaming over the link itself would turn it
// into a plain file and leave the real one old, so the replacement has to work on the final
// target.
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

    // A link whose target does not exist is refused at construction; no file is made under the
    // name it points to.
    fs::create_symlink("nowhere", scratch / "dangling");
    EXPECT_THROW(CFileReplacement(uriOf(scratch / "dangling").get(), latin1Literal("save"),
                                  latin1Literal(".tmp")),
                 CFileError);
}

// Replacing a file by a rename needs rights on the folder only, so a read-only file could be
// replaced without notice. The constructor has to refuse it itself, and before it leaves a
// temporary behind.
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
    // The error comes from the constructor, so no destructor of the object runs; the folder must
    // be empty all the same.
    EXPECT_EQ(names(scratch.path()), std::vector<std::string>());
}

TEST_F(FileReplacementTest, ANameTheFileSystemRefusesIsToldBeforeAnythingIsWritten)
{
    // A create of the target's name fails as file systems fail names they cannot hold (the
    // kernel's vfat: EINVAL; FAT through FUSE: EPERM; exFAT through FUSE: ENOENT), where the
    // folder took the temporary; another failure is left to the commit, which succeeds here.
    const std::string name = "Best of: 2009.slxprj";
    // EACCES is the contrast: it says nothing about the name, so it must not be reported as a bad
    // name. The unnamed temporary is still made, and putting it in place needs no open with
    // O_CREAT.
    const struct
    {
        int error;
        const char* said; // null: saved
    } cases[] = {
        {EINVAL, "' is not allowed on the file system of its folder: choose another one."},
        {EPERM, "' is not allowed on the file system of its folder: choose another one."},
        {EILSEQ, "' is not allowed on the file system of its folder: choose another one."},
        {ENOENT, "' is not allowed on the file system of its folder: choose another one."},
        {ENAMETOOLONG, "' is too long for the file system: choose a shorter one."},
        {EACCES, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const ::test::ChildOutcome outcome =
            saveInChild([&] { return refuseNamedCreates(c.error); }, {name.c_str()});
        ASSERT_TRUE(outcome.reported);
        const std::string& text = outcome.failure.text;
        if (!c.said) {
            EXPECT_EQ(outcome.failure.code, 0) << text;
            EXPECT_EQ(ScratchFolder::read(scratch / name), "new");
            // Empties the folder again, so that a case added after this one can still expect no
            // names at all.
            fs::remove(scratch / name);
            continue;
        }
        EXPECT_EQ(outcome.failure.code, 1) << text;
        // The slash binds tighter than the plus, so the path is built first and the text around it
        // is joined afterwards. The whole message is compared, path included.
        EXPECT_EQ(text, "The name '" + scratch / name + c.said);
        EXPECT_EQ(names(scratch.path()), std::vector<std::string>());
    }
}

// Leaving the scope without a commit is the way to abandon a save: the destructor removes the
// temporary and the old content is untouched.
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
        // Two calls append to each other: 4 + 7 bytes give "new content". Nothing is cut off or
        // started afresh between them.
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
        // The limit is 8 bytes and the text has 21, so the file system takes only a part of it.
        // SIGXFSZ is ignored because its default action would kill the child before the write
        // could return an error.
        const rlimit limit{8, 8};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child ends through _exit, so it does not go on to run the parent's tests. On an
        // error, unwinding destroys the replacement before the handler exits with 0, which removes
        // the temporary; reaching the end without an error gives 1.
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

TEST_F(FileReplacementTest, AnUnnamedTemporaryIsSeenOnlyOnceItReplacesTheFile)
{
    ScratchFolder::write(scratch / "file.txt", "old");
    ASSERT_EQ(::chmod((scratch / "file.txt").c_str(), 0640), 0);
    {
        const auto replacement = unnamed("file.txt");
        // A null temporary is how the object says that its file has no name. Content can then be
        // written only through write().
        EXPECT_EQ(replacement->getTemporary(), nullptr);
        replacement->write("new content", 11);
        EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"file.txt"});
        replacement->commit();
    }
    EXPECT_EQ(ScratchFolder::read(scratch / "file.txt"), "new content");
    EXPECT_EQ(modeOf(scratch / "file.txt"), 0640u);
    EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"file.txt"});

    // Not committed, or refused at the commit: the old file, and nothing beside it.
    {
        const auto replacement = unnamed("file.txt");
        replacement->write("lost", 4);
    }
    {
        const auto replacement = unnamed("file.txt");
        replacement->write("lost", 4);
        // With false the commit may not overwrite. The file exists, so it throws, and the object
        // still cleans up when the scope ends.
        EXPECT_THROW(replacement->commit(false), CFileError);
    }
    EXPECT_EQ(ScratchFolder::read(scratch / "file.txt"), "new content");
    EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"file.txt"});

    // New files get 0666 less the umask.
    for (const auto& [mask, mode] : {std::pair{022u, 0644u}, std::pair{027u, 0640u}}) {
        SCOPED_TRACE(mask);
        // The mask must be set before defaultPermissions() is asked, and restored before the
        // expectations. The file's name carries the mask in decimal, so 022 gives new18 and 027
        // gives new23; both names are new in the folder.
        const mode_t before = ::umask(mask);
        const std::string name = "new" + std::to_string(mask);
        {
            const auto replacement = unnamed(name.c_str());
            replacement->setNewFilePermissions(CFileReplacement::defaultPermissions());
            replacement->write("fresh", 5);
            replacement->commit();
        }
        ::umask(before);
        EXPECT_EQ(modeOf(scratch / name), mode);
        EXPECT_EQ(ScratchFolder::read(scratch / name), "fresh");
    }
}

// Nothing has to clean up here: an unnamed file ceases to exist once its last descriptor is
// closed, which the kernel does when the child dies.
TEST_F(FileReplacementTest, AReplacementKilledBeforeItsCommitLeavesNothing)
{
    ScratchFolder::write(scratch / "file.txt", "old");
    EXPECT_TRUE(killASave(scratch.path(), false));
    EXPECT_EQ(ScratchFolder::read(scratch / "file.txt"), "old");
    EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"file.txt"});
}

TEST_F(FileReplacementTest, TheNextSaveRemovesWhatAKilledSaveLeftWithoutUnnamedFiles)
{
    ScratchFolder::write(scratch / "file.txt", "old");
    // Each save begins by removing what the one before it left, at once: one is left.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(killASave(scratch.path(), true));
        // The two names are file.txt and the temporary of the latest kill. Were leftovers not
        // cleared at the start of a save, the count would grow to 3 and 4.
        EXPECT_EQ(names(scratch.path()).size(), 2u) << "after kill " << i;
    }
    EXPECT_EQ(ScratchFolder::read(scratch / "file.txt"), "old");

    const auto replacement = unnamed("file.txt");
    replacement->write("new", 3);
    replacement->commit();
    EXPECT_EQ(ScratchFolder::read(scratch / "file.txt"), "new");
    EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"file.txt"});
}

TEST_F(FileReplacementTest, ASaveRemovesWhatKilledSavesOfOtherFilesLeft)
{
    expectKilledSavesClearedWhateverTheirFile(scratch.path(), true);
}

TEST_F(FileReplacementTest, WithoutUnnamedFilesANamedTemporaryServes)
{
    ScratchFolder::write(scratch / "file.txt", "old");
    const ::test::ChildOutcome outcome = ::test::runInChild(::test::ChildSetting::kAsIs, "", [&] {
        if (!refuseUnnamedFiles())
            return ::test::Failure{-1, "no filter"};
        const auto replacement = unnamed("file.txt");
        // The path travels back as the text of the outcome. A replacement without a named
        // temporary sends "no name", which has no parent folder and so fails the comparison with
        // the scratch folder.
        const std::string seen = replacement->getTemporary()
            ? toUTF8Bytes(replacement->getTemporary()->getPath())
            : std::string("no name");
        replacement->write("new", 3);
        replacement->commit();
        return ::test::Failure{0, seen};
    });
    ASSERT_TRUE(outcome.reported);
    EXPECT_EQ(fs::path(outcome.failure.text).parent_path(), fs::path(scratch.path()));
    EXPECT_EQ(ScratchFolder::read(scratch / "file.txt"), "new");
    EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"file.txt"});
}

TEST_F(FileReplacementTest, AFullDiskOrAReadOnlyFolderIsNamedAndTheOldFileStays)
{
    const std::string small = scratch / "small";
    const std::string locked = scratch / "locked";
    for (const std::string& folder : {small, locked}) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ScratchFolder::write(folder + "/file.txt", "old");
    }
    // The folder is read-only to its user, "nobody" when the test runs as root, who may
    // write the file itself.
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    if (::geteuid() == 0) {
        // A file of root's could not be written by the unprivileged child, and the save would be
        // refused for the file. Giving the file to that user makes the folder the only obstacle.
        ASSERT_EQ(::chown((locked + "/file.txt").c_str(), 65534, 65534), 0);
    }
    // Set only after file.txt has been written. With 0555 the folder can be listed and entered,
    // but no new name can be made in it, which a temporary would need.
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    const auto failure = [](const std::string& folder) {
        try {
            CFileReplacement replacement(uriOf(folder + "/file.txt").get(), latin1Literal("save"),
                                         latin1Literal(".tmp"),
                                         CFileReplacement::Temporary::kUnnamedWherePossible);
            const std::string block(256 * 1024, 'x');
            replacement.write(block.data(), block.size());
            replacement.commit();
        } catch (const CFileError& error) {
            // Here the error is the wanted result, so it gets code 0 and carries its description;
            // a save that succeeds is the failure and gets -1.
            return ::test::Failure{0, description(error)};
        }
        return ::test::Failure{-1, "no error"};
    };
    const struct
    {
        const char* name;
        ::test::ChildSetting setting;
        std::string folder;
        std::string said;
    } cases[] = {
        {"full disk", ::test::ChildSetting::kSmallDisk, small, "Cannot write to '"},
        {"read-only folder", ::test::ChildSetting::kUnprivileged, locked,
         "': no temporary file can be made in its folder (Permission denied)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ::test::ChildOutcome outcome =
            ::test::runInChild(c.setting, c.folder, [&] { return failure(c.folder); });
        ASSERT_TRUE(outcome.reported);
        const std::string& text = outcome.failure.text;
        EXPECT_EQ(outcome.failure.code, 0) << text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_NE(text.find(c.folder + "/file.txt"), std::string::npos) << text;
        if (c.setting == ::test::ChildSetting::kSmallDisk) {
            // The wording for a full disk depends on the error the child's setting produces, so
            // the expected text is made from the error number that came back with the outcome.
            EXPECT_NE(text.find(toUTF8Bytes(posix::getSystemErrorText(outcome.spaceError))),
                      std::string::npos)
                << text;
        }
        EXPECT_EQ(ScratchFolder::read(c.folder + "/file.txt"), "old");
        EXPECT_EQ(names(c.folder), std::vector<std::string>{"file.txt"});
    }
    ::chmod(locked.c_str(), 0755);
}

// A temporary counts as stale when it has the prefix, eight hexadecimal digits and the suffix, is
// a regular file and is not locked. Of the files made here three fit and go: save0123abcd.tmp,
// saveABCDEF01.tmp and save89abcdef.tmp.
TEST_F(FileReplacementTest, RemovesOnlyItsOwnStaleTemporaries)
{
    const auto age = [](const std::string& path, int seconds) {
        // Sets access and modification time alike. An age of 3600 seconds makes these files look
        // like old leftovers.
        const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    // Left by saves that died (an hour ago, a moment ago), by a save still writing, and by
    // nobody of ours.
    for (const char* name : {"save0123abcd.tmp", "saveABCDEF01.tmp", "save01234567.tmp",
                             "save0123.tmp", "other0123abcd.tmp", "save0123abcd.txt"}) {
        ScratchFolder::write(scratch / name, "x");
        age(scratch / name, 3600);
    }
    // Has just been written, yet goes like the old ones: the lock decides whether a save is still
    // running, not the age.
    ScratchFolder::write(scratch / "save89abcdef.tmp", "fresh");
    ScratchFolder::write(scratch / "data.txt", "kept");
    // The link and the directory below fit the name pattern but are not regular files. Both must
    // stay, and so must data.txt, to which the link leads.
    fs::create_symlink("data.txt", scratch / "saveFEDCBA98.tmp");
    fs::create_directory(scratch / "save76543210.tmp");
    // An flock belongs to the open file, not to the process. The lock held here therefore stops
    // the replacement's own attempt, although both run in one process, and it lasts until the
    // descriptor is closed.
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
    EXPECT_EQ(names(scratch.path()),
              (std::vector<std::string>{"data.txt", "file.txt", "other0123abcd.tmp", "save0123.tmp",
                                        "save01234567.tmp", "save0123abcd.txt", "save76543210.tmp",
                                        "saveFEDCBA98.tmp"}));
    EXPECT_EQ(ScratchFolder::read(scratch / "data.txt"), "kept");
}

TEST_F(FileReplacementTest, LeavesTheTemporariesOfOtherUsers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make a file of another user";
    // A stale temporary of root's, which "nobody" may not write, in a folder that anybody may.
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0777), 0);
    ScratchFolder::write(scratch / "save0123abcd.tmp", "root's");
    ASSERT_EQ(::chmod((scratch / "save0123abcd.tmp").c_str(), 0600), 0);
    const ::test::ChildOutcome outcome =
        ::test::runInChild(::test::ChildSetting::kUnprivileged, "", [&] {
            try {
                const auto replacement = unnamed("file.txt");
                replacement->write("new", 3);
                replacement->commit();
            } catch (const CFileError& error) {
                return ::test::Failure{-1, description(error)};
            }
            return ::test::Failure{};
        });
    ASSERT_TRUE(outcome.reported);
    EXPECT_EQ(outcome.failure.code, 0) << outcome.failure.text;
    EXPECT_EQ(names(scratch.path()), (std::vector<std::string>{"file.txt", "save0123abcd.tmp"}));
}

// Each program fills its saves with a letter of its own, and the last commit wins. The final file
// must hold one letter throughout, which shows that no save was mixed with another or committed
// halfway.
TEST_F(FileReplacementTest, SavesRunningAtOnceInOneFolderKeepEachOthersTemporaries)
{
    // Programs that save the same file again and again with named temporaries: each removes
    // stale temporaries at every start, and none may take another's.
    constexpr int kPrograms = 3;
    constexpr int kSaves = 150;
    std::vector<pid_t> programs;
    for (int program = 0; program < kPrograms; ++program) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string content(64 * 1024, static_cast<char>('a' + program));
            try {
                for (int save = 0; save < kSaves; ++save) {
                    CFileReplacement replacement(uriOf(scratch / "file.txt").get(),
                                                 latin1Literal("save"), latin1Literal(".tmp"));
                    // 64 KiB in steps of 4096 bytes makes 16 writes per save. That keeps the
                    // temporary open for a while, so the other programs get to look at it while it
                    // is in use.
                    for (size_t at = 0; at < content.size(); at += 4096)
                        replacement.write(content.data() + at, 4096);
                    replacement.commit();
                }
            } catch (const CException&) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        programs.push_back(child);
    }
    for (const pid_t child : programs) {
        // Every child is waited for, and exit code 0 means all of its 150 saves were committed
        // without an exception.
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    const std::string saved = ScratchFolder::read(scratch / "file.txt");
    ASSERT_EQ(saved.size(), 64u * 1024);
    // Compares every byte with the first one; any other letter would come from another program's
    // save.
    EXPECT_EQ(saved.find_first_not_of(saved.front()), std::string::npos) << "mixed content";
    EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"file.txt"});
}

TEST_F(FileReplacementTest, AFileSystemThatKeepsNoModesStillSaves)
{
    // FAT through FUSE answers ENOSYS, the kernel's vfat EPERM; a real failure stops the save.
    const struct
    {
        int error;
        bool saves;
    } cases[] = {{EPERM, true}, {ENOSYS, true}, {EOPNOTSUPP, true}, {EIO, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        ScratchFolder::write(scratch / "file.txt", "old");
        ASSERT_EQ(::chmod((scratch / "file.txt").c_str(), 0644), 0);
        // Such file systems keep no unnamed files either.
        const ::test::ChildOutcome outcome =
            saveInChild([&] { return refuseModeChanges(c.error) && refuseUnnamedFiles(); },
                        {"file.txt", "new.txt"});
        ASSERT_TRUE(outcome.reported);
        // Separates a filter that could not be installed from a save that failed; otherwise the
        // EIO case could take the one for the other.
        ASSERT_NE(outcome.failure.code, -1) << outcome.failure.text;
        if (c.saves) {
            EXPECT_EQ(outcome.failure.code, 0) << outcome.failure.text;
            EXPECT_EQ(ScratchFolder::read(scratch / "file.txt"), "new");
            EXPECT_EQ(ScratchFolder::read(scratch / "new.txt"), "new");
            EXPECT_EQ(names(scratch.path()), (std::vector<std::string>{"file.txt", "new.txt"}));
        } else {
            EXPECT_NE(outcome.failure.text.find("Cannot set the permissions of '"),
                      std::string::npos)
                << outcome.failure.text;
            // The mode is set before the file is put in place, so the error leaves the old
            // content. The child stops at file.txt, which is why new.txt does not exist in this
            // case.
            EXPECT_EQ(ScratchFolder::read(scratch / "file.txt"), "old");
            EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"file.txt"});
        }
        // Gives the next case a folder in which new.txt is new again. Where it was not made,
        // remove() just returns false.
        fs::remove(scratch / "new.txt");
    }
}

/// Saves onto the file systems of USB sticks and memory cards, mounted through FUSE: FAT keeps
/// no modes (ENOSYS), none of them keeps unnamed files or refuses a rename in one step.
class RemovableVolumeTest : public ::testing::TestWithParam<FuseVolume::Kind>
{};

TEST_P(RemovableVolumeTest, SavesReplacesCopiesAndClearsWhatAKilledSaveLeft)
{
    // The volume is mounted for this test only. Where that is not possible, whyNot() gives the
    // reason and the test is skipped instead of failing.
    const FuseVolume volume(GetParam());
    if (!volume.whyNot().empty())
        GTEST_SKIP() << volume.whyNot();
    const std::string file = volume / "file.txt";
    // The first round makes the file and the second replaces it, so both ways of committing are
    // run on the volume.
    for (const char* content : {"first", "second"}) {
        SCOPED_TRACE(content);
        const auto replacement = unnamedAt(file);
        replacement->setNewFilePermissions(CFileReplacement::defaultPermissions());
        replacement->write(content, std::char_traits<char>::length(content));
        replacement->commit();
        EXPECT_EQ(ScratchFolder::read(file), content);
        EXPECT_EQ(FuseVolume::settledNames(volume.path()), std::vector<std::string>{"file.txt"});
    }
    // Written by name, as the tag writer does.
    {
        CFileReplacement replacement(uriOf(file).get(), latin1Literal("save"),
                                     latin1Literal(".tmp"));
        ScratchFolder::write(toUTF8Bytes(replacement.getTemporary()->getPath()), "by name");
        replacement.commit();
    }
    EXPECT_EQ(ScratchFolder::read(file), "by name");
    // Without overwriting, refused; the file stays.
    {
        const auto replacement = unnamedAt(file);
        replacement->write("lost", 4);
        EXPECT_THROW(replacement->commit(false), CFileError);
    }
    EXPECT_EQ(ScratchFolder::read(file), "by name");
    EXPECT_EQ(FuseVolume::settledNames(volume.path()), std::vector<std::string>{"file.txt"});

    // No filter is needed to get a named temporary: the volume has no unnamed files, so the
    // replacement falls back by itself. The two names are file.txt and that leftover.
    ASSERT_TRUE(killASave(volume.path(), false));
    EXPECT_EQ(ScratchFolder::read(file), "by name");
    EXPECT_EQ(FuseVolume::settledNames(volume.path()).size(), 2u)
        << "the killed save left no temporary";
    {
        const auto replacement = unnamedAt(file);
        replacement->write("after", 5);
        replacement->commit();
    }
    EXPECT_EQ(ScratchFolder::read(file), "after");
    EXPECT_EQ(FuseVolume::settledNames(volume.path()), std::vector<std::string>{"file.txt"});

    // From another file system: a copy with the source's mode and times, then a move.
    const ScratchFolder elsewhere;
    ScratchFolder::write(elsewhere / "source.txt", "copied");
    // The last argument says whether an existing target may be overwritten. copy.txt is new, so
    // false will do; file.txt exists, so the move needs true. The copy has to come first, since
    // the move takes the source away.
    posix::copyFile(uriOf(elsewhere / "source.txt").get(), uriOf(volume / "copy.txt").get(), false);
    posix::moveFile(uriOf(elsewhere / "source.txt").get(), uriOf(file).get(), true);
    EXPECT_EQ(ScratchFolder::read(volume / "copy.txt"), "copied");
    EXPECT_EQ(ScratchFolder::read(file), "copied");
    EXPECT_EQ(FuseVolume::settledNames(volume.path()),
              (std::vector<std::string>{"copy.txt", "file.txt"}));
    EXPECT_EQ(names(elsewhere.path()), std::vector<std::string>());

    ASSERT_EQ(::mkdir((volume / "saves").c_str(), 0700), 0);
    // The helper expects an empty folder, hence the new subfolder. With false it installs no
    // filter and relies on the volume's own lack of unnamed files.
    expectKilledSavesClearedWhateverTheirFile(volume / "saves", false);
}

TEST_P(RemovableVolumeTest, NamesTheFileSystemCannotHoldAreToldAndOthersSave)
{
    const FuseVolume volume(GetParam());
    if (!volume.whyNot().empty())
        GTEST_SKIP() << volume.whyNot();
    const bool fat = GetParam() == FuseVolume::Kind::kFat;
    const bool ntfs = GetParam() == FuseVolume::Kind::kNtfs;
    // NTFS through FUSE holds every name; FAT through FUSE no letter beyond ASCII either.
    const struct
    {
        const char* name;
        bool refused;
    } cases[] = {
        {"Best of: 2009.slxprj", !ntfs}, {"What?", !ntfs},        {"a\"b", !ntfs},
        {"Caf\xc3\xa9.slxprj", fat},     {"plain.slxprj", false},
    };
    std::vector<std::string> saved;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = volume / c.name;
        // Both outcomes are checked: a save that succeeds must not be marked as refused, and an
        // error must be expected and carry the exact message.
        try {
            const auto replacement = unnamedAt(file);
            replacement->write("new", 3);
            replacement->commit();
            EXPECT_FALSE(c.refused) << "saved";
            saved.push_back(c.name);
        } catch (const CFileError& error) {
            EXPECT_TRUE(c.refused) << description(error);
            EXPECT_EQ(description(error),
                      "The name '" + file
                          + "' is not allowed on the file system of its folder: choose another "
                            "one.");
        }
        // Sorted after each addition to match the order of the listing: on NTFS the accented name
        // is added fourth but belongs second. After a refusal the list is unchanged, so a
        // temporary left behind would show.
        std::sort(saved.begin(), saved.end());
        EXPECT_EQ(FuseVolume::settledNames(volume.path()), saved);
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, RemovableVolumeTest,
                         ::testing::Values(FuseVolume::Kind::kFat, FuseVolume::Kind::kExFat,
                                           FuseVolume::Kind::kNtfs),
                         [](const ::testing::TestParamInfo<FuseVolume::Kind>& info) {
                             // Googletest allows only letters, digits and underscores in these
                             // names and wants each to be different; nameOf() has to keep to that
                             // for every kind listed.
                             return std::string(FuseVolume::nameOf(info.param));
                         });

} // namespace
} // namespace tovu
