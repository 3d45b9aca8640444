/*
 * Exercises the package manager and the package base class with packages that only record what is
 * asked of them. Each test drives the manager or a package and then compares the journal with the
 * exact sequence expected, so order and repetition matter as much as presence. Packages and
 * listeners in a test share one journal, which is cleared between phases so that each phase is
 * judged alone. The tests cover load order, listeners, failing hooks, globals counted by acquire
 * and release, lookup by name, and packages that leave or outlive their manager.
 */
#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/CPackageBase.h"
#include "framework/core/CPackageManager.h"
#include "framework/core/IPackage.h"
#include "framework/core/IPackageListener.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tovu {
namespace {

using Journal = std::vector<std::string>;

/// Writes its hooks to a journal; provides the globals named in `provides` and counts the
/// live ones.
class FakePackage : public CPackageBase
{
public:
    // The constructor is private, so a package starts life under a counted reference. It keeps a
    // reference to the journal, which must therefore outlive it.
    static P<FakePackage> create(const std::string& name, Journal& journal)
    {
        return adopt(new FakePackage(name, journal));
    }

    // Runs after the hook's journal entry is written, so a hook that throws still leaves its
    // trace. An empty function is skipped; assigning nullptr is how a test stops a hook from
    // failing.
    std::function<void()> loadAction;
    std::function<void()> unloadAction;
    std::set<std::string> provides;
    // Creations minus destructions for each name: 1 while the global exists, 0 once it is gone. A
    // 2 would reveal a second creation without a release between.
    std::map<std::string, int> live;

protected:
    void onLoad() override
    {
        m_journal.push_back("load " + m_name);
        if (loadAction)
            loadAction();
    }
    void onUnload() override
    {
        m_journal.push_back("unload " + m_name);
        if (unloadAction)
            unloadAction();
    }
    // Refuses a name outside `provides` without a journal entry, so the journal names only the
    // package that took the request.
    bool createGlobal(const String& name) override
    {
        if (!provides.count(toUTF8Bytes(name)))
            return false;
        m_journal.push_back("create " + toUTF8Bytes(name) + " by " + m_name);
        ++live[toUTF8Bytes(name)];
        return true;
    }
    // Consults `provides` again, so a name must stay in the set until its global has been
    // destroyed.
    bool destroyGlobal(const String& name) override
    {
        if (!provides.count(toUTF8Bytes(name)))
            return false;
        m_journal.push_back("destroy " + toUTF8Bytes(name) + " by " + m_name);
        --live[toUTF8Bytes(name)];
        return true;
    }

private:
    FakePackage(const std::string& name, Journal& journal)
        : CPackageBase(latin1String(name.c_str())), m_name(name), m_journal(journal)
    {}

    std::string m_name;
    Journal& m_journal;
};

// Writes each notification under its own tag, which makes the order among several listeners
// visible. If given a flag, it sets it on destruction, so a test can see when the last reference
// goes.
class RecordingListener : public CObject, public IPackageListener
{
public:
    static P<RecordingListener> create(const std::string& tag, Journal& journal,
                                       bool* destroyed = nullptr)
    {
        return adopt(new RecordingListener(tag, journal, destroyed));
    }

    void packageLoaded(IPackage* package) override
    {
        m_journal.push_back(m_tag + " loaded " + toUTF8Bytes(package->getName()));
    }
    void packageUnloaded(IPackage* package) override
    {
        m_journal.push_back(m_tag + " unloaded " + toUTF8Bytes(package->getName()));
    }

private:
    RecordingListener(const std::string& tag, Journal& journal, bool* destroyed)
        : m_tag(tag), m_journal(journal), m_destroyed(destroyed)
    {}
    ~RecordingListener() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }

    std::string m_tag;
    Journal& m_journal;
    // May be null. Otherwise the flag must outlive the listener, because the destructor writes
    // through it.
    bool* m_destroyed;
};

class PackageManagerTest : public ::testing::Test
{
protected:
    // Registers a package that shares the fixture's journal. The order of these calls matters:
    // load order and the choice among providers of one global depend on it.
    P<FakePackage> add(const std::string& name)
    {
        P<FakePackage> package = FakePackage::create(name, journal);
        manager->addPackage(package.get());
        return package;
    }

    // Declared before the manager and so destroyed after it; objects released together with the
    // manager may still refer to the journal.
    Journal journal;
    P<CPackageManager> manager = CPackageManager::create();
};

// The package named "tovu" is registered second but must load first; the others follow in the
// order they were added. Unloading reverses that sequence, so "tovu" stays loaded until the end.
TEST_F(PackageManagerTest, LoadAllStartsWithTheCorePackageAndUnloadAllReversesTheOrder)
{
    P<FakePackage> a = add("A");
    P<FakePackage> core = add("tovu");
    P<FakePackage> b = add("B");

    manager->loadAll();
    EXPECT_EQ(journal, (Journal{"load tovu", "load A", "load B"}));
    EXPECT_TRUE(a->isLoaded() && core->isLoaded() && b->isLoaded());

    journal.clear();
    manager->unloadAll();
    EXPECT_EQ(journal, (Journal{"unload B", "unload A", "unload tovu"}));
    EXPECT_FALSE(a->isLoaded() || core->isLoaded() || b->isLoaded());
}

// A's hook loads B before A has finished, and B's hook asks for A in return. Neither request for
// the unfinished A runs its hook again. B finishes before A, so the reverse of the finishing order
// is A, B; reversing the starting order would give B, A instead.
TEST_F(PackageManagerTest, PackagesThatLoadEachOtherLoadOnceAndUnloadInTheOrderTheyFinished)
{
    P<FakePackage> a = add("A");
    P<FakePackage> b = add("B");
    // Starts as false, so the true checked below can only come from the nested call: a cycle is
    // answered as success.
    bool cycleAnswer = false;
    a->loadAction = [&] {
        manager->loadPackage(latin1Literal("B"));
        // A is still loading: asking for it again is a cycle and is skipped.
        cycleAnswer = manager->loadPackage(latin1Literal("A"));
    };
    b->loadAction = [&] { manager->loadPackage(latin1Literal("A")); };

    manager->loadAll();
    EXPECT_TRUE(cycleAnswer);
    EXPECT_EQ(journal, (Journal{"load A", "load B"}));

    journal.clear();
    manager->unloadAll();
    // B finished loading first, inside A's load.
    EXPECT_EQ(journal, (Journal{"unload A", "unload B"}));
}

TEST_F(PackageManagerTest, ListenersAreToldNewestFirstAndOnlyWhenTheStateChanges)
{
    // Not added to a manager, so the three listeners below are the ones under test.
    P<FakePackage> package = FakePackage::create("A", journal);
    P<RecordingListener> first = RecordingListener::create("first", journal);
    P<RecordingListener> last = RecordingListener::create("last", journal);
    bool ownedDestroyed = false;
    P<RecordingListener> ownedHolder = RecordingListener::create("owned", journal, &ownedDestroyed);
    // A plain pointer for use after the holder is dropped. It stays valid only while the package
    // keeps its own reference.
    IPackageListener* owned = ownedHolder.get();
    package->addListener(first.get());
    package->addOwnedListener(owned);
    package->addListener(last.get());
    // Gives up the test's reference; from here the flag shows whether the package holds one.
    ownedHolder = nullptr;
    EXPECT_FALSE(ownedDestroyed) << "the package keeps an owned listener alive";

    package->load();
    package->load();
    // The second load adds neither a hook entry nor a notification. Listeners hear in the reverse
    // of the order in which they were added.
    EXPECT_EQ(journal, (Journal{"load A", "last loaded A", "owned loaded A", "first loaded A"}));

    journal.clear();
    // The repeated removal answers false, and "first" is absent from the notifications that
    // follow.
    EXPECT_TRUE(package->removeListener(first.get()));
    EXPECT_FALSE(package->removeListener(first.get()));
    package->unload();
    // Unloading does not look at the loaded state: it runs and tells again.
    package->unload();
    EXPECT_EQ(journal,
              (Journal{"unload A", "last unloaded A", "owned unloaded A", "unload A",
                       "last unloaded A", "owned unloaded A"}));

    // The package's reference is the last one, so the listener is destroyed during this call and
    // `owned` must not be used afterwards.
    EXPECT_TRUE(package->removeListener(owned));
    EXPECT_TRUE(ownedDestroyed);
}

// The self-removing listener is added last and so is told first, dropping out while two older
// listeners are still waiting. Both "other" and the manager must hear of the load all the same.
TEST_F(PackageManagerTest, AListenerMayRemoveItselfWhileBeingTold)
{
    P<FakePackage> package = add("A");
    P<RecordingListener> other = RecordingListener::create("other", journal);
    package->addListener(other.get());
    // The manager is the oldest listener, so it hears last.
    class SelfRemover : public CObject, public IPackageListener
    {
    public:
        // Changes the package's listener list in the middle of the notification that walks it.
        void packageLoaded(IPackage* p) override { p->removeListener(this); }
        void packageUnloaded(IPackage*) override {}
    };
    package->addOwnedListener(adopt(new SelfRemover()).get());

    manager->loadAll();
    EXPECT_EQ(journal, (Journal{"load A", "other loaded A"}));
    // The manager heard the load too: unloadAll reaches the package.
    journal.clear();
    manager->unloadAll();
    EXPECT_EQ(journal, (Journal{"unload A", "other unloaded A"}));
}

// One row of the failure table: which hook throws, whether it throws a CError or a
// std::runtime_error, and what a later call does.
struct HookFailure
{
    const char* name;
    bool inLoad;
    bool frameworkException;
    /// Whether a later call runs the hook again.
    bool retryRuns;
};

// Right after the failure both kinds of exception look alike: the loaded state is unchanged and no
// listener has been told. They differ on the next call. After a CError the hook runs again and the
// change completes; after a std::runtime_error the call does nothing and the state stays as it
// was.
TEST_F(PackageManagerTest, AFailingHookLeavesThePackageAsItWasOnlyForFrameworkExceptions)
{
    const HookFailure cases[] = {
        {"CException in load", true, true, true},
        {"other exception in load", true, false, false},
        {"CException in unload", false, true, true},
        {"other exception in unload", false, false, false},
    };
    for (const HookFailure& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        // Each row needs its own manager and package, because a row that ends without a retry
        // leaves its package stuck in the old state.
        P<CPackageManager> local = CPackageManager::create();
        P<FakePackage> package = FakePackage::create("A", journal);
        local->addPackage(package.get());
        P<RecordingListener> listener = RecordingListener::create("listener", journal);
        package->addListener(listener.get());
        // Unload rows start from a loaded package, so that a failed unload shows as isLoaded()
        // staying true.
        if (!c.inLoad)
            local->loadPackage(latin1Literal("A"));
        journal.clear();

        std::function<void()> fail = [&] {
            if (c.frameworkException)
                throw CError(latin1Literal("hook failed"));
            throw std::runtime_error("hook failed");
        };
        (c.inLoad ? package->loadAction : package->unloadAction) = fail;
        auto run = [&] {
            if (c.inLoad)
                local->loadPackage(latin1Literal("A"));
            else
                local->unloadPackage(latin1Literal("A"));
        };
        // EXPECT_THROW needs its exception type at compile time, hence one branch for each type.
        if (c.frameworkException)
            EXPECT_THROW(run(), CError);
        else
            EXPECT_THROW(run(), std::runtime_error);
        // The state from before the call: false in the load rows, true in the unload rows.
        EXPECT_EQ(package->isLoaded(), !c.inLoad);
        const std::string hook = c.inLoad ? "load A" : "unload A";
        EXPECT_EQ(journal, Journal{hook}) << "no listener is told of a failed change";

        (c.inLoad ? package->loadAction : package->unloadAction) = nullptr;
        journal.clear();
        // The failing action is gone, so the hook succeeds if it is entered at all.
        run();
        if (c.retryRuns) {
            EXPECT_EQ(
                journal,
                (Journal{hook,
                         "listener " + std::string(c.inLoad ? "loaded" : "unloaded") + " A"}));
            EXPECT_EQ(package->isLoaded(), c.inLoad);
        } else {
            // An entered hook would have left an entry, so an empty journal proves that it was not
            // called again.
            EXPECT_TRUE(journal.empty());
            EXPECT_EQ(package->isLoaded(), !c.inLoad);
        }
    }
}

// The requests take the count through 1, 2, 1, 0 and back to 1. The package is asked to create
// only on the steps from 0 to 1 and to destroy only on the step from 1 to 0, which gives the three
// journal entries.
TEST_F(PackageManagerTest, ANamedGlobalLivesFromTheFirstAcquireToTheLastRelease)
{
    P<FakePackage> provider = add("platform");
    provider->provides = {"G"};
    const String g = latin1Literal("G");

    EXPECT_TRUE(manager->acquireGlobal(g));
    EXPECT_TRUE(manager->acquireGlobal(g));
    EXPECT_TRUE(manager->releaseGlobal(g));
    EXPECT_EQ(provider->live["G"], 1);
    EXPECT_TRUE(manager->releaseGlobal(g));
    EXPECT_EQ(provider->live["G"], 0);
    EXPECT_TRUE(manager->acquireGlobal(g));
    EXPECT_EQ(provider->live["G"], 1);
    EXPECT_EQ(journal,
              (Journal{"create G by platform", "destroy G by platform", "create G by platform"}));
    // Packages provide globals whether or not they are loaded.
    EXPECT_FALSE(provider->isLoaded());
}

// A refused acquire must not be counted. If it were, the acquire made after a provider arrives
// would find a count above zero and skip the creation, and `live` would stay at 0.
TEST_F(PackageManagerTest, AGlobalThatNobodyProvidesLeavesNoCount)
{
    const String g = latin1Literal("G");
    EXPECT_FALSE(manager->acquireGlobal(g));
    EXPECT_FALSE(manager->releaseGlobal(g));

    P<FakePackage> provider = add("late");
    provider->provides = {"G"};
    EXPECT_TRUE(manager->acquireGlobal(g));
    EXPECT_EQ(provider->live["G"], 1);
    EXPECT_TRUE(manager->releaseGlobal(g));
    EXPECT_EQ(provider->live["G"], 0);
}

TEST_F(PackageManagerTest, TheNewestProviderServesAndOnlyItReleases)
{
    P<FakePackage> older = add("older");
    P<FakePackage> newer = add("newer");
    // The sets are read when a global is requested, so filling them after registration is early
    // enough.
    older->provides = newer->provides = {"G"};
    const String g = latin1Literal("G");

    EXPECT_TRUE(manager->acquireGlobal(g));
    // Asked directly, past the manager. `older` lists G too, so it must refuse before reaching its
    // destroyGlobal(), which would add a second destroy entry.
    EXPECT_FALSE(older->releaseGlobal(g)) << "a package releases only what it provided";
    EXPECT_FALSE(newer->releaseGlobal(latin1Literal("g"))) << "names match with their case";
    EXPECT_TRUE(manager->releaseGlobal(g));
    EXPECT_EQ(journal, (Journal{"create G by newer", "destroy G by newer"}));
}

// G is requested once by the core package's load hook and once more below; the unload hook returns
// only one of the two. H is requested twice and never returned. unloadAll() has to drop whatever
// counts remain for both to end at 0.
TEST_F(PackageManagerTest, UnloadAllLeavesNoGlobalProvided)
{
    P<FakePackage> core = add("tovu");
    P<FakePackage> platform = add("platform");
    platform->provides = {"G", "H"};
    core->loadAction = [&] { manager->acquireGlobal(latin1Literal("G")); };
    core->unloadAction = [&] { manager->releaseGlobal(latin1Literal("G")); };

    manager->loadAll();
    // Requests the application never gives back.
    manager->acquireGlobal(latin1Literal("G"));
    manager->acquireGlobal(latin1Literal("H"));
    manager->acquireGlobal(latin1Literal("H"));
    manager->unloadAll();
    EXPECT_EQ(platform->live["G"], 0);
    EXPECT_EQ(platform->live["H"], 0);

    // Nothing is counted any more: the next request provides anew.
    journal.clear();
    // A count left from the two earlier requests for H would let this one succeed without a create
    // entry.
    EXPECT_TRUE(manager->acquireGlobal(latin1Literal("H")));
    EXPECT_EQ(journal, Journal{"create H by platform"});
}

TEST_F(PackageManagerTest, PackagesAreFoundByTheirExactName)
{
    P<FakePackage> core = add("tovu");
    EXPECT_EQ(manager->getPackage(latin1Literal("tovu")).get(), static_cast<IPackage*>(core.get()));
    EXPECT_EQ(manager->getPackage(latin1Literal("Tovu")), nullptr);
    // An unknown name is answered with false, whereas a null package is refused with an exception.
    EXPECT_FALSE(manager->loadPackage(latin1Literal("TOVU")));
    EXPECT_FALSE(manager->unloadPackage(latin1Literal("other")));
    EXPECT_TRUE(journal.empty());
    EXPECT_THROW(manager->addPackage(nullptr), CInvalidArgError);
}

TEST_F(PackageManagerTest, RemovedPackagesAreNoLongerFollowed)
{
    P<FakePackage> stranger = FakePackage::create("stranger", journal);
    EXPECT_FALSE(manager->removePackage(stranger.get()));

    P<FakePackage> a = add("A");
    EXPECT_TRUE(manager->removePackage(a.get()));
    EXPECT_FALSE(manager->removePackage(a.get()));
    // Loaded directly after its removal. A manager still listening would learn of it, and
    // unloadAll() would then unload the package.
    a->load();
    journal.clear();
    manager->unloadAll();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(a->isLoaded());
}

// One package is loaded before it is added, the other is loaded directly after it was added. The
// manager must pick up the first on registration and the second through its notification, and
// unload both in reverse.
TEST_F(PackageManagerTest, PackagesLoadedOutsideTheManagerAreUnloadedByIt)
{
    P<FakePackage> early = FakePackage::create("early", journal);
    early->load();
    manager->addPackage(early.get());
    P<FakePackage> direct = add("direct");
    direct->load();

    journal.clear();
    manager->loadAll();
    EXPECT_TRUE(journal.empty()) << "loaded packages are not loaded again";
    manager->unloadAll();
    EXPECT_EQ(journal, (Journal{"unload direct", "unload early"}));
}

TEST_F(PackageManagerTest, APackageOutlivingItsManagerForgetsIt)
{
    P<FakePackage> package = add("A");
    // Drops the test's only reference to the manager while the package lives on.
    manager = nullptr;
    // Would reach the destroyed manager if it were still a listener.
    package->load();
    EXPECT_EQ(journal, Journal{"load A"});
}

} // namespace
} // namespace tovu
