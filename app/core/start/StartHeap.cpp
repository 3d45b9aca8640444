/*
 * Sets malloc's thresholds, then grows the heap by the requested size in one step.
 */
#include "app/core/start/StartHeap.h"

#include "app/core/PresentPages.h"

#include <malloc.h>

#include <climits>

namespace slx {

bool SetStartHeapThresholds()
{
    constexpr int kLargestHeapBlock = 32 << 20;
    if (!HeapCanGrowPresent())
        return false;
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, 2 * kLargestHeapBlock);
    return true;
}

bool PrepareStartHeap(std::size_t bytes)
{
    // The size is tested first, so a refused one leaves malloc's settings untouched.
    if (bytes == 0 || bytes > INT_MAX / 2 || !SetStartHeapThresholds())
        return false;
    return GrowHeapPresent(bytes);
}

} // namespace slx
