#include "app/core/start/StartHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace slx {

namespace {

std::uintptr_t pageSize()
{
    return static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

bool StartHeapSupported()
{
#ifdef MADV_POPULATE_WRITE
    // A small block of glibc's main arena lies in the heap below the program break; a
    // replacement allocator maps its blocks elsewhere.
    void* const probe = std::malloc(64);
    const auto at = reinterpret_cast<std::uintptr_t>(probe);
    const auto breakAt = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const bool atBreak = probe && at < breakAt && breakAt - at <= mallinfo2().arena;
    std::free(probe);
    if (!atBreak)
        return false;
    // An empty range: a kernel that does not know the advice refuses it all the same.
    void* const page = reinterpret_cast<void*>(at & ~(pageSize() - 1));
    return madvise(page, 0, MADV_POPULATE_WRITE) == 0;
#else
    return false;
#endif
}

bool SetStartHeapThresholds()
{
    constexpr int kLargestHeapBlock = 32 << 20;
    if (!StartHeapSupported())
        return false;
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, 2 * kLargestHeapBlock);
    return true;
}

bool PrepareStartHeap(std::size_t bytes)
{
    constexpr int kDefaultTopPad = 128 << 10;
    if (bytes == 0 || bytes > INT_MAX / 2 || !SetStartHeapThresholds())
        return false;
    mallopt(M_TOP_PAD, static_cast<int>(bytes));
    // A block larger than the heap's free top makes malloc grow the heap, by the pad beyond it.
    const std::size_t free = mallinfo2().keepcost;
    void* const block = std::malloc(free + 1);
    mallopt(M_TOP_PAD, kDefaultTopPad);
    if (!block)
        return false;
    const std::uintptr_t page = pageSize();
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(page - 1);
    // The heap's end lies just beyond the block, unless malloc had to map memory elsewhere.
    const bool contiguous = to > from && to - from <= free + bytes + 2 * page;
    const bool present =
        contiguous && madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0;
    std::free(block);
    return present;
}

} // namespace slx
