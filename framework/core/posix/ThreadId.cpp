/*
 * Returns the kernel's thread number, not the pthread_t handle.
 */
#include "framework/core/posix/ThreadId.h"

#include <unistd.h>

namespace tovu::posix {

int64_t getCurrentThreadId()
{
    return static_cast<int64_t>(gettid());
}

} // namespace tovu::posix
