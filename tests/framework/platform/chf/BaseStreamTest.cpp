/*
 * Checks insertSpace and removeSpace, with their range checks, through the IStream interface. Each
 * test hands a lambda to onBothStreams, which runs it on a CMemoryStream and then on a
 * CPosixFileStream over a scratch file. The lambda changes the stream and then compares the whole
 * content through readStream. Position checks have to come before that call, because readStream
 * leaves the position at the end.
 */
#include "framework/platform/chf/CChunkFileError.h"
#include "framework/platform/chf/posix/CPosixFileStream.h"
#include "tests/framework/platform/chf/CMemoryStream.h"
#include "tests/framework/platform/chf/ChunkTestSupport.h"

#include <gtest/gtest.h>

namespace chf_test {
namespace {

using chf::CChunkFileError;

// Larger than the copy buffer and not a multiple of it, so that moves take several blocks
// and end with a partial one.
constexpr size_t kContentSize = 150001;

Bytes pattern(size_t size)
{
    Bytes bytes(size);
    // Without the i / 251 term the bytes would repeat every 256. With it, bytes 65536 apart differ
    // by 5 or 6 (mod 256), so a block moved to the wrong place shows up.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
    return bytes;
}

Bytes readStream(chf::IStream& stream)
{
    Bytes bytes(stream.getSize());
    stream.seek(0);
    stream.read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

/// Runs the check on a memory stream (whose size grows through the base class's extend)
/// and on a file stream, both holding the same bytes.
template <class Check>
void onBothStreams(const Bytes& content, Check check)
{
    {
        SCOPED_TRACE("memory stream");
        auto memory = chf::adopt(new CMemoryStream(content));
        check(*memory);
    }
    {
        SCOPED_TRACE("file stream");
        ScratchFolder folder;
        writeFile(folder / "content", content);
        const int descriptor = chf::openFileForUpdate((folder / "content").c_str());
        // A failed assertion leaves this helper but not the calling test, which goes on with its
        // next case.
        ASSERT_GE(descriptor, 0);
        auto file = chf::adopt(new chf::CPosixFileStream(descriptor));
        check(*file);
    }
}

TEST(BaseStreamTest, InsertingSpaceMovesTheBytesBehindThePosition)
{
    const Bytes content = pattern(kContentSize);
    // Inserting 3 at 150000 moves the last byte to 150003. Position kContentSize appends with
    // nothing to move, and a count of 0 must leave the bytes alone.
    const struct
    {
        uint64_t position;
        uint64_t count;
    } cases[] = {{0, 1},    {0, 65536}, {1000, 70000}, {kContentSize - 1, 3}, {kContentSize, 65537},
                 {77777, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "insert " << c.count << " at " << c.position);
        onBothStreams(content, [&](chf::IStream& stream) {
            stream.seek(c.position);
            stream.insertSpace(c.count);
            EXPECT_EQ(stream.getPosition(), c.position);
            const Bytes after = readStream(stream);
            ASSERT_EQ(after.size(), content.size() + c.count);
            EXPECT_TRUE(std::equal(content.begin(), content.begin() + c.position, after.begin()));
            EXPECT_TRUE(std::equal(content.begin() + c.position, content.end(),
                                   after.begin() + c.position + c.count));
        });
    }
}

TEST(BaseStreamTest, RemovingSpaceMovesTheBytesBehindItDown)
{
    const Bytes content = pattern(kContentSize);
    // Removing 70000 at 1000 brings byte 71000 down to 1000 and leaves 80001 bytes.
    const struct
    {
        uint64_t position;
        uint64_t count;
    } cases[] = {
        {0, 1},           {0, 65536}, {1000, 70000}, {5, kContentSize - 5}, {kContentSize, 0},
        {0, kContentSize}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "remove " << c.count << " at " << c.position);
        onBothStreams(content, [&](chf::IStream& stream) {
            stream.seek(c.position);
            stream.removeSpace(c.count);
            EXPECT_EQ(stream.getPosition(), c.position);
            Bytes expected = content;
            expected.erase(expected.begin() + c.position, expected.begin() + c.position + c.count);
            EXPECT_EQ(readStream(stream), expected);
        });
    }
}

TEST(BaseStreamTest, SpaceOutsideTheStreamIsRefused)
{
    onBothStreams(pattern(100), [](chf::IStream& stream) {
        // Seeking past the end is allowed; the insertion at 101 in 100 bytes is what must fail.
        stream.seek(101);
        EXPECT_CHUNK_ERROR(stream.insertSpace(1), CChunkFileError::kOutOfRange);
        // 90 + 11 is 101, one byte more than the stream holds.
        stream.seek(90);
        EXPECT_CHUNK_ERROR(stream.removeSpace(11), CChunkFileError::kOutOfRange);
        stream.seek(0);
        // The new size 100 + (UINT64_MAX - 50) wraps round to 49, so a check of the plain sum
        // would miss it.
        EXPECT_CHUNK_ERROR(stream.insertSpace(UINT64_MAX - 50), CChunkFileError::kOutOfRange);
        EXPECT_EQ(readStream(stream), pattern(100));
    });
}

} // namespace
} // namespace chf_test
