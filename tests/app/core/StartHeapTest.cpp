// Memory made present in one step, so that filling it faults no page in: the start-up's
// heap, and fresh buffers that are filled whole.
#include "app/core/start/StartHeap.h"

#include "app/core/PresentPages.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace slx {
namespace {

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

/// Writes a byte in each page of `pages` pages from `at`. Unchecked by the address
/// sanitizer, whose own shadow pages would fault in with the first writes and be counted.
__attribute__((no_sanitize_address)) void writeEachPage(unsigned char* at, size_t pages,
                                                        size_t page)
{
    for (size_t i = 0; i < pages; ++i)
        static_cast<volatile unsigned char*>(at)[i * page + 7] = 1;
}

/// How the heap is prepared before fillAndExit fills it.
enum class Preparation {
    kNone,
    kStartHeap,
    kRoomForTheFill,
};

/// Writes 4 MiB in small blocks; exits with 0 when that faulted in fewer than 32 pages after
/// preparing 8 MiB as the start does or room for them as a load does, or at least 512
/// (about one a page) without.
[[noreturn]] void fillAndExit(Preparation preparation)
{
    const bool prepare = preparation != Preparation::kNone;
    if (preparation == Preparation::kStartHeap && !PrepareStartHeap(8 << 20))
        std::exit(2);
    if (preparation == Preparation::kRoomForTheFill) {
        // As in the program, whose start sets the thresholds that keep the heap's grown top.
        if (!SetStartHeapThresholds())
            std::exit(2);
        // The 4 MiB of blocks and their headers.
        MakeHeapRoomPresent(size_t(5) << 20);
    }
    constexpr int kBlocks = 16384;
    std::vector<void*> blocks;
    blocks.reserve(kBlocks);
    const long before = minorFaults();
    for (int i = 0; i < kBlocks; ++i) {
        void* const block = std::malloc(256);
        std::memset(block, 1, 256);
        blocks.push_back(block);
    }
    const long faults = minorFaults() - before;
    std::fprintf(stderr, "%ld faults\n", faults);
    for (void* block : blocks)
        std::free(block);
    std::exit((prepare ? faults < 32 : faults >= 512) ? 0 : 1);
}

TEST(StartHeapTest, FillingThePreparedHeapFaultsNoPageIn)
{
    if (!HeapCanGrowPresent())
        GTEST_SKIP() << "malloc is not glibc's (a sanitizer's or a profiler's), or the kernel "
                        "cannot make pages present on request (before Linux 5.14): the "
                        "preparation does nothing here";
    // Each in a process of its own, whose heap this test alone has used.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The count sees the faults of a heap that was not prepared.
    EXPECT_EXIT(fillAndExit(Preparation::kNone), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(fillAndExit(Preparation::kStartHeap), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(fillAndExit(Preparation::kRoomForTheFill), ::testing::ExitedWithCode(0), "");
}

TEST(PresentPagesTest, KeepsTheBytesAndSparesTheFaultsOfTheirFirstWrites)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    constexpr size_t kPages = 256;
    void* mapped =
        mmap(nullptr, kPages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* bytes = static_cast<unsigned char*>(mapped);
    // Written before: the first page, the middle and the last page's end, inside and outside
    // the range (which starts and ends within a page).
    for (const size_t at : {size_t(0), size_t(99), kPages * page / 2, kPages * page - 1})
        bytes[at] = static_cast<unsigned char>(at % 251 + 1);
    MakePagesPresent(bytes + 100, kPages * page - 200);
    MakePagesPresent(bytes, 0);
    for (const size_t at : {size_t(0), size_t(99), kPages * page / 2, kPages * page - 1})
        EXPECT_EQ(bytes[at], static_cast<unsigned char>(at % 251 + 1)) << at;
    EXPECT_EQ(bytes[100], 0);
#ifdef MADV_POPULATE_WRITE
    if (madvise(mapped, 0, MADV_POPULATE_WRITE) == 0) {
        // The pages were made present by the call, not one by one as they are written.
        const long present = minorFaults();
        writeEachPage(bytes, kPages, page);
        EXPECT_LT(minorFaults() - present, 8);
    }
#endif
    munmap(mapped, kPages * page);
}

} // namespace
} // namespace slx
