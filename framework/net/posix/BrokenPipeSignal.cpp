/*
 * Sets SIGPIPE to ignored once per process, so writing to a closed socket fails with EPIPE
 * instead.
 */
#include "framework/net/posix/BrokenPipeSignal.h"

#include <csignal>
#include <mutex>

namespace tovu::net::posix {

void ignoreBrokenPipeSignal()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

} // namespace tovu::net::posix
