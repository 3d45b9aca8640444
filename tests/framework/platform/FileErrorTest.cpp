// Failures of the system on a file name that file and keep the errno, whichever class met them.
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/IStreamFactory.h"
#include "framework/platform/IURI.h"
#include "framework/platform/posix/CDiskInStream.h"
#include "framework/platform/posix/CDiskOutStream.h"
#include "framework/platform/posix/PathConversion.h"
#include "framework/platform/posix/PosixError.h"
#include "framework/platform/posix/RegistryFile.h"
#include "framework/platform/posix/SystemFiles.h"
#include "framework/platform/posix/VolumeQueries.h"
#include "tests/framework/platform/FileSystemTestSupport.h"
#include "tests/framework/platform/FailureInChild.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tovu::posix {
namespace {

using tovu::test::uriOf;

/// What `action` raised as CPosixError; a code of -1 when it raised nothing of the kind.
::test::Failure failureOf(const std::function<void()>& action)
{
    // Handlers are tried in order, so the one that keeps the errno comes before the general one.
    try {
        action();
    } catch (const CPosixError& error) {
        return {error.getErrorCode(), toUTF8Bytes(error.getDescription())};
    } catch (const CException& error) {
        // No errno is -1, so this can't match an expected code, and the text shows in the failed
        // expectation which error came instead.
        return {-1, "another error: " + toUTF8Bytes(error.getDescription())};
    }
    return {-1, "no error"};
}

// The files and folders are made here, before any fork, and each case then runs in a child of its
// own, so a dropped user ID, a mount or a size limit doesn't reach the next case. The child sends
// back the code and text from failureOf, and the expectations are checked in this process.
TEST(FileErrorTest, SystemFailuresNameTheFileAndKeepTheErrno)
{
    ScratchFolder folder;
    const std::string locked = folder / "locked.txt";
    ScratchFolder::write(locked, "secret");
    // Mode 0 shuts out even the owner, but not root, which is why the cases on these files run as
    // kUnprivileged.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const std::string lockedStore = folder / "locked.reg";
    ScratchFolder::write(lockedStore, "");
    ASSERT_EQ(::chmod(lockedStore.c_str(), 0), 0);
    // Kept apart and empty because the child may mount its small disk over it, which would hide
    // whatever lay inside.
    const std::string small = folder / "small";
    ASSERT_EQ(::mkdir(small.c_str(), 0700), 0);
    const std::string full = small + "/full.bin";
    const std::string sub = folder / "sub";
    ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
    // Nobody but root may enter it.
    const std::string closed = folder / "closed";
    // Without search permission on the folder, looking up a name in it fails with EACCES whether
    // or not the name exists, so "inner" is never created.
    ASSERT_EQ(::mkdir(closed.c_str(), 0), 0);
    const std::string inClosed = closed + "/inner";

    struct Case
    {
        const char* name;
        ::test::ChildSetting setting;
        // Runs in the forked child, which has its own copy of this test's memory, so the lambdas
        // may capture the paths by reference.
        std::function<void()> action;
        /// 0: the error of running out of room.
        int code;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"disk stream without permission", ::test::ChildSetting::kUnprivileged,
         [&] { CDiskInStream::create(uriOf(locked), IStreamFactory::kShareRead); }, EACCES, locked},
        {"registry file without permission", ::test::ChildSetting::kUnprivileged,
         [&] { RegistryFile(lockedStore).load(); }, EACCES, lockedStore},
        {"volume of a folder without permission", ::test::ChildSetting::kUnprivileged,
         [&] { getFreeSpace(utf8String(inClosed.c_str()), nullptr, nullptr); }, EACCES, inClosed},
        {"disk stream on a full disk", ::test::ChildSetting::kSmallDisk,
         [&] {
             P<CDiskOutStream> out = CDiskOutStream::create(uriOf(full), IStreamFactory::kShareNone,
                                                            IStreamFactory::kCreateAlways);
             // Four times the 64 KiB of room, so it can't fit under either form of the small disk.
             const std::string block(256 * 1024, 'x');
             out->write(block.data(), int32_t(block.size()));
         },
         0, full},
        {"folder opened as a disk stream", ::test::ChildSetting::kAsIs,
         [&] { CDiskInStream::create(uriOf(sub), IStreamFactory::kShareRead); }, EISDIR, sub},
        {"folder created where one is", ::test::ChildSetting::kAsIs,
         [&] { createFolder(uriOf(sub).get(), true); }, EEXIST, sub},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The small folder is passed for each case, but only kSmallDisk makes use of it.
        const ::test::ChildOutcome outcome =
            ::test::runInChild(c.setting, small, [&] { return failureOf(c.action); });
        // Without a report the outcome holds just its defaults, and comparing those would tell
        // nothing about the error.
        ASSERT_TRUE(outcome.reported);
        // Only the child knows which limit it got: ENOSPC when the tmpfs was mounted, EFBIG when
        // the file-size limit took its place.
        const int code = c.code != 0 ? c.code : outcome.spaceError;
        EXPECT_EQ(outcome.failure.code, code) << outcome.failure.text;
        // The text must hold both the path and the system's own wording for the code, wherever
        // they stand in it.
        EXPECT_NE(outcome.failure.text.find(c.path), std::string::npos) << outcome.failure.text;
        EXPECT_NE(outcome.failure.text.find(toUTF8Bytes(getSystemErrorText(code))),
                  std::string::npos)
            << outcome.failure.text;
    }
    ::chmod(closed.c_str(), 0700);
}

} // namespace
} // namespace tovu::posix
