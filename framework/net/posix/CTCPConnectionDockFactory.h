// Opens listening TCP docks at TCP addresses.
#pragma once

#include "framework/net/IConnectionDockFactory.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

namespace tovu::net::posix {

/// Port 0 lets the system choose; a port outside 0..65535 raises CError (InvalidPort), a
/// failing socket, bind or listen CSocketError. The address may be reused at once after an
/// earlier dock on it was closed.
class CTCPConnectionDockFactory : public CObject, public IConnectionDockFactory
{
public:
    static P<CTCPConnectionDockFactory> create();

    /// Null for anything but a TCP address.
    P<IConnectionDock> tryCreateDock(const P<INetAddress>& address,
                                     const ConnectionOptions& options) override;
    /// CInvalidArgError for a null address, CCastError for one that is no TCP address.
    P<IConnectionDock> createDock(const P<INetAddress>& address,
                                  const ConnectionOptions& options) override;

private:
    CTCPConnectionDockFactory() = default;
};

} // namespace tovu::net::posix
