#include "app/core/PresentPages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace slx {

std::size_t PageSize()
{
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

namespace {

bool heapCanGrowPresent()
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
    void* const page = reinterpret_cast<void*>(at & ~(PageSize() - 1));
    return madvise(page, 0, MADV_POPULATE_WRITE) == 0;
#else
    return false;
#endif
}

} // namespace

void MakePagesPresent(void* at, std::size_t size)
{
#ifdef MADV_POPULATE_WRITE
    if (size == 0)
        return;
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(at) & ~(PageSize() - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(at) + size;
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    static_cast<void>(at);
    static_cast<void>(size);
#endif
}

void GivePagesBack(void* at, std::size_t size)
{
    const std::uintptr_t page = PageSize();
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(at) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(at) + size) & ~(page - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

bool HeapCanGrowPresent()
{
    static const bool can = heapCanGrowPresent();
    return can;
}

bool GrowHeapPresent(std::size_t bytes)
{
    constexpr int kDefaultTopPad = 128 << 10;
    if (bytes == 0 || bytes > INT_MAX / 2 || !HeapCanGrowPresent())
        return false;
    mallopt(M_TOP_PAD, static_cast<int>(bytes));
    // A block larger than the heap's free top makes malloc grow the heap, by the pad beyond it.
    const std::size_t free = mallinfo2().keepcost;
    void* const block = std::malloc(free + 1);
    mallopt(M_TOP_PAD, kDefaultTopPad);
    if (!block)
        return false;
    const std::uintptr_t page = PageSize();
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(page - 1);
    // The heap's end lies just beyond the block, unless malloc had to map memory elsewhere.
    const bool contiguous = to > from && to - from <= free + bytes + 2 * page;
    const bool present =
        contiguous && madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0;
    std::free(block);
    return present;
}

void MakeHeapRoomPresent(std::size_t bytes)
{
    if (!HeapCanGrowPresent())
        return;
    // Blocks freed inside the heap were written before; its free top, up to the program
    // break, may never have been.
    const struct mallinfo2 heap = mallinfo2();
    const std::size_t freed = heap.fordblks - heap.keepcost;
    if (freed >= bytes)
        return;
    const std::size_t needed = bytes - freed;
    if (heap.keepcost < needed) {
        GrowHeapPresent(needed - heap.keepcost);
        return;
    }
    const auto breakAt = reinterpret_cast<char*>(sbrk(0));
    MakePagesPresent(breakAt - heap.keepcost, needed);
}

} // namespace slx
