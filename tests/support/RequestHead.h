// Reads what a test's loopback HTTP server receives: one request head.
#pragma once

#include <string>
#include <sys/socket.h>
#include <sys/types.h>

/// The bytes received on `client` up to and including the blank line that ends the head
/// (less when the peer stops sending first).
inline std::string readRequestHead(int client)
{
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
        if (count <= 0)
            break;
        request.append(buffer, static_cast<size_t>(count));
    }
    return request;
}
