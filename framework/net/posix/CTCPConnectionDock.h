// A listening TCP socket that hands out the connections waiting on it.
#pragma once

#include "framework/net/CTCPAddress.h"
#include "framework/net/IConnection.h"
#include "framework/net/IConnectionDock.h"
#include "framework/net/INetAddress.h"

#include "framework/platform/posix/UniqueDescriptor.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

namespace tovu::net::posix {

class CTCPConnectionDock : public CObject, public IConnectionDock
{
public:
    /// Takes over the listening `handle`. Raises CSocketError when the socket's address cannot
    /// be read. `noDelay` goes to every accepted connection.
    static P<CTCPConnectionDock> create(tovu::posix::UniqueDescriptor handle, bool noDelay);

    /// Null at once when nothing is waiting; CSocketError for a failing accept,
    /// CInvalidObjectStateError after close.
    P<IConnection> accept() override;
    /// The address bound to, with the port the system chose for port 0.
    P<INetAddress> getLocalAddress() override;
    void close() override;

private:
    CTCPConnectionDock(tovu::posix::UniqueDescriptor handle, bool noDelay,
                       const P<CTCPAddress>& localAddress);
    ~CTCPConnectionDock() override;

    tovu::posix::UniqueDescriptor m_handle;
    bool m_noDelay;
    P<CTCPAddress> m_localAddress;
};

} // namespace tovu::net::posix
