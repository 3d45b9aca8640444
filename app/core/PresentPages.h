// Fresh memory that is about to be written whole, made present in one step.
#pragma once

#include <cstddef>

namespace slx {

/// Has the kernel back the pages that hold the `size` bytes at `at` with memory in one call
/// (MADV_POPULATE_WRITE, Linux 5.14), before a buffer is filled from a file or an unpacker:
/// on a virtual machine without nested paging a page faulted in on its first write costs
/// about 15 us, one made present this way about 1 us, and one present already next to
/// nothing. The bytes are left as they are. Does nothing where the kernel does not know the
/// advice.
void MakePagesPresent(void* at, std::size_t size);

} // namespace slx
