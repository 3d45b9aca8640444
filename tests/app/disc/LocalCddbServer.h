// The framework's packages and the local CDDB server of the lookup tests and benchmarks.
#pragma once

#include "tests/framework/net/PeerProcess.h"
#include "tests/support/ScratchFolder.h"

#include "framework/net/CPackage.h"
#include "framework/net/posix/CPackage.h"
#include "framework/platform/PackageStartup.h"
#include "framework/platform/posix/CPackage.h"

#include "framework/core/IPackageManager.h"

#include <cstdlib>

namespace freedb::test {

/// Starts the packages with the user's configuration in a fresh folder, then the server
/// (data/cddb_server.py), whose behaviour the client name of a request picks.
class LocalCddbServer
{
public:
    LocalCddbServer()
    {
        unsetenv("http_proxy");
        unsetenv("HTTP_PROXY");
        setenv("XDG_CONFIG_HOME", m_folder.path().c_str(), 1);
        tovu::initPackageManager();
        const tovu::P<tovu::IPackageManager> manager = tovu::IPackageManager::global;
        manager->addPackage(tovu::posix::CPackage::create().get());
        manager->addPackage(tovu::net::CPackage::create().get());
        manager->addPackage(tovu::net::posix::CPackage::create().get());
        manager->loadAll();
        m_started = m_server.start("cddb_server.py");
    }
    ~LocalCddbServer()
    {
        m_server.stop();
        tovu::IPackageManager::global->unloadAll();
        tovu::IPackageManager::global = nullptr;
    }
    LocalCddbServer(const LocalCddbServer&) = delete;
    LocalCddbServer& operator=(const LocalCddbServer&) = delete;

    /// False when the server did not start.
    bool isRunning() const { return m_started; }
    int port() const { return m_server.port(); }

private:
    ScratchFolder m_folder;
    tovu::net::test::PeerProcess m_server;
    bool m_started = false;
};

} // namespace freedb::test
