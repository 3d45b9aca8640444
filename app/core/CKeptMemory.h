// Memory a thread keeps from one piece of work to the next in a mapping of its own, outside
// the heap: unmapped whole when it is released or destroyed, where a block freed into the
// heap of a thread (glibc's arena of the thread) stays with that heap after the thread ended.
#pragma once

#include <cstddef>

namespace slx {

class CKeptMemory
{
public:
    /// While it lives, lends `memory` to the decoders that run on the thread that made it, for
    /// the large arrays they work in (Borrow); the memory lent before is lent again at its end.
    class CLent
    {
    public:
        explicit CLent(CKeptMemory& memory);
        ~CLent();
        CLent(const CLent&) = delete;
        CLent& operator=(const CLent&) = delete;

    private:
        CKeptMemory* m_before;
    };

    CKeptMemory() = default;
    /// Unmaps the block.
    ~CKeptMemory();
    CKeptMemory(const CKeptMemory&) = delete;
    CKeptMemory& operator=(const CKeptMemory&) = delete;
    /// Exchanges the blocks (and limits) of the two.
    void Swap(CKeptMemory& other) noexcept;

    /// The memory lent to the calling thread's decoders (CLent), theirs until GiveBack: null
    /// where none is lent or a decoder holds it already (the decoder then takes the heap's).
    static CKeptMemory* Borrow();
    /// Gives back what Borrow took; null does nothing.
    static void GiveBack(CKeptMemory* memory);
    /// The bytes that the kept memories of the process hold mapped, all together.
    static size_t MappedBytes();

    /// The block; null while none is mapped.
    unsigned char* Bytes() const { return m_bytes; }
    /// The block's size in bytes: whole pages, 0 for none.
    size_t Size() const { return m_size; }
    /// The bytes from the block's start that are known to be present (NotePresent): written
    /// since it was mapped, or made present in one call.
    size_t Present() const { return m_present; }
    /// The bytes up to `end` of the block are present.
    void NotePresent(size_t end);
    /// The largest block Reserve maps; none at first.
    void SetLimit(size_t limit) { m_limit = limit; }

    /// A block of at least `size` bytes, its bytes as its last user left them: the one mapped
    /// where it is as large; else that one grown to `size` bytes rounded up to whole pages,
    /// maybe moved, its pages present as they were and the new ones zeros and not present (a
    /// new mapping where none was). Null, the block before left as it is, where `size` is 0 or
    /// past the limit (SetLimit); null, no block left, where no mapping can be made.
    unsigned char* Reserve(size_t size);
    /// Keeps at most the first `size` bytes of the block, in whole pages, and unmaps the rest.
    void Shrink(size_t size);
    /// Unmaps the block.
    void Release();

private:
    unsigned char* m_bytes = nullptr;
    size_t m_size = 0;
    size_t m_present = 0;
    size_t m_limit = ~size_t(0);
};

} // namespace slx
