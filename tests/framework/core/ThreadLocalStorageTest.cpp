/*
 * Tests thread-local slots, their manager, the memory block and the native mutex. Two slot tests
 * store a memory block, because its reference count shows when a slot takes or drops a reference.
 * Where a second thread uses a slot, it is joined before the main thread goes on. Slot numbers
 * come from one shared manager, so the index test counts from the manager's present state.
 */
#include "framework/core/CMemoryBlock.h"
#include "framework/core/CThreadLocalStorage.h"
#include "framework/core/CThreadLocalStorageManager.h"
#include "framework/core/GlobalInit.h"
#include "framework/core/LockGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace tovu {
namespace {

TEST(ThreadLocalStorageTest, ReadsOnAFreshThreadGiveZeroAndCreateNothing)
{
    auto slot = CThreadLocalStorage::create();
    auto block = CMemoryBlock::create();
    slot->setInt(7);
    slot->setObject(block.get());
    EXPECT_EQ(block->getReferenceCount(), 2);

    std::thread other([&] {
        EXPECT_EQ(slot->getInt(), 0);
        EXPECT_EQ(slot->getObject(), nullptr);
        // The reads come before setInt, since a write is what creates this thread's storage;
        // findSlot must still give null here.
        EXPECT_EQ(CThreadLocalStorageManager::getInstance()->findSlot(slot->getIndex()), nullptr);
        slot->setInt(3);
        EXPECT_EQ(slot->getInt(), 3);
    });
    other.join();
    EXPECT_EQ(slot->getInt(), 7);
    EXPECT_EQ(slot->getObject(), block.get());

    slot->setObject(nullptr);
    EXPECT_EQ(block->getReferenceCount(), 1);
}

TEST(ThreadLocalStorageTest, ReleasingASlotReleasesItsObjectsOnEveryThread)
{
    auto block = CMemoryBlock::create();
    {
        auto slot = CThreadLocalStorage::create();
        std::thread other([&] { slot->setObject(block.get()); });
        other.join();
        slot->setObject(block.get());
        // One reference is the test's own and one belongs to each thread. The second thread has
        // ended, but its stored value still counts until the slot goes.
        EXPECT_EQ(block->getReferenceCount(), 3);
    }
    EXPECT_EQ(block->getReferenceCount(), 1);
}

TEST(ThreadLocalStorageTest, ReleasingTheHighestIndexReclaimsEarlierReleasedOnes)
{
    CThreadLocalStorageManager* manager = CThreadLocalStorageManager::getInstance();
    int base = manager->getSlotCount();
    auto a = CThreadLocalStorage::create();
    auto b = CThreadLocalStorage::create();
    auto c = CThreadLocalStorage::create();
    EXPECT_EQ(manager->getSlotCount(), base + 3);

    b = nullptr; // not the highest: only marked
    EXPECT_EQ(manager->getSlotCount(), base + 3);
    c = nullptr; // the highest: the count falls by two
    // With base 5, a, b and c get 5, 6 and 7. Releasing c removes 7 and the already marked 6, so 6
    // is the count and the next index.
    EXPECT_EQ(manager->getSlotCount(), base + 1);

    auto d = CThreadLocalStorage::create();
    EXPECT_EQ(d->getIndex(), base + 1);
}

TEST(ThreadLocalStorageTest, WritingMakesANodeCoveringEverySlotHandedOut)
{
    auto first = CThreadLocalStorage::create();
    auto second = CThreadLocalStorage::create();
    std::thread other([&] {
        first->setInt(1);
        // The node was sized to the slot count, so the later slot is readable at once.
        EXPECT_NE(CThreadLocalStorageManager::getInstance()->findSlot(second->getIndex()), nullptr);
        EXPECT_EQ(second->getInt(), 0);
    });
    other.join();
}

TEST(MemoryBlockTest, CapacityAndSizeFollowTheOperations)
{
    auto block = CMemoryBlock::create(0);
    EXPECT_EQ(block->getData(), nullptr);
    EXPECT_EQ(block->getCapacity(), 0);
    EXPECT_EQ(block->getSize(), 0);

    block->assign("hello", 5);
    EXPECT_EQ(block->getCapacity(), 5);
    EXPECT_EQ(block->getSize(), 5);
    EXPECT_EQ(std::memcmp(block->getData(), "hello", 5), 0);

    block->ensureCapacity(3);
    EXPECT_EQ(block->getCapacity(), 5);
    // Cutting the capacity cuts the size too and keeps the first bytes, whereas ensureCapacity
    // must not shrink the block.
    block->setCapacity(2);
    EXPECT_EQ(block->getSize(), 2);
    EXPECT_EQ(std::memcmp(block->getData(), "he", 2), 0);

    block->setCapacity(-4); // treated as 0, never a negative size
    EXPECT_EQ(block->getCapacity(), 0);
    EXPECT_EQ(block->getSize(), 0);
    EXPECT_EQ(block->getData(), nullptr);
}

TEST(MutexTest, NativeMutexIsReentrant)
{
    P<IMutex> mutex;
    createMutex(mutex);
    mutex->lock();
    mutex->lock();
    std::atomic<bool> acquired{false};
    std::thread other([&] {
        LockGuard guard(mutex);
        acquired = true;
    });
    mutex->unlock();
    // Gives the other thread time to try the lock. Too short a wait could only miss an error,
    // never cause a false failure.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(acquired); // still held once
    mutex->unlock();
    other.join();
    EXPECT_TRUE(acquired);
}

} // namespace
} // namespace tovu
