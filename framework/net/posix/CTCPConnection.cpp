#include "framework/net/posix/CTCPConnection.h"

#include "framework/net/posix/SocketAddress.h"

namespace tovu::net::posix {

P<CTCPConnection> CTCPConnection::create(const P<CSocket>& socket,
                                         const P<INetAddress>& remoteAddress)
{
    return adopt(new CTCPConnection(socket, remoteAddress));
}

CTCPConnection::CTCPConnection(const P<CSocket>& socket, const P<INetAddress>& remoteAddress)
    : CSocketConnection(socket, nullptr, nullptr)
{
    // Right after a non-blocking connect the peer may not be known yet: the address
    // connected to is the reliable answer.
    P<INetAddress> remote = remoteAddress ? remoteAddress->clone()
                                          : P<INetAddress>(readPeerAddress(socket->getHandle()));
    setAddresses(readLocalAddress(socket->getHandle()), remote);
}

} // namespace tovu::net::posix
