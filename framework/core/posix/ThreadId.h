// The system's number for the calling thread.
#pragma once

#include <cstdint>

namespace tovu::posix {

/// The kernel's id of the calling thread: unique among running threads of the system, reused
/// once a thread has ended.
int64_t getCurrentThreadId();

} // namespace tovu::posix
