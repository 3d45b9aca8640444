// Heap byte buffer with an explicit capacity.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/IMemoryBlock.h"
#include "framework/core/P.h"

namespace tovu {

// Sole owner of its array. The rule 0 <= m_size <= m_capacity holds after each call.
class CMemoryBlock : public CObject, public IMemoryBlock
{
public:
    /// A block of `size` bytes (contents uninitialised).
    static P<CMemoryBlock> create(int size = 0);

    explicit CMemoryBlock(int size = 0);
    ~CMemoryBlock() override;
    // Two copies would share m_data and both delete it.
    CMemoryBlock(const CMemoryBlock&) = delete;
    CMemoryBlock& operator=(const CMemoryBlock&) = delete;

    // Reallocates even when the capacity stays the same, so pointers obtained from getData before
    // the call become invalid.
    void setCapacity(int capacity) override;
    void ensureCapacity(int capacity) override;
    int getCapacity() const override;
    void setSize(int size) override;
    int getSize() const override;
    unsigned char* getData() override;
    const unsigned char* getData() const override;
    void assign(const void* bytes, int size) override;

private:
    // Null exactly while m_capacity is 0.
    unsigned char* m_data = nullptr;
    int m_capacity = 0;
    int m_size = 0;
};

} // namespace tovu
