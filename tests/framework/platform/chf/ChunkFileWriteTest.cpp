/*
 * Checks that changes made through chunk streams and iterators keep the whole file consistent. The
 * tests open several streams at once, change one, and then check the others, the enclosing sizes
 * and the raw bytes. Expected bytes come from the chunk and chunkFile builders, so they do not
 * depend on the classes under test. Many tests compare the bytes again after releasing the
 * streams, because closing must not alter what is already written.
 */
#include "framework/platform/chf/CChunkFile.h"
#include "framework/platform/chf/CChunkFileError.h"
#include "framework/platform/chf/posix/CPosixFileStream.h"
#include "tests/framework/platform/chf/CMemoryStream.h"
#include "tests/framework/platform/chf/ChunkTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace chf_test {
namespace {

using chf::CChunkFileError;
using chf::CChunkIterator;
using chf::CChunkStream;
using chf::TRef;

/// Moves the iterator to the next chunk and checks its id.
void nextIs(CChunkIterator& iterator, std::string_view id)
{
    // The assertions return from this helper alone; after a failure the calling test continues.
    ASSERT_TRUE(iterator.next());
    ASSERT_EQ(iterator.getChunkId(), id);
}

void writeText(CChunkStream& stream, std::string_view text)
{
    stream.write(text.data(), static_cast<int>(text.size()));
}

TEST(ChunkFileWriteTest, WrittenFileReadsBackChunkByChunk)
{
    ScratchFolder folder;
    const std::string path = folder / "new.lng";
    // Creates the empty file that is opened for update below.
    writeFile(path, {});
    {
        const int descriptor = chf::openFileForUpdate(path.c_str());
        ASSERT_GE(descriptor, 0);
        auto stream = chf::adopt(new chf::CPosixFileStream(descriptor));
        auto file = chf::createChunkFile(stream.get(), "URESFILE");
        // Every stream stays open until the end: chunks appended behind an open chunk must not
        // become part of it.
        file->appendChunk("head");
        auto head = file->openStream();
        writeText(*head, "hello");
        file->appendChunk("LIST");
        auto list = file->openIterator();
        list->appendChunk("a   ");
        auto a = list->openStream();
        writeText(*a, "xy");
        list->appendChunk("b   ");
        auto b = list->openStream();
        file->appendChunk("data");
        // The temporary stream lives until the end of the full statement, so the write completes
        // before it is released.
        writeText(*file->openStream(), "0123456789");
        // Two chunks already stand behind this one, so the byte has to be inserted: "a   " grows
        // from 2 to 3, LIST from 26 to 27, and "b   " and data move up by one.
        writeText(*a, "z");
        stream->sync();
    }
    EXPECT_EQ(readFile(path),
              chunkFile("URESFILE",
                        concat({chunk("head", "hello"),
                                chunk("LIST", concat({chunk("a   ", "xyz"), chunk("b   ", "")})),
                                chunk("data", "0123456789")})));

    // The block above has released the writing stream by now; a file still open for update could
    // not be opened for reading.
    const int descriptor = chf::openFileForReading(path.c_str());
    ASSERT_GE(descriptor, 0);
    auto stream = chf::adopt(new chf::CPosixFileStream(descriptor));
    EXPECT_EQ(describe(*chf::openChunkFile(stream.get())),
              "head=hello LIST[a   =xyz b   =] data=0123456789");
}

// The write replaces "cd" and adds two bytes. That takes x from 4 to 6, LIST from 31 to 33 and the
// area from 57 to 59.
TEST(ChunkFileWriteTest, GrowingAnInnerChunkGrowsEveryEnclosingSize)
{
    auto memory = chf::adopt(new CMemoryStream(
        chunkFile("URESFILE",
                  concat({chunk("LIST", concat({chunk("x   ", "abcd"), chunk("y   ", "123")})),
                          chunk("B   ", "zz")}))));
    auto file = chf::openChunkFile(memory.get());
    nextIs(*file, "LIST");
    auto list = file->openIterator();
    // The outer walk moves on while list stays open on the LIST chunk; the two positions are
    // independent.
    nextIs(*file, "B   ");
    auto later = file->openStream();
    nextIs(*list, "x   ");
    auto x = list->openStream();
    nextIs(*list, "y   ");
    auto y = list->openStream();

    x->seek(2);
    writeText(*x, "CDEF");

    const Bytes expected =
        chunkFile("URESFILE",
                  concat({chunk("LIST", concat({chunk("x   ", "abCDEF"), chunk("y   ", "123")})),
                          chunk("B   ", "zz")}));
    // The size fields are written at once, not only when the streams close.
    EXPECT_EQ(memory->bytes(), expected);
    // The position counts from the start of the chunk's data: 2 + 4 written bytes.
    EXPECT_EQ(x->getPosition(), 6u);
    EXPECT_EQ(list->getSize(), 12u + 6 + 12 + 3);
    EXPECT_EQ(file->getSize(), 12u + list->getSize() + 12 + 2);
    // Streams open on the chunks behind it follow their moved data.
    EXPECT_EQ(readAll(*y), "123");
    EXPECT_EQ(readAll(*later), "zz");

    // Released from the inside outwards. The comparison afterwards shows that closing leaves the
    // bytes unchanged.
    x.reset();
    y.reset();
    later.reset();
    list.reset();
    file.reset();
    EXPECT_EQ(memory->bytes(), expected);
}

TEST(ChunkFileWriteTest, ResizingAChunkKeepsTheOthers)
{
    struct Case
    {
        const char* name;
        std::function<void(CChunkStream&)> change;
        const char* result;
    };
    // Each change starts on "abcdef" with a freshly opened stream, so the cases without a seek act
    // from position 0.
    const Case cases[] = {
        {"write past the end",
         [](CChunkStream& s) {
             // From 4, the first two letters replace "ef" and the other four make the chunk grow
             // to ten bytes.
             s.seek(4);
             writeText(s, "EFGHIJ");
         },
         "abcdEFGHIJ"},
        {"truncate", [](CChunkStream& s) { s.truncate(2); }, "ab"},
        {"remove inside",
         [](CChunkStream& s) {
             s.seek(1);
             s.removeSpace(3);
         },
         "aef"},
        {"remove everything", [](CChunkStream& s) { s.removeSpace(6); }, ""},
        {"insert, then fill",
         [](CChunkStream& s) {
             // insertSpace leaves the position at 3, so the write that follows fills exactly the
             // four new bytes.
             s.seek(3);
             s.insertSpace(4);
             writeText(s, "WXYZ");
         },
         "abcWXYZdef"},
        {"insert at the end, then fill",
         [](CChunkStream& s) {
             s.seek(6);
             s.insertSpace(2);
             writeText(s, "gh");
         },
         "abcdefgh"},
        {"extend, then fill",
         [](CChunkStream& s) {
             // The argument is the new total size, not an amount to add: 6 becomes 8, and the
             // write then fills bytes 6 and 7.
             s.extend(8);
             s.seek(6);
             writeText(s, "gh");
         },
         "abcdefgh"},
        {"rewrite in place",
         [](CChunkStream& s) {
             s.seek(1);
             writeText(s, "BCDEF");
         },
         "aBCDEF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The changed chunk has a neighbour in front, which must stay put, and a nested list
        // behind, which must move as a whole.
        auto memory = chf::adopt(new CMemoryStream(
            chunkFile("URESFILE",
                      concat({chunk("one ", "1111"), chunk("mid ", "abcdef"),
                              chunk("LIST", concat({chunk("sub ", "xy"), chunk("sub2", "z")}))}))));
        auto file = chf::openChunkFile(memory.get());
        nextIs(*file, "one ");
        auto one = file->openStream();
        nextIs(*file, "mid ");
        auto mid = file->openStream();
        nextIs(*file, "LIST");
        // An iterator that stands inside a later chunk while the space moves under it.
        auto list = file->openIterator();
        nextIs(*list, "sub ");

        c.change(*mid);

        EXPECT_EQ(readAll(*mid), c.result);
        EXPECT_EQ(readAll(*one), "1111");
        // Opened after the change from an iterator positioned before it, so this checks the
        // iterator's own idea of where its chunk lies.
        EXPECT_EQ(readAll(*list->openStream()), "xy");
        nextIs(*list, "sub2");
        EXPECT_EQ(readAll(*list->openStream()), "z");
        EXPECT_FALSE(list->next());

        one.reset();
        mid.reset();
        list.reset();
        file.reset();
        EXPECT_EQ(
            memory->bytes(),
            chunkFile("URESFILE",
                      concat({chunk("one ", "1111"), chunk("mid ", c.result),
                              chunk("LIST", concat({chunk("sub ", "xy"), chunk("sub2", "z")}))})));
    }
}

// Within LIST, a takes bytes 0 to 15, b 16 to 31 and c 32 to 47. Removing 18 bytes at 14 takes out
// 14 to 31, so LIST shrinks from 48 to 30 and c starts at 14.
TEST(ChunkFileWriteTest, RemovingAcrossChunksAdjustsEachByItsOverlap)
{
    auto memory = chf::adopt(new CMemoryStream(chunkFile(
        "URESFILE",
        concat(
            {chunk("LIST",
                   concat({chunk("a   ", "AAAA"), chunk("b   ", "BBBB"), chunk("c   ", "CCCC")})),
             chunk("last", "L")}))));
    auto file = chf::openChunkFile(memory.get());
    nextIs(*file, "LIST");
    auto list = file->openIterator();
    nextIs(*list, "a   ");
    auto a = list->openStream();
    nextIs(*list, "b   ");
    auto b = list->openStream();
    nextIs(*list, "c   ");
    auto c = list->openStream();

    // From the middle of a's data to the end of b: a loses two bytes, b its header and data.
    list->seek(12 + 2);
    // The iterator is used as a stream over LIST's data here. Its seek does not change which chunk
    // the walk stands on, which is still c.
    list->removeSpace(2 + 12 + 4);

    EXPECT_EQ(readAll(*a), "AA");
    // The stream object outlives its chunk: it reports the deletion, and reads and writes raise
    // kChunkDeleted instead of touching the bytes now at that place.
    EXPECT_TRUE(b->isDeleted());
    char byte;
    EXPECT_CHUNK_ERROR(b->read(&byte, 1), CChunkFileError::kChunkDeleted);
    EXPECT_CHUNK_ERROR(b->write("x", 1), CChunkFileError::kChunkDeleted);
    EXPECT_EQ(readAll(*c), "CCCC");
    // The walk goes on from c, which moved down.
    EXPECT_FALSE(list->next());
    list->rewind();
    EXPECT_EQ(describe(*list), "a   =AA c   =CCCC");

    const Bytes expected =
        chunkFile("URESFILE",
                  concat({chunk("LIST", concat({chunk("a   ", "AA"), chunk("c   ", "CCCC")})),
                          chunk("last", "L")}));
    EXPECT_EQ(memory->bytes(), expected);
    // The stream of the deleted chunk is released as well, and must not write a size over the
    // bytes that moved there.
    a.reset();
    b.reset();
    c.reset();
    list.reset();
    file.reset();
    EXPECT_EQ(memory->bytes(), expected);
}

TEST(ChunkFileWriteTest, StreamsThatChangedNothingWriteNothing)
{
    auto memory = chf::adopt(new CMemoryStream(
        chunkFile("URESFILE",
                  concat({chunk("LIST", concat({chunk("x   ", "abcd"), chunk("y   ", "")})),
                          chunk("B   ", "zz")}))));
    {
        auto file = chf::openChunkFile(memory.get());
        EXPECT_EQ(describe(*file), "LIST[x   =abcd y   =] B   =zz");
        file->rewind();
        nextIs(*file, "LIST");
        nextIs(*file, "B   ");
        auto stream = file->openStream();
        stream->seek(1);
        // The chunk holds 2 bytes. Truncating to 5 must not grow it, and extending to 1 must not
        // shrink it, so neither has anything to write.
        stream->truncate(5);
        stream->extend(1);
    }
    // Checked after the block, so writes made on closing would count too. Even a write of zero
    // bytes would raise the count.
    EXPECT_EQ(memory->getWriteCount(), 0);
}

TEST(ChunkFileWriteTest, FailedGrowthLeavesTheFileAsItWas)
{
    ScratchFolder folder;
    const std::string path = folder / "read-only.lng";
    const Bytes original =
        chunkFile("URESFILE", concat({chunk("LIST", chunk("a   ", "xyz")), chunk("next", "n")}));
    writeFile(path, original);

    // A descriptor opened for reading cannot grow the file.
    const int descriptor = chf::openFileForReading(path.c_str());
    ASSERT_GE(descriptor, 0);
    auto stream = chf::adopt(new chf::CPosixFileStream(descriptor));
    auto file = chf::openChunkFile(stream.get());
    nextIs(*file, "LIST");
    auto list = file->openIterator();
    nextIs(*list, "a   ");
    auto a = list->openStream();
    // Position 3 is the end of the data, so the write needs four more bytes in the file before it
    // can store anything.
    a->seek(3);
    EXPECT_CHUNK_ERROR(writeText(*a, "more"), CChunkFileError::kExtendFailed);

    // The sizes held by the open streams must be back at their old values: 3 for the chunk and 12
    // + 3 for LIST.
    EXPECT_EQ(a->getSize(), 3u);
    EXPECT_EQ(list->getSize(), 15u);
    EXPECT_EQ(readFile(path), original);
    a.reset();
    list.reset();
    file.reset();
    // Read again after closing, in case a size changed during the failed attempt is written late.
    EXPECT_EQ(readFile(path), original);
}

} // namespace
} // namespace chf_test
