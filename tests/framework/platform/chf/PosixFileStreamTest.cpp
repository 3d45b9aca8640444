#include "framework/platform/chf/CChunkFileError.h"
#include "framework/platform/chf/CPosixFileStream.h"
#include "tests/framework/platform/chf/ChunkTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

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

    const uint64_t far = (uint64_t(5) << 30) + 3;
    stream->seek(far);
    stream->write("tail", 4);
    EXPECT_EQ(stream->getPosition(), far + 4);
    EXPECT_EQ(stream->getSize(), far + 4);

    char buffer[8] = {};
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
    EXPECT_CHUNK_ERROR(stream->read(buffer, 3), CChunkFileError::kReadFailed);
    EXPECT_EQ(stream->getPosition(), 4u);
    stream->read(buffer, 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_CHUNK_ERROR(stream->write("x", 1), CChunkFileError::kWriteFailed);
    EXPECT_CHUNK_ERROR(stream->seek(uint64_t(INT64_MAX) + 1), CChunkFileError::kSeekFailed);
}

TEST(PosixFileStreamTest, OpensShareTheFileAsReadersAndOneWriter)
{
    ScratchFolder folder;
    const std::string path = folder / "shared.lng";
    writeFile(path, bytesOf("content"));

    const int reader = chf::openFileForReading(path.c_str());
    ASSERT_GE(reader, 0);
    const int secondReader = chf::openFileForReading(path.c_str());
    EXPECT_GE(secondReader, 0);
    errno = 0;
    EXPECT_EQ(chf::openFileForUpdate(path.c_str()), -1);
    EXPECT_EQ(errno, EBUSY);
    ::close(reader);
    ::close(secondReader);

    const int writer = chf::openFileForUpdate(path.c_str());
    ASSERT_GE(writer, 0);
    EXPECT_EQ(chf::openFileForReading(path.c_str()), -1);
    EXPECT_EQ(errno, EBUSY);
    ::close(writer);
    EXPECT_EQ(readFile(path), bytesOf("content"));
}

} // namespace
} // namespace chf_test
