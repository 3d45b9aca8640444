// The program's saves onto a USB stick's FAT file system (an image mounted through FUSE), which
// keeps no unnamed files: a save removes what a killed save of any other file left, and what
// a killed save of the same file left under the earlier naming, but no other program's file.
#include "app/core/CFileReplacementStream.h"

#include "tests/support/FuseVolume.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace slx {
namespace {

wxFileName fileOf(const std::string& path)
{
    return wxFileName(wxString::FromUTF8(path));
}

TEST(FileReplacementStreamTest, ASaveOntoFatRemovesWhatKilledSavesOfOtherFilesLeft)
{
    const FuseVolume stick(FuseVolume::Kind::kFat);
    if (!stick.whyNot().empty())
        GTEST_SKIP() << stick.whyNot();
    // A save of p.slxprj killed after 1 MiB.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CFileReplacementStream stream(fileOf(stick / "p.slxprj"));
        const std::string block(1 << 20, 'x');
        stream.Write(block.data(), block.size());
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended before it was killed";
    ASSERT_EQ(FuseVolume::settledNames(stick.path()).size(), 1u) << "it left no temporary";
    // What a killed save of q.slxprj left under the earlier naming, and another program's
    // file named alike.
    ScratchFolder::write(stick / "q.slxprj.0123abcd.tmp", "old");
    ScratchFolder::write(stick / "notes.txt.0123abcd.tmp", "kept");

    CFileReplacementStream stream(fileOf(stick / "q.slxprj"));
    stream.Write("new", 3);
    stream.Commit();
    EXPECT_EQ(FuseVolume::settledNames(stick.path()),
              (std::vector<std::string>{"notes.txt.0123abcd.tmp", "q.slxprj"}));
    EXPECT_EQ(ScratchFolder::read(stick / "q.slxprj"), "new");
}

} // namespace
} // namespace slx
