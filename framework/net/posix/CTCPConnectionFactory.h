// Opens non-blocking TCP connections to TCP addresses.
#pragma once

#include "framework/net/IConnectionFactory.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

namespace tovu::net::posix {

/// The connect runs on in the background: the connection comes back at once and its streams
/// move no byte until the attempt is over; a refused or timed-out attempt raises
/// CSocketError from the first transfer. A port outside 1..65535 raises CError
/// (InvalidPort), a failing socket or connect call CSocketError.
class CTCPConnectionFactory : public CObject, public IConnectionFactory
{
public:
    static P<CTCPConnectionFactory> create();

    /// Null for anything but a TCP address.
    P<IConnection> tryCreateConnection(const P<INetAddress>& address,
                                       const ConnectionOptions& options) override;
    /// CInvalidArgError for a null address, CCastError for one that is no TCP address.
    P<IConnection> createConnection(const P<INetAddress>& address,
                                    const ConnectionOptions& options) override;

private:
    CTCPConnectionFactory() = default;
};

} // namespace tovu::net::posix
