// Start-up step of every program that uses sockets: a closed peer must not end the process.
#pragma once

namespace tovu::net::posix {

/// Ignores SIGPIPE for the whole process; later calls do nothing. Call once at start-up,
/// before any thread starts.
void ignoreBrokenPipeSignal();

} // namespace tovu::net::posix
