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
#include <unistd.h>

namespace tovu::net::posix {

P<CTCPConnectionDock> CTCPConnectionDock::create(int handle, bool noDelay)
{
    P<CTCPAddress> localAddress = readLocalAddress(handle);
    if (!localAddress) {
        const int code = errno;
        ::close(handle);
        throw CSocketError(code);
    }
    try {
        return adopt(new CTCPConnectionDock(handle, noDelay, localAddress));
    } catch (...) {
        ::close(handle);
        throw;
    }
}

CTCPConnectionDock::CTCPConnectionDock(int handle, bool noDelay, const P<CTCPAddress>& localAddress)
    : m_handle(handle), m_noDelay(noDelay), m_localAddress(localAddress)
{}

CTCPConnectionDock::~CTCPConnectionDock()
{
    close();
}

P<IConnection> CTCPConnectionDock::accept()
{
    if (m_handle == -1)
        throw CInvalidObjectStateError(this, latin1Literal("the dock is closed"));
    const int handle = ::accept4(m_handle, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (handle == -1) {
        // A peer that gave up before being accepted leaves nothing waiting either.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
            return nullptr;
        throw CSocketError(errno);
    }
    P<CSocket> socket;
    try {
        if (m_noDelay) {
            const int on = 1;
            setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        }
        socket = CSocket::create(handle);
    } catch (...) {
        ::close(handle);
        throw;
    }
    return CTCPConnection::create(socket, nullptr);
}

P<INetAddress> CTCPConnectionDock::getLocalAddress()
{
    return m_localAddress;
}

void CTCPConnectionDock::close()
{
    if (m_handle != -1) {
        ::close(m_handle);
        m_handle = -1;
    }
}

} // namespace tovu::net::posix
