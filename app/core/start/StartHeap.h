// The heap the start-up fills, made present in one step.
#pragma once

#include <cstddef>

namespace slx {

/// Sets glibc's thresholds as PrepareStartHeap does (blocks up to 32 MiB from the heap, its
/// top given back above 64 MiB) without growing the heap: a process that measures the
/// program's work allocates as the program does after its start. False, changing nothing,
/// where HeapCanGrowPresent (PresentPages.h) is false.
bool SetStartHeapThresholds();

/// Grows the heap by `bytes` and has the kernel back them with memory in one call, so that
/// the start-up's allocations find their pages present instead of faulting each one in: on
/// a virtual machine without nested paging a fault costs about 15 us, the one call about 1 us
/// a page. Setting the pad freezes glibc's adaptive thresholds, so they are set to the values
/// glibc itself reaches once a large block has been freed: blocks up to 32 MiB come from the
/// heap, and its top is given back above 64 MiB.
/// Does nothing and returns false where HeapCanGrowPresent is false; false also when the
/// heap could not grow in place.
bool PrepareStartHeap(std::size_t bytes);

} // namespace slx
