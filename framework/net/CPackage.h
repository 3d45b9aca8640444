// The network package "tovu::net": the connection, dock and name-resolver managers.
#pragma once

#include "framework/core/CPackageBase.h"
#include "framework/core/P.h"

namespace tovu::net {

/// Loading fills IConnectionManager::global, IConnectionDockManager::global and
/// INetNameResolverManager::global with new managers (replacing earlier ones) and registers
/// the "tcp"/"udp" resolver; unloading clears the three variables. The host's network
/// package adds the real factories and the DNS resolver.
class CPackage : public CPackageBase
{
public:
    static P<CPackage> create();

protected:
    void onLoad() override;
    void onUnload() override;

private:
    CPackage();
};

} // namespace tovu::net
