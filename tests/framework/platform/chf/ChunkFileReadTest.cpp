/*
 * Reads hand-built chunk files through openChunkFile and checks the walk, the refusal of damaged
 * sizes and the limits of a chunk's stream. The layout is an 8-byte tag and an 8-byte area length,
 * then chunks of a 4-byte id, an 8-byte size and the data, with numbers stored low byte first.
 * Most checks compare the text that describe builds from a walk over the file, which leaves the
 * iterator at its end. The last test opens a real file by its UTF-16 path instead of using memory.
 */
#include "framework/platform/chf/CChunkFile.h"
#include "framework/platform/chf/CChunkFileError.h"
#include "framework/platform/chf/posix/CPosixFileStream.h"
#include "tests/framework/platform/chf/CMemoryStream.h"
#include "tests/framework/platform/chf/ChunkTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace chf_test {
namespace {

using chf::CChunkFileError;

// The local reference to the stream ends on return, so the tests depend on the chunk file keeping
// the stream alive.
chf::TRef<chf::CChunkFile> openInMemory(const Bytes& bytes)
{
    auto memory = chf::adopt(new CMemoryStream(bytes));
    return chf::openChunkFile(memory.get());
}

// The area is 82 bytes long: 17 for head, 39 for LIST, 22 for data and 4 for the tail. Ids are
// padded with spaces to four characters.
const Bytes kNestedArea = concat({
    chunk("head", "hello"), chunk("LIST", concat({chunk("a   ", "xyz"), chunk("b   ", "")})),
    chunk("data", "0123456789"),
    bytesOf("tail"), // shorter than a chunk header: ignored
});

TEST(ChunkFileReadTest, WalksNestedChunksInOrder)
{
    // Bytes behind the chunk area do not belong to it.
    auto file =
        openInMemory(concat({chunkFile("URESFILE", kNestedArea), bytesOf("after the area")}));
    EXPECT_EQ(file->getTypeTag(), "URESFILE");
    EXPECT_EQ(describe(*file), "head=hello LIST[a   =xyz b   =] data=0123456789");

    // The walk stays at its end, and starts over after a rewind.
    EXPECT_FALSE(file->next());
    EXPECT_FALSE(file->hasChunk());
    // The length is given because a view built from the literal alone would stop at the first zero
    // byte and be empty.
    EXPECT_EQ(file->getChunkId(), std::string_view("\0\0\0\0", 4));
    EXPECT_EQ(file->getChunkSize(), 0u);
    file->rewind();
    ASSERT_TRUE(file->next());
    EXPECT_EQ(file->getChunkId(), "head");
    EXPECT_EQ(file->getChunkSize(), 5u);
}

// A chunk header takes 12 bytes, so eleven bytes can never start a chunk. A chunk without data
// must still move the walk on by its header.
TEST(ChunkFileReadTest, ShortAndEmptyAreas)
{
    struct Case
    {
        const char* name;
        Bytes area;
        const char* expected;
    };
    const Case cases[] = {
        {"empty area", {}, ""},
        {"eleven bytes", bytesOf("12345678901"), ""},
        {"empty chunk, then a chunk 12 bytes on", concat({chunk("zero", ""), chunk("next", "ab")}),
         "zero= next=ab"},
        {"chunk, then eleven bytes", concat({chunk("one ", "x"), bytesOf("12345678901")}),
         "one =x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = openInMemory(chunkFile("URESFILE", c.area));
        EXPECT_EQ(describe(*file), c.expected);
        EXPECT_FALSE(file->next());
    }
}

TEST(ChunkFileReadTest, DamagedFilesRaiseTheChunkFileError)
{
    // The area is 15 + 16 = 31 bytes. Cutting 3 bytes off the file leaves 28, fewer than the
    // length field claims.
    const Bytes whole =
        chunkFile("URESFILE", concat({chunk("data", "abc"), chunk("more", "defg")}));
    struct Case
    {
        const char* name;
        Bytes bytes;
        // True when the header alone shows the damage. Chunk sizes are checked during the walk, so
        // those files open and fail in describe.
        bool failsOnOpen;
        int code;
    };
    // The large values aim at sums that wrap. A header of 12 plus a size of UINT64_MAX - 11 gives
    // 0, which would leave the walk on the same chunk. A header of 16 plus an area length of
    // UINT64_MAX - 8 gives 7, which looks like an end inside the file.
    const Case cases[] = {
        {"header cut short", bytesOf("URESFILE\x03"), true, CChunkFileError::kReadFailed},
        {"file cut short", Bytes(whole.begin(), whole.end() - 3), true, CChunkFileError::kDamaged},
        {"area longer than the file", chunkFile("URESFILE", chunk("data", "abc"), 100), true,
         CChunkFileError::kDamaged},
        {"area length near 2^64", chunkFile("URESFILE", chunk("data", "abc"), UINT64_MAX - 8), true,
         CChunkFileError::kDamaged},
        {"chunk past the end of the area", chunkFile("URESFILE", chunk("data", bytesOf("abc"), 4)),
         false, CChunkFileError::kDamaged},
        // The bytes behind the area must not make room for a chunk that overruns it.
        {"chunk past the area, inside the file",
         concat({chunkFile("URESFILE", chunk("data", bytesOf("abc"), 7)), bytesOf("JUNKJUNK")}),
         false, CChunkFileError::kDamaged},
        // A walk position that wraps round to the start would walk for ever.
        {"chunk size that wraps the walk",
         chunkFile("URESFILE", chunk("data", bytesOf("abc"), UINT64_MAX - 11)), false,
         CChunkFileError::kDamaged},
        {"chunk size near 2^64", chunkFile("URESFILE", chunk("data", bytesOf("abc"), UINT64_MAX)),
         false, CChunkFileError::kDamaged},
        {"inner chunk overlapping the next chunk",
         chunkFile("URESFILE",
                   concat({chunk("LIST", chunk("a   ", bytesOf("xyz"), 10)),
                           chunk("next", "0123456789")})),
         false, CChunkFileError::kDamaged},
        {"later chunk damaged",
         chunkFile("URESFILE", concat({chunk("good", "abc"), chunk("bad ", bytesOf("d"), 2)})),
         false, CChunkFileError::kDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failsOnOpen) {
            EXPECT_CHUNK_ERROR(openInMemory(c.bytes), c.code);
        } else {
            // Opening stays outside the macro, so an error raised too early fails the test instead
            // of passing as the expected one.
            auto file = openInMemory(c.bytes);
            EXPECT_CHUNK_ERROR(describe(*file), c.code);
        }
    }
}

// The second chunk puts real bytes behind the first, so the refusal has to come from the chunk's
// size and not from the end of the file.
TEST(ChunkFileReadTest, ReadingPastTheChunkFailsAndKeepsThePosition)
{
    auto file =
        openInMemory(chunkFile("URESFILE", concat({chunk("aaaa", "1234"), chunk("bbbb", "5678")})));
    ASSERT_TRUE(file->next());
    auto stream = file->openStream();
    char buffer[8] = {};
    stream->read(buffer, 3);
    EXPECT_EQ(std::string(buffer, 3), "123");

    // One byte is left of the four. The read of two must take nothing, so that the next read still
    // finds '4'.
    EXPECT_CHUNK_ERROR(stream->read(buffer, 2), CChunkFileError::kOutOfRange);
    EXPECT_EQ(stream->getPosition(), 3u);
    stream->read(buffer, 1);
    EXPECT_EQ(buffer[0], '4');

    // A position behind the chunk's end is accepted by seek; reading there is refused.
    stream->seek(6);
    EXPECT_CHUNK_ERROR(stream->read(buffer, 1), CChunkFileError::kOutOfRange);
    EXPECT_CHUNK_ERROR(stream->read(buffer, -1), CChunkFileError::kOutOfRange);
    EXPECT_EQ(stream->getPosition(), 6u);
}

TEST(ChunkFileReadTest, ReadsAFileOnDiskByItsUtf16Path)
{
    ScratchFolder folder;
    // The name is stored as the UTF-8 bytes C3 BC and opened below as the UTF-16 unit 00FC, so the
    // test passes only if the path is converted.
    writeFile(folder / "Sprache-\xC3\xBC.lng", chunkFile("URESFILE", kNestedArea));

    const int descriptor = chf::openFileForReading(
        (std::filesystem::path(folder / "Sprache-").u16string() + u"\u00FC.lng").c_str());
    ASSERT_GE(descriptor, 0);
    auto stream = chf::adopt(new chf::CPosixFileStream(descriptor));
    auto file = chf::openChunkFile(stream.get());
    EXPECT_EQ(describe(*file), "head=hello LIST[a   =xyz b   =] data=0123456789");

    // Cleared first, so that an older value cannot satisfy the check.
    errno = 0;
    EXPECT_EQ(chf::openFileForReading((folder / "missing.lng").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
    // D800 is the first half of a surrogate pair. Without its second half it has no UTF-8 form.
    EXPECT_EQ(chf::openFileForReading(u"bad-\xD800"), -1);
    EXPECT_EQ(errno, EINVAL);
}

} // namespace
} // namespace chf_test
