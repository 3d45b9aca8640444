/*
 * Wraps a descriptor in non-blocking calls and tracks the outcome of its connection attempt.
 * checkReady is meant to come before a transfer: it polls without waiting, turns a failed or
 * overdue attempt into a kept error, and otherwise marks the socket ready for good. receive and
 * send make one system call each and report "try again" as 0, after which wait can block until
 * poll reports something.
 */
#include "framework/net/posix/CSocket.h"

#include "framework/net/posix/CSocketError.h"

#include "framework/platform/Clock.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <utility>

namespace tovu::net::posix {

P<CSocket> CSocket::create(tovu::posix::UniqueDescriptor handle, int64_t connectDeadline)
{
    return adopt(new CSocket(std::move(handle), connectDeadline));
}

CSocket::CSocket(tovu::posix::UniqueDescriptor handle, int64_t connectDeadline)
    : m_handle(std::move(handle)), m_connectDeadline(connectDeadline)
{
    // Readiness is left to the first transfer, which also picks up a failed attempt's error
    // before a send or receive could consume it.
    if (m_handle.isOpen()) {
        const int flags = fcntl(m_handle.get(), F_GETFL);
        // Only the missing bit is added, so the descriptor's other status flags survive.
        if (flags != -1 && !(flags & O_NONBLOCK))
            fcntl(m_handle.get(), F_SETFL, flags | O_NONBLOCK);
    }
}

CSocket::~CSocket()
{
    closeHandle();
}

int CSocket::poll() const
{
    if (!m_handle.isOpen())
        return 0;
    pollfd entry{m_handle.get(), POLLIN | POLLOUT, 0};
    int result;
    do
        result = ::poll(&entry, 1, 0);
    while (result == -1 && errno == EINTR);
    if (result <= 0)
        return 0;
    int bits = 0;
    if (entry.revents & POLLIN)
        bits |= kReadable;
    if (entry.revents & POLLOUT)
        bits |= kWritable;
    if (entry.revents & (POLLERR | POLLHUP | POLLNVAL))
        bits |= kError;
    return bits;
}

void CSocket::fail(int code)
{
    m_failure = code;
    // Ready here means "no longer connecting": wait stops applying the connect deadline, while
    // checkReady tests m_failure first and keeps throwing.
    m_ready = true;
    throw CSocketError(code);
}

bool CSocket::checkReady()
{
    if (m_failure != 0)
        throw CSocketError(m_failure);
    if (m_ready || !m_handle.isOpen())
        return m_ready;
    const int bits = poll();
    if (bits == 0) {
        // The deadline counts only when poll reports nothing, so an attempt that finished in time
        // is accepted even if checked late.
        if (m_connectDeadline >= 0 && getMonotonicMilliseconds() >= m_connectDeadline)
            fail(ETIMEDOUT);
        return false;
    }
    m_ready = true;
    if (bits & kError) {
        // The attempt's own error: once read, the system forgets it, so it is kept here.
        int code = 0;
        socklen_t size = sizeof code;
        // A refused connection yields ECONNREFUSED here. With code 0 the attempt itself did not
        // fail, for instance when the peer hung up later, and the next transfer reports the state.
        if (getsockopt(m_handle.get(), SOL_SOCKET, SO_ERROR, &code, &size) == 0 && code != 0)
            fail(code);
    }
    return true;
}

int32_t CSocket::receive(void* buffer, int32_t size)
{
    const ssize_t result = ::recv(m_handle.get(), buffer, size_t(size), 0);
    if (result > 0)
        return int32_t(result);
    // End of stream becomes -1 because 0 already means "nothing waiting". The size must be above
    // 0, as an empty read also returns 0.
    if (result == 0)
        return -1;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    throw CSocketError(errno);
}

int32_t CSocket::send(const void* data, int32_t size)
{
    const ssize_t result = ::send(m_handle.get(), data, size_t(size), MSG_NOSIGNAL);
    if (result >= 0)
        return int32_t(result);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS || errno == EINTR)
        return 0;
    throw CSocketError(errno);
}

void CSocket::wait(short events)
{
    if (!m_handle.isOpen())
        return;
    int timeout = -1;
    // With a deadline of 5000, a call at 4200 waits up to 800 ms and one at 5100 does not wait.
    // m_ready changes only in checkReady and fail, not here.
    if (!m_ready && m_connectDeadline >= 0)
        timeout = int(std::max<int64_t>(0, m_connectDeadline - getMonotonicMilliseconds()));
    pollfd entry{m_handle.get(), events, 0};
    while (::poll(&entry, 1, timeout) == -1 && errno == EINTR) {
    }
}

void CSocket::shutdown(int how)
{
    if (m_handle.isOpen())
        ::shutdown(m_handle.get(), how);
}

void CSocket::closeHandle()
{
    m_handle.reset();
}

} // namespace tovu::net::posix
