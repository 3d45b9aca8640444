/*
 * Owns a listening descriptor and turns each waiting peer into a connection object. The local
 * address is read once at creation and kept, so it can still be asked for after close. Closing
 * resets the descriptor, and accept checks that before anything else.
 */
#include "framework/net/posix/CTCPConnectionDock.h"

#include "framework/net/posix/CSocket.h"
#include "framework/net/posix/CSocketError.h"
#include "framework/net/posix/CTCPConnection.h"
#include "framework/net/posix/SocketAddress.h"

#include "framework/core/CErrors.h"

#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <utility>

namespace tovu::net::posix {

P<CTCPConnectionDock> CTCPConnectionDock::create(tovu::posix::UniqueDescriptor handle, bool noDelay)
{
    // Read before the handle is moved into the dock, as the local `handle` no longer holds the
    // descriptor afterwards.
    P<CTCPAddress> localAddress = readLocalAddress(handle.get());
    if (!localAddress)
        throw CSocketError(errno);
    return adopt(new CTCPConnectionDock(std::move(handle), noDelay, localAddress));
}

CTCPConnectionDock::CTCPConnectionDock(tovu::posix::UniqueDescriptor handle, bool noDelay,
                                       const P<CTCPAddress>& localAddress)
    : m_handle(std::move(handle)), m_noDelay(noDelay), m_localAddress(localAddress)
{}

CTCPConnectionDock::~CTCPConnectionDock()
{
    close();
}

P<IConnection> CTCPConnectionDock::accept()
{
    if (!m_handle.isOpen())
        throw CInvalidObjectStateError(this, latin1Literal("the dock is closed"));
    // On Linux an accepted socket does not inherit the listener's non-blocking mode, so the flags
    // are asked for again.
    tovu::posix::UniqueDescriptor handle(
        ::accept4(m_handle.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!handle.isOpen()) {
        // A peer that gave up before being accepted leaves nothing waiting either.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
            return nullptr;
        throw CSocketError(errno);
    }
    if (m_noDelay) {
        const int on = 1;
        setsockopt(handle.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    // Without a remote address CTCPConnection asks the socket for its peer, which is known once a
    // connection is accepted.
    return CTCPConnection::create(CSocket::create(std::move(handle)), nullptr);
}

P<INetAddress> CTCPConnectionDock::getLocalAddress()
{
    return m_localAddress;
}

void CTCPConnectionDock::close()
{
    m_handle.reset();
}

} // namespace tovu::net::posix
