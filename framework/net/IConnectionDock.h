// A listening end point that hands out incoming connections.
#pragma once

#include "framework/net/IConnection.h"
#include "framework/net/INetAddress.h"

#include "framework/core/IBase.h"
#include "framework/core/P.h"

namespace tovu::net {

class IConnectionDock : public virtual IBase
{
public:
    /// The next waiting connection; null at once when none is waiting.
    virtual P<IConnection> accept() = 0;
    virtual P<INetAddress> getLocalAddress() = 0;
    /// Stops listening. Closing again does nothing.
    virtual void close() = 0;
};

} // namespace tovu::net
