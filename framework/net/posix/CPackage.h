// The host's network package "tovu::net::posix": TCP factories and the DNS resolver.
#pragma once

#include "framework/net/posix/CDNSNameResolver.h"
#include "framework/net/posix/CTCPConnectionDockFactory.h"
#include "framework/net/posix/CTCPConnectionFactory.h"

#include "framework/core/CPackageBase.h"
#include "framework/core/P.h"

namespace tovu::net::posix {

/// Loading first asks the package manager to load "tovu::net" (which must be registered:
/// without its managers the load raises CInvalidObjectStateError and changes nothing), makes
/// sure SIGPIPE is ignored, and registers the TCP connection factory, the TCP dock factory
/// and a DNS resolver, whose lookups run on the main context that is the thread default
/// during the load. Unloading takes them out of the managers again; it must come before
/// "tovu::net" unloads (the package manager's unloadAll keeps that order).
class CPackage : public CPackageBase
{
public:
    static P<CPackage> create();

protected:
    void onLoad() override;
    void onUnload() override;

private:
    CPackage();

    P<CTCPConnectionFactory> m_connectionFactory;
    P<CTCPConnectionDockFactory> m_dockFactory;
    P<CDNSNameResolver> m_resolver;
};

} // namespace tovu::net::posix
