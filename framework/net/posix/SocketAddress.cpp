/*
 * Converts between host-order IPv4 addresses and ports and the network-order sockaddr_in, and
 * reads a socket's two ends through it.
 */
#include "framework/net/posix/SocketAddress.h"

#include <arpa/inet.h>
#include <cstring>
#include <sys/socket.h>

namespace tovu::net::posix {

namespace {

P<CTCPAddress> fromSocketAddress(const sockaddr_in& address)
{
    return CTCPAddress::create(ntohl(address.sin_addr.s_addr), int(ntohs(address.sin_port)));
}

} // namespace

sockaddr_in toSocketAddress(uint32_t address, int port)
{
    sockaddr_in result;
    std::memset(&result, 0, sizeof result);
    result.sin_family = AF_INET;
    result.sin_port = htons(uint16_t(port));
    result.sin_addr.s_addr = htonl(address);
    return result;
}

P<CTCPAddress> readLocalAddress(int handle)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (getsockname(handle, reinterpret_cast<sockaddr*>(&address), &size) != 0
        || address.sin_family != AF_INET)
        return nullptr;
    return fromSocketAddress(address);
}

P<CTCPAddress> readPeerAddress(int handle)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    // Fails with ENOTCONN while a connect is still running, which gives null.
    if (getpeername(handle, reinterpret_cast<sockaddr*>(&address), &size) != 0
        || address.sin_family != AF_INET)
        return nullptr;
    return fromSocketAddress(address);
}

} // namespace tovu::net::posix
