// Kept memory: a block that grows to the largest need within its limit, keeping what it held,
// and is unmapped when released; and the lending of one to a thread's decoders, one at a time.
#include "app/core/CKeptMemory.h"

#include <gtest/gtest.h>

#include <thread>

namespace slx {
namespace {

TEST(KeptMemoryTest, ABlockGrowsToTheLargestNeedWithinItsLimitAndGoesWhenReleased)
{
    const size_t before = CKeptMemory::MappedBytes();
    {
        CKeptMemory memory;
        memory.SetLimit(size_t(1) << 20);
        unsigned char* const first = memory.Reserve(10000);
        ASSERT_NE(first, nullptr);
        EXPECT_GE(memory.Size(), 10000u);
        EXPECT_EQ(CKeptMemory::MappedBytes() - before, memory.Size());
        first[9999] = 7;
        // A smaller need takes the same block, its bytes as they were left.
        EXPECT_EQ(memory.Reserve(5000), first);
        EXPECT_EQ(first[9999], 7);
        memory.NotePresent(size_t(1) << 30);
        EXPECT_EQ(memory.Present(), memory.Size());
        // Past the limit: none, the block kept.
        EXPECT_EQ(memory.Reserve((size_t(1) << 20) + 1), nullptr);
        EXPECT_EQ(memory.Bytes(), first);
        // A larger need within it: the block grown, its bytes and what was present kept, the
        // rest zeros.
        const size_t present = memory.Present();
        unsigned char* const grown = memory.Reserve(size_t(1) << 20);
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(memory.Size(), size_t(1) << 20);
        EXPECT_EQ(memory.Present(), present);
        EXPECT_EQ(grown[9999], 7);
        EXPECT_EQ(grown[present], 0);
        EXPECT_EQ(grown[(size_t(1) << 20) - 1], 0);
        EXPECT_EQ(CKeptMemory::MappedBytes() - before, memory.Size());
        // Shrunk to whole pages within the size asked: the first bytes stay, the rest is
        // unmapped.
        memory.Shrink(16384 + 100);
        EXPECT_EQ(memory.Bytes(), grown);
        EXPECT_EQ(memory.Size(), 16384u);
        EXPECT_LE(memory.Present(), memory.Size());
        EXPECT_EQ(grown[9999], 7);
        EXPECT_EQ(CKeptMemory::MappedBytes() - before, memory.Size());
        // Handed to another owner whole.
        CKeptMemory other;
        other.Swap(memory);
        EXPECT_EQ(memory.Bytes(), nullptr);
        EXPECT_EQ(other.Bytes(), grown);
        memory.Swap(other);
        memory.Release();
        EXPECT_EQ(memory.Bytes(), nullptr);
        EXPECT_EQ(CKeptMemory::MappedBytes(), before);
        ASSERT_NE(memory.Reserve(100), nullptr);
    }
    EXPECT_EQ(CKeptMemory::MappedBytes(), before);
}

TEST(KeptMemoryTest, OneDecoderAtATimeBorrowsTheMemoryLentToItsThread)
{
    EXPECT_EQ(CKeptMemory::Borrow(), nullptr);
    CKeptMemory outer;
    CKeptMemory inner;
    {
        const CKeptMemory::CLent lent(outer);
        {
            const CKeptMemory::CLent lentToo(inner);
            EXPECT_EQ(CKeptMemory::Borrow(), &inner);
            // A decoder inside the one that holds it takes the heap's.
            EXPECT_EQ(CKeptMemory::Borrow(), nullptr);
            CKeptMemory::GiveBack(&inner);
            // Lent to this thread alone.
            std::thread([] { EXPECT_EQ(CKeptMemory::Borrow(), nullptr); }).join();
        }
        CKeptMemory* const borrowed = CKeptMemory::Borrow();
        EXPECT_EQ(borrowed, &outer);
        CKeptMemory::GiveBack(borrowed);
    }
    EXPECT_EQ(CKeptMemory::Borrow(), nullptr);
}

} // namespace
} // namespace slx
