/*
 * Checks CPosixFileStream and the functions that open files against real files in a scratch
 * folder. The first tests cover large offsets and the position after a failed read, the next ones
 * which opens may coexist and what is refused. The openFileFor functions return a descriptor, or
 * -1 with errno set, while the openFileStreamFor functions raise a CChunkFileError that carries
 * the path and the system error. The last test runs its actions in a child process, since they
 * need special conditions.
 */
#include "framework/platform/chf/CChunkFileError.h"
#include "framework/platform/chf/FileStreams.h"
#include "framework/platform/chf/posix/CPosixFileStream.h"
#include "tests/framework/platform/FailureInChild.h"
#include "tests/framework/platform/chf/ChunkTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace chf_test {
namespace {

using chf::CChunkFileError;

TEST(PosixFileStreamTest, ReadsAndWritesPastFourGibibytes)
{
    ScratchFolder folder;
    writeFile(folder / "sparse", bytesOf("start"));
    const int descriptor = chf::openFileForUpdate((folder / "sparse").c_str());
    ASSERT_GE(descriptor, 0);
    auto stream = chf::adopt(new chf::CPosixFileStream(descriptor));

    // 5 GiB + 3 does not fit into 32 bits; cut down it would be 1 GiB + 3, and the size checks
    // would fail.
    const uint64_t far = (uint64_t(5) << 30) + 3;
    stream->seek(far);
    stream->write("tail", 4);
    EXPECT_EQ(stream->getPosition(), far + 4);
    EXPECT_EQ(stream->getSize(), far + 4);

    char buffer[8] = {};
    // Starts one byte before the written text. The gap left by seeking past the end reads as
    // zeros, hence the leading zero byte and the explicit length.
    stream->seek(far - 1);
    stream->read(buffer, 5);
    EXPECT_EQ(std::string(buffer, 5), std::string("\0tail", 5));
    stream->truncate(5);
    EXPECT_EQ(stream->getSize(), 5u);
}

TEST(PosixFileStreamTest, ReadingPastTheEndFailsAndKeepsThePosition)
{
    ScratchFolder folder;
    writeFile(folder / "short", bytesOf("abcdef"));
    const int descriptor = chf::openFileForReading((folder / "short").c_str());
    ASSERT_GE(descriptor, 0);
    auto stream = chf::adopt(new chf::CPosixFileStream(descriptor));

    char buffer[8];
    stream->seek(4);
    // Two bytes remain from position 4. The read of three must fail as a whole and not move, so
    // that the read of two then succeeds.
    EXPECT_CHUNK_ERROR(stream->read(buffer, 3), CChunkFileError::kReadFailed);
    EXPECT_EQ(stream->getPosition(), 4u);
    stream->read(buffer, 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_CHUNK_ERROR(stream->write("x", 1), CChunkFileError::kWriteFailed);
    // One more than the largest signed 64-bit offset.
    EXPECT_CHUNK_ERROR(stream->seek(uint64_t(INT64_MAX) + 1), CChunkFileError::kSeekFailed);
}

TEST(PosixFileStreamTest, OpensShareTheFileAsReadersAndOneWriter)
{
    ScratchFolder folder;
    const std::string path = folder / "shared.lng";
    writeFile(path, bytesOf("content"));

    const int reader = chf::openFileForReading(path.c_str());
    ASSERT_GE(reader, 0);
    // Two readers may hold the file together; an open for update has to wait until both are
    // closed.
    const int secondReader = chf::openFileForReading(path.c_str());
    EXPECT_GE(secondReader, 0);
    errno = 0;
    EXPECT_EQ(chf::openFileForUpdate(path.c_str()), -1);
    EXPECT_EQ(errno, EBUSY);
    ::close(reader);
    ::close(secondReader);

    const int writer = chf::openFileForUpdate(path.c_str());
    ASSERT_GE(writer, 0);
    // One writer keeps readers out as well, not just other writers.
    EXPECT_EQ(chf::openFileForReading(path.c_str()), -1);
    EXPECT_EQ(errno, EBUSY);
    ::close(writer);
    // Opening for update must not empty the file.
    EXPECT_EQ(readFile(path), bytesOf("content"));
}

TEST(PosixFileStreamTest, WhatIsNoRegularFileIsRefusedWithoutWaiting)
{
    ScratchFolder folder;
    // A FIFO without writer would block a plain open for ever.
    const std::string fifo = folder / "fifo.lng";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update ? "update" : "read");
        // Written out instead of using EXPECT_CHUNK_ERROR, because the system error and the
        // message are checked here and not the code.
        try {
            if (update)
                chf::openFileStreamForUpdate(fifo.c_str());
            else
                chf::openFileStreamForReading(fifo.c_str());
            ADD_FAILURE() << "no error";
        } catch (const CChunkFileError& error) {
            EXPECT_EQ(error.getSystemError(), ENODEV);
            EXPECT_NE(std::string(error.what()).find("'" + fifo + "' (not a regular file)"),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST(PosixFileStreamTest, SystemFailuresNameTheFileAndKeepTheErrno)
{
    ScratchFolder folder;
    const std::string locked = folder / "locked.lng";
    writeFile(locked, bytesOf("content"));
    // Mode 0 does not stop a privileged user, so the case that opens this file asks for the
    // unprivileged child.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    // Used twice: as the folder that cannot be opened for update, and as the place of the file
    // that runs out of room.
    const std::string small = folder / "small";
    ASSERT_EQ(::mkdir(small.c_str(), 0700), 0);
    const std::string full = small + "/full.lng";

    struct Case
    {
        const char* name;
        test::ChildSetting setting;
        std::function<void()> action;
        // The expected getCode() value, telling which step failed; the errno is compared
        // separately.
        int operation;
        /// 0: the error of running out of room.
        int code;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"opened without permission", test::ChildSetting::kUnprivileged,
         [&] { chf::openFileStreamForReading(locked.c_str()); }, CChunkFileError::kOpenFailed,
         EACCES, locked},
        {"a folder opened for update", test::ChildSetting::kAsIs,
         [&] { chf::openFileStreamForUpdate(small.c_str()); }, CChunkFileError::kOpenFailed, EISDIR,
         small},
        {"written on a full disk", test::ChildSetting::kSmallDisk,
         [&] {
             // Created inside the action and so in the child, once the small disk has been set up.
             writeFile(full, Bytes());
             auto stream = chf::openFileStreamForUpdate(full.c_str());
             const std::string block(256 * 1024, 'x');
             stream->write(block.data(), int(block.size()));
         },
         CChunkFileError::kWriteFailed, 0, full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ChildOutcome outcome =
            test::runInChild(c.setting, small, [&]() -> test::Failure {
                try {
                    c.action();
                } catch (const CChunkFileError& error) {
                    // Compared in the child, because what comes back is just a number and a text.
                    // -1 is no errno, so the comparison below fails and prints the reason.
                    if (error.getCode() != c.operation || error.getPath() != c.path)
                        return {-1, "another operation or path: " + std::string(error.what())};
                    return {error.getSystemError(), error.what()};
                }
                return {-1, "no error"};
            });
        ASSERT_TRUE(outcome.reported);
        // For the full disk the expected errno is the one the child run reports in spaceError.
        const int code = c.code != 0 ? c.code : outcome.spaceError;
        EXPECT_EQ(outcome.failure.code, code) << outcome.failure.text;
        EXPECT_NE(outcome.failure.text.find("'" + c.path + "'"), std::string::npos)
            << outcome.failure.text;
        // The message must hold the system's own text for the error, besides the quoted path.
        EXPECT_NE(outcome.failure.text.find(std::strerror(code)), std::string::npos)
            << outcome.failure.text;
    }
}

} // namespace
} // namespace chf_test
