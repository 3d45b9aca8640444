/*
 * Starts a TCP connect without waiting for it and wraps the socket in a connection. Both public
 * methods lead to connectTo, which checks the port, opens the socket, starts the attempt and
 * passes on a deadline for it. As with the docks, the try variant answers an address of another
 * kind with null, while the other one raises.
 */
#include "framework/net/posix/CTCPConnectionFactory.h"

#include "framework/net/posix/CSocket.h"
#include "framework/net/posix/CSocketError.h"
#include "framework/net/posix/CTCPConnection.h"
#include "framework/net/posix/SocketAddress.h"

#include "framework/net/CTCPAddress.h"
#include "framework/net/ITCPAddress.h"

#include "framework/platform/Clock.h"
#include "framework/platform/posix/UniqueDescriptor.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/Cast.h"
#include "framework/core/Localize.h"
#include "framework/core/NumberText.h"

#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <utility>

namespace tovu::net::posix {

namespace {

constexpr int kMaxPort = 65535;

P<IConnection> connectTo(const ITCPAddress& address, const ConnectionOptions& options)
{
    const int port = address.getPort();
    // Port 0 is refused, since there is nothing to connect to at it. The upper bound guards the
    // later narrowing to 16 bits: 65616 would otherwise become port 80.
    if (port < 1 || port > kMaxPort)
        throw CError(localize(latin1Literal("tovu.net.posix.CTCPConnectionFactory.InvalidPort"),
                              latin1Literal("The network port %PORT% is not valid."))
                         .replaceAll(latin1Literal("%PORT%"), intToString(port)));
    tovu::posix::UniqueDescriptor handle(
        ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!handle.isOpen())
        throw CSocketError(errno);
    if (options.noDelay) {
        const int on = 1;
        setsockopt(handle.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    const sockaddr_in target = toSocketAddress(address.getAddress(), port);
    // EINPROGRESS is the usual answer of a non-blocking connect. After EINTR the attempt also goes
    // on in the background, so neither is a failure.
    if (::connect(handle.get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) == -1
        && errno != EINPROGRESS && errno != EINTR)
        throw CSocketError(errno);
    // An absolute time on the monotonic clock, which changes to the wall clock do not move. At
    // 5000 a timeout of 3000 gives 8000; a timeout of 0 or less gives -1.
    const int64_t deadline =
        options.timeout > 0 ? getMonotonicMilliseconds() + options.timeout : -1;
    // The target goes along as the remote address because the socket may not know its peer while
    // connecting.
    return CTCPConnection::create(CSocket::create(std::move(handle), deadline),
                                  CTCPAddress::create(address));
}

} // namespace

P<CTCPConnectionFactory> CTCPConnectionFactory::create()
{
    return adopt(new CTCPConnectionFactory());
}

P<IConnection> CTCPConnectionFactory::tryCreateConnection(const P<INetAddress>& address,
                                                          const ConnectionOptions& options)
{
    const ITCPAddress* tcp = cast<ITCPAddress>(address.get());
    return tcp ? connectTo(*tcp, options) : nullptr;
}

P<IConnection> CTCPConnectionFactory::createConnection(const P<INetAddress>& address,
                                                       const ConnectionOptions& options)
{
    if (!address)
        throw CInvalidArgError(this, latin1Literal("createConnection"), latin1Literal("address"));
    return connectTo(*castOrThrow<ITCPAddress>(address.get()), options);
}

} // namespace tovu::net::posix
