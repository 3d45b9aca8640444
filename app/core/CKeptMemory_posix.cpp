#include "app/core/CKeptMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace slx {

namespace {

std::atomic<size_t> g_mapped{0};
thread_local CKeptMemory* t_lent = nullptr;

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
    m_present = std::max(m_present, std::min(end, m_size));
}

unsigned char* CKeptMemory::Reserve(size_t size)
{
    if (size == 0 || size > m_limit)
        return nullptr;
    if (size <= m_size)
        return m_bytes;
    static const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t pages = (size + page - 1) / page * page;
    Release();
    void* const at =
        mmap(nullptr, pages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        return nullptr;
    m_bytes = static_cast<unsigned char*>(at);
    m_size = pages;
    g_mapped += pages;
    return m_bytes;
}

void CKeptMemory::Release()
{
    if (!m_bytes)
        return;
    munmap(m_bytes, m_size);
    g_mapped -= m_size;
    m_bytes = nullptr;
    m_size = 0;
    m_present = 0;
}

} // namespace slx
