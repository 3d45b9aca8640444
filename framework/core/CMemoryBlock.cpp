/*
 * Manages a byte array whose allocated capacity and used size are tracked separately. A larger
 * size grows the array to exactly that size, while a smaller one keeps the memory.
 */
#include "framework/core/CMemoryBlock.h"

#include <cstring>

namespace tovu {

P<CMemoryBlock> CMemoryBlock::create(int size)
{
    return adopt(new CMemoryBlock(size));
}

CMemoryBlock::CMemoryBlock(int size)
{
    if (size > 0)
        setSize(size);
}

CMemoryBlock::~CMemoryBlock()
{
    delete[] m_data;
}

void CMemoryBlock::setCapacity(int capacity)
{
    if (capacity < 0)
        capacity = 0;
    // Allocated before the old array is deleted, so a failing new leaves the block unchanged.
    unsigned char* data = capacity > 0 ? new unsigned char[capacity] : nullptr;
    // Example: size 8 cut to capacity 5 keeps the first 5 bytes.
    int size = m_size < capacity ? m_size : capacity;
    if (size > 0)
        std::memcpy(data, m_data, size);
    delete[] m_data;
    m_data = data;
    m_capacity = capacity;
    m_size = size;
}

void CMemoryBlock::ensureCapacity(int capacity)
{
    if (m_capacity < capacity)
        setCapacity(capacity);
}

int CMemoryBlock::getCapacity() const
{
    return m_capacity;
}

void CMemoryBlock::setSize(int size)
{
    if (size < 0)
        size = 0;
    ensureCapacity(size);
    m_size = size;
}

int CMemoryBlock::getSize() const
{
    return m_size;
}

unsigned char* CMemoryBlock::getData()
{
    return m_data;
}

const unsigned char* CMemoryBlock::getData() const
{
    return m_data;
}

void CMemoryBlock::assign(const void* bytes, int size)
{
    setSize(size);
    // With a size of 0 or less nothing is copied, so `bytes` may then be null.
    if (m_size > 0)
        std::memmove(m_data, bytes, m_size);
}

} // namespace tovu
