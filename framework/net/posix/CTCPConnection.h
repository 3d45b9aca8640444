// A TCP connection, made by the TCP factory or accepted by a TCP dock.
#pragma once

#include "framework/net/posix/CSocket.h"
#include "framework/net/posix/CSocketConnection.h"

#include "framework/net/INetAddress.h"

#include "framework/core/P.h"

namespace tovu::net::posix {

/// The local address is read from the socket. The remote address is the one connected to
/// when given; otherwise (accepted connections) it is read from the socket.
class CTCPConnection : public CSocketConnection
{
public:
    static P<CTCPConnection> create(const P<CSocket>& socket, const P<INetAddress>& remoteAddress);

private:
    CTCPConnection(const P<CSocket>& socket, const P<INetAddress>& remoteAddress);
};

} // namespace tovu::net::posix
