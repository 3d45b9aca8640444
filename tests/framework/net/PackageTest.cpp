#include "NetTestSupport.h"

#include "framework/net/CPackage.h"
#include "framework/net/CTCPAddress.h"
#include "framework/net/IConnectionDockManager.h"
#include "framework/net/IConnectionManager.h"
#include "framework/net/INetNameResolverManager.h"
#include "framework/net/ITCPAddress.h"
#include "framework/net/posix/CPackage.h"

#include "framework/platform/CURI.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/CPackageManager.h"
#include "framework/core/Cast.h"
#include "framework/core/IPackageManager.h"

#include <gtest/gtest.h>

namespace tovu::net {
namespace {

using test::pollUntil;

/// A package manager of its own with the two network packages; every global is restored.
class NetPackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedPackages = IPackageManager::global;
        m_savedConnections = IConnectionManager::global;
        m_savedDocks = IConnectionDockManager::global;
        m_savedResolvers = INetNameResolverManager::global;
        m_packages = CPackageManager::create();
        IPackageManager::global = m_packages;
    }

    void TearDown() override
    {
        m_packages->unloadAll();
        IPackageManager::global = m_savedPackages;
        IConnectionManager::global = m_savedConnections;
        IConnectionDockManager::global = m_savedDocks;
        INetNameResolverManager::global = m_savedResolvers;
    }

    test::PrivateLoop m_loop;
    P<CPackageManager> m_packages;

private:
    P<IPackageManager> m_savedPackages;
    P<IConnectionManager> m_savedConnections;
    P<IConnectionDockManager> m_savedDocks;
    P<INetNameResolverManager> m_savedResolvers;
};

TEST_F(NetPackageTest, HostPackageLoadsTheNetworkPackageAndServes)
{
    m_packages->addPackage(CPackage::create().get());
    m_packages->addPackage(posix::CPackage::create().get());
    ASSERT_TRUE(m_packages->loadPackage(latin1String("tovu::net::posix")));
    EXPECT_TRUE(m_packages->getPackage(latin1String("tovu::net"))->isLoaded());

    // The DNS resolver answers the "tcp" resolver's host lookup.
    EXPECT_EQ(
        toUTF8Bytes(resolveAddress(CURI::create(latin1String("tcp://localhost:80")))->toString()),
        "127.0.0.1:80");
    P<IConnectionDock> dock =
        IConnectionDockManager::global->createDock(CTCPAddress::create(0x7F000001u, 0), {});
    P<INetAddress> dockAddress = dock->getLocalAddress();
    P<IConnection> client = createConnection(dockAddress, 0, true);
    P<IConnection> server;
    EXPECT_TRUE(pollUntil([&] { return (server = dock->accept()) != nullptr; }));

    ASSERT_TRUE(m_packages->unloadPackage(latin1String("tovu::net::posix")));
    try {
        createConnection(dockAddress, 0, true);
        ADD_FAILURE() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(toUTF8Bytes(error.getDescription()),
                  "Cannot create network connection. The address type is not supported.");
    }
    EXPECT_EQ(tryResolveAddress(CURI::create(latin1String("tcp://localhost:80"))), nullptr);
    EXPECT_EQ(IConnectionDockManager::global->tryCreateDock(dockAddress, {}), nullptr);

    ASSERT_TRUE(m_packages->unloadPackage(latin1String("tovu::net")));
    EXPECT_EQ(IConnectionManager::global, nullptr);
    EXPECT_EQ(IConnectionDockManager::global, nullptr);
    EXPECT_EQ(INetNameResolverManager::global, nullptr);
}

TEST_F(NetPackageTest, HostPackageAloneRefusesToLoad)
{
    IConnectionManager::global = nullptr;
    IConnectionDockManager::global = nullptr;
    INetNameResolverManager::global = nullptr;
    m_packages->addPackage(posix::CPackage::create().get());
    EXPECT_THROW(m_packages->loadPackage(latin1String("tovu::net::posix")),
                 CInvalidObjectStateError);
    EXPECT_FALSE(m_packages->getPackage(latin1String("tovu::net::posix"))->isLoaded());
}

} // namespace
} // namespace tovu::net
