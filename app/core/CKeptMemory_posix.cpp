/*
 * Keeps blocks of anonymous pages that grow, shrink and are unmapped whole, with g_mapped
 * following their sizes across all threads. Lending goes through one slot per thread: CLent fills
 * it, Borrow empties it, and GiveBack fills it again.
 */
#include "app/core/CKeptMemory.h"

#include "app/core/PresentPages.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace slx {

namespace {

std::atomic<size_t> g_mapped{0};
thread_local CKeptMemory* t_lent = nullptr;

// Rounds up: with pages of 4096 bytes, 5000 gives 8192 and 4096 stays.
size_t wholePages(size_t bytes)
{
    return (bytes + PageSize() - 1) / PageSize() * PageSize();
}

} // namespace

CKeptMemory::CLent::CLent(CKeptMemory& memory) : m_before(std::exchange(t_lent, &memory)) {}

CKeptMemory::CLent::~CLent()
{
    t_lent = m_before;
}

CKeptMemory::~CKeptMemory()
{
    Release();
}

CKeptMemory* CKeptMemory::Borrow()
{
    return std::exchange(t_lent, nullptr);
}

void CKeptMemory::GiveBack(CKeptMemory* memory)
{
    if (memory)
        t_lent = memory;
}

size_t CKeptMemory::MappedBytes()
{
    return g_mapped;
}

void CKeptMemory::NotePresent(size_t end)
{
    // The mark never falls here and stays within the block: with 8192 bytes mapped, 10000 gives
    // 8192.
    m_present = std::max(m_present, std::min(end, m_size));
}

void CKeptMemory::Swap(CKeptMemory& other) noexcept
{
    // The total mapped stays the same, so g_mapped needs no change.
    std::swap(m_bytes, other.m_bytes);
    std::swap(m_size, other.m_size);
    std::swap(m_present, other.m_present);
    std::swap(m_limit, other.m_limit);
}

unsigned char* CKeptMemory::Reserve(size_t size)
{
    if (size == 0 || size > m_limit)
        return nullptr;
    if (size <= m_size)
        return m_bytes;
    const size_t pages = wholePages(size);
    // Grown in place or moved with its page tables: what was present stays present, where a
    // new mapping would fault every page in again (a chooser's cursor going to a larger
    // photograph than the ones before).
    void* const at = m_bytes
        ? mremap(m_bytes, m_size, pages, MREMAP_MAYMOVE)
        : mmap(nullptr, pages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) {
        // A failed mremap leaves the old block mapped, so it is unmapped here.
        Release();
        return nullptr;
    }
    // Adds the growth alone, so it must come before m_size changes; m_size is 0 for a first block.
    g_mapped += pages - m_size;
    m_bytes = static_cast<unsigned char*>(at);
    m_size = pages;
    return m_bytes;
}

void CKeptMemory::Shrink(size_t size)
{
    if (size >= m_size)
        return;
    // Rounds down, unlike Reserve: with pages of 4096 bytes, 10000 keeps 8192, and 4000 releases
    // the block.
    const size_t pages = size / PageSize() * PageSize();
    if (pages == 0) {
        Release();
        return;
    }
    munmap(m_bytes + pages, m_size - pages);
    g_mapped -= m_size - pages;
    m_size = pages;
    m_present = std::min(m_present, pages);
}

void CKeptMemory::Release()
{
    // Makes a repeated call harmless, such as the destructor's after an explicit release.
    if (!m_bytes)
        return;
    munmap(m_bytes, m_size);
    g_mapped -= m_size;
    m_bytes = nullptr;
    m_size = 0;
    m_present = 0;
}

} // namespace slx
