/*
 * Asks the kernel to make a range of memory writable and present ahead of its use.
 */
#include "app/core/PresentPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace slx {

void MakePagesPresent(void* at, std::size_t size)
{
#ifdef MADV_POPULATE_WRITE
    if (size == 0)
        return;
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // madvise needs a start on a page boundary; the mask rounds down and relies on the page size
    // being a power of two.
    const auto from = reinterpret_cast<std::uintptr_t>(at) & ~(page - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(at) + size;
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    static_cast<void>(at);
    static_cast<void>(size);
#endif
}

} // namespace slx
