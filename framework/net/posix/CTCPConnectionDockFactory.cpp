/*
 * Opens a listening IPv4 socket for a TCP address and hands it to a dock. Both public methods end
 * in listenAt and differ only in how they treat an address of another kind: one returns null, the
 * other raises. A bad port or a failing system call raises from either of them.
 */
#include "framework/net/posix/CTCPConnectionDockFactory.h"

#include "framework/net/posix/CSocketError.h"
#include "framework/net/posix/CTCPConnectionDock.h"
#include "framework/net/posix/SocketAddress.h"

#include "framework/net/ITCPAddress.h"

#include "framework/platform/posix/UniqueDescriptor.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/Cast.h"
#include "framework/core/Localize.h"
#include "framework/core/NumberText.h"

#include <cerrno>
#include <sys/socket.h>
#include <utility>

namespace tovu::net::posix {

namespace {

constexpr int kHighestDockPort = 65535;

P<IConnectionDock> listenAt(const ITCPAddress& address, const ConnectionOptions& options)
{
    const int port = address.getPort();
    // Checked before toSocketAddress narrows the port to 16 bits, where 65536 would turn into 0
    // and bind to a port of the system's choice.
    if (port < 0 || port > kHighestDockPort)
        throw CError(localize(latin1Literal("tovu.net.posix.CTCPConnectionDockFactory.InvalidPort"),
                              latin1Literal("The network port %PORT% is not valid."))
                         .replaceAll(latin1Literal("%PORT%"), intToString(port)));
    tovu::posix::UniqueDescriptor handle(
        ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!handle.isOpen())
        throw CSocketError(errno);
    // Has to be set before bind. Without it, connections of an earlier dock still in TIME_WAIT
    // could make bind fail with EADDRINUSE.
    const int on = 1;
    setsockopt(handle.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in local = toSocketAddress(address.getAddress(), port);
    // listen runs only after bind succeeded, so errno belongs to the call that failed. The throw
    // also closes the socket through `handle`.
    if (::bind(handle.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) == -1
        || ::listen(handle.get(), SOMAXCONN) == -1)
        throw CSocketError(errno);
    return CTCPConnectionDock::create(std::move(handle), options.noDelay);
}

} // namespace

P<CTCPConnectionDockFactory> CTCPConnectionDockFactory::create()
{
    return adopt(new CTCPConnectionDockFactory());
}

P<IConnectionDock> CTCPConnectionDockFactory::tryCreateDock(const P<INetAddress>& address,
                                                            const ConnectionOptions& options)
{
    const ITCPAddress* tcp = cast<ITCPAddress>(address.get());
    return tcp ? listenAt(*tcp, options) : nullptr;
}

P<IConnectionDock> CTCPConnectionDockFactory::createDock(const P<INetAddress>& address,
                                                         const ConnectionOptions& options)
{
    if (!address)
        throw CInvalidArgError(this, latin1Literal("createDock"), latin1Literal("address"));
    return listenAt(*castOrThrow<ITCPAddress>(address.get()), options);
}

} // namespace tovu::net::posix
