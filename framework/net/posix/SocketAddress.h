// IPv4 socket addresses to and from the framework's TCP addresses.
#pragma once

#include "framework/net/CTCPAddress.h"

#include "framework/core/P.h"

#include <cstdint>
#include <netinet/in.h>

namespace tovu::net::posix {

/// Family AF_INET with the port and the address in network byte order.
sockaddr_in toSocketAddress(uint32_t address, int port);

/// The socket's own address; null when the system cannot tell it.
P<CTCPAddress> readLocalAddress(int handle);
/// The connected peer's address; null when the system cannot tell it.
P<CTCPAddress> readPeerAddress(int handle);

} // namespace tovu::net::posix
