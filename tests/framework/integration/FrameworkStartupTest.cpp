/*
 * Runs the framework through one whole life: it creates the package manager, adds the platform and
 * network packages, loads them, uses their services and unloads them again. Files, posted actions,
 * a timer and a name lookup are tried through the global interfaces. The last three finish only
 * while the main loop turns, which runUntil does until a condition holds or time runs out. At the
 * end each global checked must be null again.
 */
#include "tests/framework/platform/FileSystemTestSupport.h"
#include "tests/framework/platform/MessageLoopFixture.h"
#include "tests/framework/platform/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

#include "framework/core/CObject.h"
#include "framework/core/IMutex.h"
#include "framework/core/IPackageManager.h"
#include "framework/core/IStringLocalizer.h"
#include "framework/core/P.h"
#include "framework/net/CPackage.h"
#include "framework/net/IConnectionDockManager.h"
#include "framework/net/IConnectionManager.h"
#include "framework/net/INetNameResolverManager.h"
#include "framework/net/posix/CPackage.h"
#include "framework/platform/IAction.h"
#include "framework/platform/IFileSystemManager.h"
#include "framework/platform/IInStream.h"
#include "framework/platform/IKeyboardManager.h"
#include "framework/platform/ILogManager.h"
#include "framework/platform/IOutStream.h"
#include "framework/platform/IProcessManager.h"
#include "framework/platform/IStreamManager.h"
#include "framework/platform/ISystem.h"
#include "framework/platform/ITimer.h"
#include "framework/platform/ITimerManager.h"
#include "framework/platform/IValueStoreManager.h"
#include "framework/platform/PackageStartup.h"
#include "framework/platform/posix/CPackage.h"
#include "framework/platform/posix/CSystem.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovu {
namespace {

using namespace tovu::test;

// Sets the caller's flag when run. It keeps a reference to the flag, so the flag must live until
// the action has run or been dropped.
class FlagAction : public CObject, public IAction
{
public:
    explicit FlagAction(bool& ran) : m_ran(ran) {}
    void run() override { m_ran = true; }

private:
    bool& m_ran;
};

// The first argument is the pointer registered together with this callback, here the address of a
// bool.
void onTimer(void* target, ITimer*)
{
    *static_cast<bool*>(target) = true;
}

class FrameworkStartupTest : public MessageLoopFixture
{
protected:
    /// Runs the loop (really waiting) until `done` or two seconds have passed.
    template <class Done>
    bool runUntil(Done done)
    {
        // The monotonic clock counts microseconds, so 2000000 is two seconds, and changes of the
        // system time do not affect it.
        const gint64 end = g_get_monotonic_time() + 2000000;
        while (!done()) {
            if (g_get_monotonic_time() >= end)
                return false;
            // FALSE makes the iteration return at once when nothing is ready. A blocking call
            // could wait past the deadline.
            g_main_context_iteration(m_context, FALSE);
            // A pause of one millisecond keeps the loop from using a full processor while it
            // waits.
            g_usleep(1000);
        }
        return true;
    }

    // Must stay before the two environment members: members are initialized in order of
    // declaration, and both read the folder's path.
    ScratchFolder scratch;
    ScopedEnvironment home{"HOME", scratch.path()};
    ScopedEnvironment config{"XDG_CONFIG_HOME", scratch / "config"};
};

TEST_F(FrameworkStartupTest, StartsRunsAndShutsDownLeavingNoGlobalBehind)
{
    initPackageManager();
    // A reference of its own, so the manager can still be used independently of the global, which
    // is cleared further down.
    const P<IPackageManager> packages = IPackageManager::global;
    ASSERT_NE(packages, nullptr);
    packages->addPackage(posix::CPackage::create().get());
    packages->addPackage(net::CPackage::create().get());
    packages->addPackage(net::posix::CPackage::create().get());
    packages->loadAll();

    // The cast gives null both when no system object is set and when it is of another class, so
    // this also checks which package supplied it. The assertions stop the test here because later
    // steps dereference these globals.
    ASSERT_NE(dynamic_cast<posix::CSystem*>(ISystem::global.get()), nullptr);
    ASSERT_NE(ITimerManager::global, nullptr);
    ASSERT_NE(IMutexFactory::global, nullptr);
    ASSERT_NE(IKeyboardManager::global, nullptr);
    ASSERT_NE(net::INetNameResolverManager::global, nullptr);

    // A file through the stream manager, and the same file through the file system.
    const P<IURI> file = uriOf(scratch / "hello.txt");
    {
        const P<IOutStream> out = openOutStream(file, 0);
        out->write("hello", 5);
        // Close before the file is opened for reading, so that the check does not depend on data
        // still held by the stream.
        out->close();
    }
    {
        const P<IInStream> in = openInStream(file, 0);
        char text[5] = {};
        in->readFully(text, 5);
        // The buffer has no terminating zero, so the length is given explicitly.
        EXPECT_EQ(std::string(text, 5), "hello");
        in->close();
    }
    EXPECT_EQ(IFileSystemManager::global->getFileObject(file)->getSize(), 5);
    EXPECT_EQ(textsOf(IFileSystemManager::global->getRoots()),
              std::vector<std::string>{"shellid:/"});

    // The system object's work cycle runs posted actions; a timer of the manager fires.
    bool actionRan = false;
    ISystem::global->postAction(P<IAction>(adopt(new FlagAction(actionRan))).get());
    // Posting only queues the action, and it runs once the loop is turned here.
    EXPECT_TRUE(runUntil([&] { return actionRan; }));
    {
        // Declared before the timer, so it is destroyed after the timer reference and the
        // callback's pointer stays valid within this block.
        bool fired = false;
        const P<ITimer> timer = ITimerManager::global->createTimer();
        timer->setInterval(20);
        timer->getCallbacks().add(&onTimer, &fired);
        timer->startOnce();
        EXPECT_TRUE(runUntil([&] { return fired; }));
    }

    // A name resolved by the network packages.
    {
        const P<net::INetNameResolution> resolution = net::resolveName(parseURI("dns:localhost"));
        // The lookup may finish later, so the address is read only after isDone reports true.
        EXPECT_TRUE(runUntil([&] { return resolution->isDone(); }));
        const P<net::INetAddress> address = resolution->getAddress();
        // A failed lookup shows up as "<null>" in the comparison instead of a null dereference.
        EXPECT_EQ(address ? toUTF8Bytes(address->toString()) : "<null>", "127.0.0.1");
    }

    // The blocks above have ended, so their references to streams, timer and resolution are gone
    // before the packages unload.
    packages->unloadAll();
    // The test clears this global itself, after unloading, and then checks those that the packages
    // had to clear.
    IPackageManager::global = nullptr;
    EXPECT_EQ(IStringLocalizer::global, nullptr);
    EXPECT_EQ(ILogManager::global, nullptr);
    EXPECT_EQ(IStreamManager::global, nullptr);
    EXPECT_EQ(IFileSystemManager::global, nullptr);
    EXPECT_EQ(IProcessManager::global, nullptr);
    EXPECT_EQ(IValueStoreManager::global, nullptr);
    EXPECT_EQ(IMutexFactory::global, nullptr);
    EXPECT_EQ(ISystem::global, nullptr);
    EXPECT_EQ(ITimerManager::global, nullptr);
    EXPECT_EQ(IKeyboardManager::global, nullptr);
    EXPECT_EQ(net::INetNameResolverManager::global, nullptr);
    EXPECT_EQ(net::IConnectionManager::global, nullptr);
    EXPECT_EQ(net::IConnectionDockManager::global, nullptr);
}

} // namespace
} // namespace tovu
