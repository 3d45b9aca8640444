/*
 * Splits a "tcp" or "udp" URI into a host lookup and a port that is put back afterwards. The host
 * goes to the global manager as a "dns" URI, and endPoint joins the answer with the port of the
 * original URI. The blocking forms do this in one call, while the asynchronous forms wrap the
 * manager's resolution in a CResolution that does the joining when its address is read.
 */
#include "framework/net/CTCPUDPNameResolver.h"

#include "framework/net/CTCPAddress.h"
#include "framework/net/IIPAddress.h"
#include "framework/net/INetNameResolverManager.h"

#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"

#include "framework/core/Cast.h"

namespace tovu::net {

namespace {

bool handles(const IURI& uri)
{
    // "dns" must stay out of this test: the manager may ask this resolver about the URI from
    // nameURI, and refusing it keeps the lookup from calling itself without end.
    return uri.isScheme(latin1Literal("tcp")) || uri.isScheme(latin1Literal("udp"));
}

/// "dns:" and the host.
P<IURI> nameURI(const IURI& uri)
{
    return adopt(new CURI(latin1Literal("dns"), uri.getHost(), nullString(), nullString(),
                          nullString(), nullString(), nullString()));
}

/// The TCP address for a "tcp" URI; null for "udp".
P<INetAddress> endPoint(const IURI& uri, const INetAddress& found)
{
    if (!uri.isScheme(latin1Literal("tcp")))
        return nullptr;
    // The port comes from the URI, as the "dns" answer is used for its IPv4 value alone.
    return CTCPAddress::create(*castOrThrow<IIPAddress>(&found), uri.getPort());
}

} // namespace

P<CTCPUDPNameResolver> CTCPUDPNameResolver::create()
{
    return adopt(new CTCPUDPNameResolver());
}

P<INetAddress> CTCPUDPNameResolver::tryResolve(const P<IURI>& uri)
{
    if (!uri || !handles(*uri))
        return nullptr;
    P<INetAddress> found = tryResolveAddress(nameURI(*uri));
    return found ? endPoint(*uri, *found) : nullptr;
}

P<INetAddress> CTCPUDPNameResolver::resolve(const P<IURI>& uri)
{
    if (!uri || !handles(*uri))
        throw CURITypeNotSupportedError(uri.get());
    return endPoint(*uri, *resolveAddress(nameURI(*uri)));
}

P<INetNameResolution> CTCPUDPNameResolver::tryStartResolution(const P<IURI>& uri)
{
    if (!uri || !handles(*uri))
        return nullptr;
    P<INetNameResolution> inner = tryResolveName(nameURI(*uri));
    return inner ? CResolution::create(uri, inner) : nullptr;
}

P<INetNameResolution> CTCPUDPNameResolver::startResolution(const P<IURI>& uri)
{
    if (!uri || !handles(*uri))
        throw CURITypeNotSupportedError(uri.get());
    return CResolution::create(uri, resolveName(nameURI(*uri)));
}

// CResolution

P<CTCPUDPNameResolver::CResolution> CTCPUDPNameResolver::CResolution::create(
    const P<IURI>& uri, const P<INetNameResolution>& inner)
{
    return adopt(new CResolution(uri, inner));
}

// The clone keeps later changes to the caller's URI from altering the scheme and port that
// getAddress reads.
CTCPUDPNameResolver::CResolution::CResolution(const P<IURI>& uri,
                                              const P<INetNameResolution>& inner)
    : m_uri(uri->clone()), m_inner(inner)
{}

P<IURI> CTCPUDPNameResolver::CResolution::getURI()
{
    return m_uri;
}

bool CTCPUDPNameResolver::CResolution::isDone()
{
    return m_inner->isDone();
}

P<INetAddress> CTCPUDPNameResolver::CResolution::getAddress()
{
    // The built address is kept, so later calls return the same object. While the result is null,
    // as for "udp", each call asks the inner resolution again.
    if (!m_address) {
        P<INetAddress> found = m_inner->getAddress();
        if (found)
            m_address = endPoint(*m_uri, *found);
    }
    return m_address;
}

void CTCPUDPNameResolver::CResolution::cancel()
{
    m_inner->cancel();
}

} // namespace tovu::net
