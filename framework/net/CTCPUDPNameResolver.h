// Resolves "tcp" and "udp" URIs by resolving their host as a "dns" name through the manager.
#pragma once

#include "framework/net/INetNameResolution.h"
#include "framework/net/INetNameResolver.h"

#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

namespace tovu::net {

/// "tcp://host:port" gives a TCP address with the port (-1 without one); a "udp" URI runs
/// the lookup but yields no address. Other schemes are refused (CURITypeNotSupportedError
/// from the throwing forms). A host that resolves to no IPv4 address raises CCastError.
class CTCPUDPNameResolver : public CObject, public INetNameResolver
{
public:
    class CResolution;

    static P<CTCPUDPNameResolver> create();

    P<INetAddress> tryResolve(const P<IURI>& uri) override;
    /// Raises the manager's CannotResolveName error when the host does not resolve.
    P<INetAddress> resolve(const P<IURI>& uri) override;
    P<INetNameResolution> tryStartResolution(const P<IURI>& uri) override;
    P<INetNameResolution> startResolution(const P<IURI>& uri) override;

private:
    CTCPUDPNameResolver() = default;
};

/// Follows the resolution of the host's "dns" URI; builds the TCP address once it is known.
class CTCPUDPNameResolver::CResolution : public CObject, public INetNameResolution
{
public:
    /// `uri` is copied.
    static P<CResolution> create(const P<IURI>& uri, const P<INetNameResolution>& inner);

    P<IURI> getURI() override;
    bool isDone() override;
    P<INetAddress> getAddress() override;
    void cancel() override;

private:
    CResolution(const P<IURI>& uri, const P<INetNameResolution>& inner);

    P<IURI> m_uri;
    P<INetNameResolution> m_inner;
    P<INetAddress> m_address;
};

} // namespace tovu::net
