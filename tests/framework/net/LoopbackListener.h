// Test support: a TCP socket listening on 127.0.0.1 at a port the system chose.
#pragma once

#include "framework/platform/posix/UniqueDescriptor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace test {

struct LoopbackListener
{
    tovu::posix::UniqueDescriptor socket;
    /// 0 when the socket could not be made to listen.
    int port = 0;
};

/// `flags` go to the socket's type (SOCK_NONBLOCK, ...); close-on-exec is always set.
inline LoopbackListener listenOnLoopback(int backlog, int flags = 0)
{
    LoopbackListener listener;
    listener.socket.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | flags, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (!listener.socket.isOpen()
        || ::bind(listener.socket.get(), reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(listener.socket.get(), backlog) != 0
        || ::getsockname(listener.socket.get(), reinterpret_cast<sockaddr*>(&address), &length)
            != 0)
        return {};
    listener.port = ntohs(address.sin_port);
    return listener;
}

} // namespace test
