// The machine's and the process's memory figures, in bytes.
#pragma once

#include <cstdint>

namespace tovu {

struct MemoryStatus
{
    /// The address space the process may use.
    uint64_t totalVirtual = 0;
    /// What of that address space is not mapped yet.
    uint64_t availableVirtual = 0;
    uint64_t totalPhysical = 0;
    /// Physical memory that can be had without swapping.
    uint64_t availablePhysical = 0;
};

} // namespace tovu
