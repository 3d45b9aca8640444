// Owns one non-blocking socket descriptor and tells when its connection attempt is over.
#pragma once

#include "framework/platform/posix/UniqueDescriptor.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <cstdint>

namespace tovu::net::posix {

/// A socket starts "not ready" while its non-blocking connect is in progress; it becomes
/// ready once poll reports it readable, writable or in error. A failed attempt (refused,
/// unreachable, or over the deadline) is kept and raised as CSocketError by every transfer.
class CSocket : public CObject
{
public:
    enum PollBits { kReadable = 1, kWritable = 2, kError = 4 };

    /// Takes over `handle` (made non-blocking again). `connectDeadline` is a time of the
    /// framework's monotonic clock (getMonotonicMilliseconds) after which an unfinished
    /// connection attempt fails with ETIMEDOUT; -1 leaves the limit to the system.
    static P<CSocket> create(tovu::posix::UniqueDescriptor handle, int64_t connectDeadline = -1);

    /// The descriptor; -1 once closed.
    int getHandle() const { return m_handle.get(); }
    /// The current state without waiting, as PollBits; 0 when poll fails or the socket is closed.
    int poll() const;
    /// Whether transfers can be tried; raises CSocketError when the connection attempt failed.
    bool checkReady();
    /// Bytes received (> 0), 0 when nothing is waiting, -1 when the peer closed its side.
    int32_t receive(void* buffer, int32_t size);
    /// Bytes taken by the system; 0 when its buffer is full. Never raises SIGPIPE.
    int32_t send(const void* data, int32_t size);
    /// Blocks until `events` (poll events) or an error is reported, or until the connect
    /// deadline while the attempt is still running; no other time-out.
    void wait(short events);
    /// Ends the given direction (SHUT_RD, SHUT_WR); errors of an unconnected socket are ignored.
    void shutdown(int how);
    /// Closes the descriptor now; later transfers raise CStreamClosedError in the streams.
    void closeHandle();

private:
    CSocket(tovu::posix::UniqueDescriptor handle, int64_t connectDeadline);
    ~CSocket() override;

    [[noreturn]] void fail(int code);

    tovu::posix::UniqueDescriptor m_handle;
    bool m_ready = false;
    int64_t m_connectDeadline;
    /// The error of a failed connection attempt; 0 while none.
    int m_failure = 0;
};

} // namespace tovu::net::posix
