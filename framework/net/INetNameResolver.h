// Turns a URI that names a network end point into an address.
#pragma once

#include "framework/net/INetAddress.h"
#include "framework/net/INetNameResolution.h"

#include "framework/platform/IURI.h"

#include "framework/core/IBase.h"
#include "framework/core/P.h"

namespace tovu::net {

/// The blocking forms wait for the answer while the thread's main context runs; the
/// asynchronous forms return a resolution to poll.
class INetNameResolver : public virtual IBase
{
public:
    /// Null when the URI is not handled here or no address was found.
    virtual P<INetAddress> tryResolve(const P<IURI>& uri) = 0;
    /// Raises when the URI is not handled here or the lookup fails.
    virtual P<INetAddress> resolve(const P<IURI>& uri) = 0;
    /// Null when the URI is not handled here.
    virtual P<INetNameResolution> tryStartResolution(const P<IURI>& uri) = 0;
    /// Raises when the URI is not handled here.
    virtual P<INetNameResolution> startResolution(const P<IURI>& uri) = 0;
};

} // namespace tovu::net
