// The start-up's heap: made present in one step, so that filling it faults no page in.
#include "app/core/start/StartHeap.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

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

/// Writes 4 MiB in small blocks; exits with 0 when that faulted in fewer than 32 pages after
/// preparing 8 MiB, or at least 512 (about one a page) without.
[[noreturn]] void fillAndExit(bool prepare)
{
    if (prepare && !PrepareStartHeap(8 << 20))
        std::exit(2);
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
    if (!StartHeapSupported())
        GTEST_SKIP() << "malloc is not glibc's (a sanitizer's or a profiler's), or the kernel "
                        "cannot make pages present on request (before Linux 5.14): the "
                        "preparation does nothing here";
    // Each in a process of its own, whose heap this test alone has used.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The count sees the faults of a heap that was not prepared.
    EXPECT_EXIT(fillAndExit(false), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(fillAndExit(true), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace slx
