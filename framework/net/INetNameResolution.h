// One asynchronous name resolution, running or finished.
#pragma once

#include "framework/net/INetAddress.h"

#include "framework/platform/IURI.h"

#include "framework/core/IBase.h"
#include "framework/core/P.h"

namespace tovu::net {

class INetNameResolution : public virtual IBase
{
public:
    /// The resolution's own copy of the URI.
    virtual P<IURI> getURI() = 0;
    virtual bool isDone() = 0;
    /// The result; null while running and after a failure.
    virtual P<INetAddress> getAddress() = 0;
    /// Stops a running lookup; nothing for a finished one.
    virtual void cancel() = 0;
};

} // namespace tovu::net
