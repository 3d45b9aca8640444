#include "FakeSystem.h"

#include "framework/core/CException.h"
#include "framework/core/CMersenneTwisterRandomNumberGenerator.h"
#include "framework/core/CObject.h"
#include "framework/core/CPackageBase.h"
#include "framework/core/IMutex.h"
#include "framework/core/IPackage.h"
#include "framework/core/IPackageListener.h"
#include "framework/core/IPackageManager.h"
#include "framework/core/IStringLocalizer.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/core/posix/CMutexFactory.h"
#include "framework/platform/IFileSystemManager.h"
#include "framework/platform/ILogManager.h"
#include "framework/platform/IProcessManager.h"
#include "framework/platform/IStreamManager.h"
#include "framework/platform/ISystem.h"
#include "framework/platform/ITimerManager.h"
#include "framework/platform/IValueStoreManager.h"
#include "framework/platform/PackageStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace tovu {
namespace {

using Journal = std::vector<std::string>;

constexpr int64_t kTicks = INT64_C(0x123456789);

class FakeTimerManager : public CObject, public ITimerManager
{
public:
    P<ITimer> createTimer() override { throw CMethodNotImplementedError(); }
};

/// Stands in for the platform package: provides the three named globals of the framework.
class FakePlatformPackage : public CPackageBase
{
public:
    explicit FakePlatformPackage(Journal& journal)
        : CPackageBase(latin1Literal("tovu::posix")), m_journal(journal)
    {}

protected:
    void onLoad() override { m_journal.push_back("load platform"); }
    void onUnload() override { m_journal.push_back("unload platform"); }
    bool createGlobal(const String& name) override
    {
        if (name == "tovu::IMutexFactory::global") {
            IMutexFactory::global = posix::CMutexFactory::create();
        } else if (name == "tovu::ISystem::global") {
            P<test::FakeSystem> system = test::FakeSystem::create();
            system->ticks = kTicks;
            ISystem::global = system;
        } else if (name == "tovu::ITimerManager::global") {
            ITimerManager::global = adopt(new FakeTimerManager());
        } else {
            return false;
        }
        m_journal.push_back("create " + toUTF8Bytes(name));
        return true;
    }
    bool destroyGlobal(const String& name) override
    {
        if (name == "tovu::IMutexFactory::global")
            IMutexFactory::global = nullptr;
        else if (name == "tovu::ISystem::global")
            ISystem::global = nullptr;
        else if (name == "tovu::ITimerManager::global")
            ITimerManager::global = nullptr;
        else
            return false;
        m_journal.push_back("destroy " + toUTF8Bytes(name));
        return true;
    }

private:
    Journal& m_journal;
};

/// Every process-wide variable the start-up fills.
auto slots()
{
    return std::tie(IStringLocalizer::global, ILogManager::global, IStreamManager::global,
                    IFileSystemManager::global, IProcessManager::global, IValueStoreManager::global,
                    IMutexFactory::global, ISystem::global, ITimerManager::global);
}

/// Which of the variables are filled, in the order of `slots`.
std::vector<bool> filledSlots()
{
    std::vector<bool> filled;
    std::apply([&](auto&... slot) { (filled.push_back(bool(slot)), ...); }, slots());
    return filled;
}

class CorePackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = slots();
        m_savedManager = IPackageManager::global;
        std::apply([](auto&... slot) { ((slot = nullptr), ...); }, slots());
    }

    void TearDown() override
    {
        slots() = m_saved;
        IPackageManager::global = m_savedManager;
    }

    Journal journal;

private:
    decltype(std::make_tuple(IStringLocalizer::global, ILogManager::global, IStreamManager::global,
                             IFileSystemManager::global, IProcessManager::global,
                             IValueStoreManager::global, IMutexFactory::global, ISystem::global,
                             ITimerManager::global)) m_saved;
    P<IPackageManager> m_savedManager;
};

TEST_F(CorePackageTest, StartUpLoadsTheCorePackageFirstAndShutDownLeavesEverySlotEmpty)
{
    initPackageManager();
    const P<IPackageManager> manager = IPackageManager::global;
    ASSERT_TRUE(manager);
    const P<IPackage> core = manager->getPackage(latin1Literal("tovu"));
    ASSERT_TRUE(core);
    P<FakePlatformPackage> platform = adopt(new FakePlatformPackage(journal));
    manager->addPackage(platform.get());

    manager->loadAll();
    EXPECT_TRUE(core->isLoaded());
    EXPECT_TRUE(platform->isLoaded());
    // The core package takes the globals while it loads, before the platform package loads.
    EXPECT_EQ(journal,
              (Journal{"create tovu::IMutexFactory::global", "create tovu::ISystem::global",
                       "create tovu::ITimerManager::global", "load platform"}));
    EXPECT_EQ(filledSlots(), std::vector<bool>(9, true));

    CMersenneTwisterRandomNumberGenerator expected;
    expected.seed(0x23456789);
    EXPECT_EQ(CMersenneTwisterRandomNumberGenerator::getInstance()->nextUInt32(),
              expected.nextUInt32())
        << "seeded with the low 32 bits of the tick count";

    journal.clear();
    manager->unloadAll();
    EXPECT_FALSE(core->isLoaded());
    EXPECT_EQ(journal,
              (Journal{"unload platform", "destroy tovu::ITimerManager::global",
                       "destroy tovu::ISystem::global", "destroy tovu::IMutexFactory::global"}));
    EXPECT_EQ(filledSlots(), std::vector<bool>(9, false));
}

TEST_F(CorePackageTest, WithoutAPlatformPackageTheCorePackageStillLoads)
{
    initPackageManager();
    const P<IPackageManager> first = IPackageManager::global;
    initPackageManager();
    const P<IPackageManager> manager = IPackageManager::global;
    EXPECT_NE(manager, first) << "each start-up makes a new manager";

    manager->loadAll();
    EXPECT_TRUE(manager->getPackage(latin1Literal("tovu"))->isLoaded());
    EXPECT_EQ(filledSlots(),
              (std::vector<bool>{true, true, true, true, true, true, false, false, false}));
    manager->unloadAll();
    EXPECT_EQ(filledSlots(), std::vector<bool>(9, false));
}

} // namespace
} // namespace tovu
