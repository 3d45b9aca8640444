// One memory manager for every module of a process: the first module publishes its own through a
// window class of a fixed name, every later module adopts it, so blocks pass freely between modules.
#pragma once

#include <windows.h>

#include <cstddef>

namespace qv {

/// The memory manager a module publishes: get, free and reallocate, then the two statistics.
struct SharedMemoryManager
{
    void*(WINAPI* getMem)(size_t size);
    /// 0 when the block was freed; not 0 when the manager did not hand it out.
    int(WINAPI* freeMem)(void* block);
    void*(WINAPI* reallocMem)(void* block, size_t size);
    size_t(WINAPI* allocatedBytes)();
    size_t(WINAPI* allocatedBlocks)();
};

class CSharedMemory
{
public:
    /// The window class that carries the manager; no window is ever created with it.
    static constexpr const wchar_t* kClassName =
        L"QvSharedMemoryManager.{3F0B9C52-6A1E-4D87-B3C4-91E2D75A08F6}";

    /// A block of the process's manager. Throws std::bad_alloc.
    static void* getMem(size_t size);
    /// Frees a block of the process's manager; null is ignored. A block the manager did not hand
    /// out is left alone and reported.
    static void freeMem(void* block) noexcept;
    /// Throws std::bad_alloc; the old block stays valid then.
    static void* reallocMem(void* block, size_t size);
    static size_t allocatedBytes() noexcept;
    static size_t allocatedBlocks() noexcept;

    /// Whether this module registered the class (it was the first module of the process).
    static bool registeredClass() noexcept;
    /// The manager this module uses now.
    static const SharedMemoryManager& manager() noexcept;

    /// Start and end of the module's use of the shared manager; run before every other
    /// initialisation and after every other finalisation of the module.
    static void initialize() noexcept;
    static void finalize() noexcept;
};

} // namespace qv
