// Fresh memory that is about to be written, made present in one step: on a virtual machine
// without nested paging a page faulted in on its first write costs about 15 us, one made
// present by one call for many (MADV_POPULATE_WRITE, Linux 5.14) about 1 us, and one present
// already next to nothing.
#pragma once

#include <cstddef>
#include <type_traits>

namespace slx {

/// The system's page size in bytes, the unit the kernel maps and makes present.
std::size_t PageSize();

/// Has the kernel back the pages that hold the `size` bytes at `at` with memory in one call,
/// before a buffer is filled whole from a file or an unpacker. The bytes are left as they
/// are. Does nothing where the kernel does not know the advice.
void MakePagesPresent(void* at, std::size_t size);

/// Makes the pages of a buffer that is written from its start to its end present ahead of
/// the writes, a band of kBand bytes at a time (MakePagesPresent): one call a band instead of
/// a fault a page, and no call so long that a watch checked between the writes waits on it.
/// It holds nothing to let go of: it may live in a frame a library's error jumps back to.
class CPagesPresentAhead
{
public:
    static constexpr std::size_t kBand = std::size_t(1) << 20;

    /// The `size` bytes at `buffer`, none of them made present yet.
    CPagesPresentAhead(unsigned char* buffer, std::size_t size) : m_buffer(buffer), m_size(size) {}

    /// Before the bytes up to `end` (counted from the buffer's start) are written.
    void Reach(std::size_t end)
    {
        while (m_present < end && m_present < m_size) {
            const std::size_t band = m_size - m_present < kBand ? m_size - m_present : kBand;
            MakePagesPresent(m_buffer + m_present, band);
            m_present += band;
        }
    }

private:
    unsigned char* m_buffer;
    std::size_t m_size;
    std::size_t m_present = 0;
};
static_assert(std::is_trivially_destructible_v<CPagesPresentAhead>);

/// Gives the kernel back the memory of the whole pages among the `size` bytes at `at`, which
/// then read as zeros and are made present again when written: memory a library lets go of
/// later in one call is given back here a part at a time. The bytes of the pages at either
/// end that hold other data are left as they are.
void GivePagesBack(void* at, std::size_t size);

/// Whether the heap can be grown present: malloc is the C library's own allocator, whose
/// small blocks lie in the heap that grows at the program break (not a sanitizer's or a
/// profiler's replacement), and the kernel makes pages present on request. Changes nothing.
bool HeapCanGrowPresent();

/// Grows the heap by `bytes` and makes them present in one call, so that the allocations
/// that take them find their pages present instead of faulting each one in. Does nothing
/// and returns false where HeapCanGrowPresent is false; false also when the heap could not
/// grow in place.
bool GrowHeapPresent(std::size_t bytes);

/// Before work that takes about `bytes` of memory from the heap (a project's load): where the
/// blocks freed inside the heap hold less than that, makes what is missing present at the
/// heap's free top in one call, growing the heap as GrowHeapPresent does where the top is
/// too small. A heap whose freed blocks hold the memory (a later load, which reuses what the
/// one before freed) is left as it is. The grown top stays where the heap's top is given
/// back only far above it, as the program's start sets (SetStartHeapThresholds); with
/// glibc's first thresholds it may be given back at once.
void MakeHeapRoomPresent(std::size_t bytes);

} // namespace slx
