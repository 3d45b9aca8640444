#include "tools/common/CSharedMemory.h"

#include "tools/common/CDiagnostics.h"
#include "tools/common/ModulePaths.h"

#include <atomic>
#include <cstdint>
#include <new>

namespace qv {

namespace {

/// Every block of a module's own manager starts with this header, so that a block handed to the
/// wrong manager is recognised instead of corrupting a heap. 16 bytes keep the blocks aligned.
struct BlockHeader
{
    uint32_t magic;
    uint32_t reserved;
    const void* owner;
    size_t size;
};
constexpr size_t kHeaderSize = (sizeof(BlockHeader) + 15) / 16 * 16;
constexpr uint32_t kBlockMagic = 0x51564D4D; // "QVMM"
constexpr size_t kMaxBlockSize = SIZE_MAX / 2;

/// The module's own manager: a private heap of its own with plain statistics.
HANDLE ownHeap = nullptr;
std::atomic<size_t> ownBytes{0};
std::atomic<size_t> ownBlocks{0};
const char kOwnManagerIdentity = 0;

HANDLE heap()
{
    if (ownHeap == nullptr)
        ownHeap = HeapCreate(0, 0, 0);
    return ownHeap;
}

BlockHeader* headerOf(void* block)
{
    auto* header = reinterpret_cast<BlockHeader*>(static_cast<char*>(block) - kHeaderSize);
    return header->magic == kBlockMagic && header->owner == &kOwnManagerIdentity ? header : nullptr;
}

void* WINAPI ownGetMem(size_t size)
{
    if (size > kMaxBlockSize || heap() == nullptr)
        return nullptr;
    auto* header = static_cast<BlockHeader*>(HeapAlloc(heap(), 0, kHeaderSize + size));
    if (header == nullptr)
        return nullptr;
    *header = {kBlockMagic, 0, &kOwnManagerIdentity, size};
    ownBytes += size;
    ++ownBlocks;
    return reinterpret_cast<char*>(header) + kHeaderSize;
}

int WINAPI ownFreeMem(void* block)
{
    if (block == nullptr)
        return 0;
    BlockHeader* header = headerOf(block);
    if (header == nullptr)
        return 1;
    const size_t size = header->size;
    header->magic = 0;
    if (!HeapFree(heap(), 0, header))
        return 1;
    ownBytes -= size;
    --ownBlocks;
    return 0;
}

void* WINAPI ownReallocMem(void* block, size_t size)
{
    if (block == nullptr)
        return ownGetMem(size);
    BlockHeader* header = headerOf(block);
    if (header == nullptr || size > kMaxBlockSize)
        return nullptr;
    const size_t oldSize = header->size;
    auto* moved = static_cast<BlockHeader*>(HeapReAlloc(heap(), 0, header, kHeaderSize + size));
    if (moved == nullptr)
        return nullptr;
    moved->size = size;
    ownBytes += size;
    ownBytes -= oldSize;
    return reinterpret_cast<char*>(moved) + kHeaderSize;
}

size_t WINAPI ownAllocatedBytes()
{
    return ownBytes;
}

size_t WINAPI ownAllocatedBlocks()
{
    return ownBlocks;
}

constexpr SharedMemoryManager kOwnManager{ownGetMem, ownFreeMem, ownReallocMem, ownAllocatedBytes,
                                          ownAllocatedBlocks};

/// The record this module publishes when it is the first; lives as long as the module.
SharedMemoryManager publishedManager{};
/// The manager in use: the module's own until it adopts the published one.
const SharedMemoryManager* currentManager = &kOwnManager;
bool classRegistered = false;

/// Runs the unit's start before every other static initialisation of the module and its end
/// after every other static finalisation (the plug-in list has priority 102).
struct ModuleLifetime
{
    ModuleLifetime() { CSharedMemory::initialize(); }
    ~ModuleLifetime() { CSharedMemory::finalize(); }
};
ModuleLifetime moduleLifetime __attribute__((init_priority(101)));

} // namespace

void* CSharedMemory::getMem(size_t size)
{
    void* block = currentManager->getMem(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void CSharedMemory::freeMem(void* block) noexcept
{
    if (block != nullptr && currentManager->freeMem(block) != 0)
        CDiagnostics::reportError(
            L"Invalid pointer operation: a block was freed through a memory manager "
            L"that did not hand it out.");
}

void* CSharedMemory::reallocMem(void* block, size_t size)
{
    void* moved = currentManager->reallocMem(block, size);
    if (moved == nullptr)
        throw std::bad_alloc();
    return moved;
}

size_t CSharedMemory::allocatedBytes() noexcept
{
    return currentManager->allocatedBytes();
}

size_t CSharedMemory::allocatedBlocks() noexcept
{
    return currentManager->allocatedBlocks();
}

bool CSharedMemory::registeredClass() noexcept
{
    return classRegistered;
}

const SharedMemoryManager& CSharedMemory::manager() noexcept
{
    return *currentManager;
}

void CSharedMemory::initialize() noexcept
{
    WNDCLASSW found{};
    if (GetClassInfoW(thisModule(), kClassName, &found)) {
        // A global class of an earlier module: its window-procedure field holds the record.
        currentManager = reinterpret_cast<const SharedMemoryManager*>(found.lpfnWndProc);
        classRegistered = false;
    } else {
        publishedManager = kOwnManager;
        WNDCLASSW windowClass{};
        windowClass.style = CS_GLOBALCLASS;
        windowClass.lpfnWndProc = reinterpret_cast<WNDPROC>(&publishedManager);
        windowClass.hInstance = thisModule();
        windowClass.lpszClassName = kClassName;
        if (RegisterClassW(&windowClass) == 0) {
            CDiagnostics::reportError(L"Could not register class for shared memory.");
            ExitProcess(1);
        }
        classRegistered = true;
    }
    CDiagnostics::initialize();
}

void CSharedMemory::finalize() noexcept
{
    CDiagnostics::finalize();
    if (classRegistered) {
        UnregisterClassW(kClassName, thisModule());
        classRegistered = false;
    }
    currentManager = &kOwnManager;
    if (ownHeap != nullptr && ownBlocks == 0) {
        HeapDestroy(ownHeap);
        ownHeap = nullptr;
    }
    CDiagnostics::clearLogFolder();
}

} // namespace qv
