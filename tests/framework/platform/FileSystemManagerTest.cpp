/*
 * Tests the manager's routing between file systems, using fakes that put their own name into their
 * answers so a test can tell who replied. A request about one URI or volume id goes to the last
 * registered file system that claims it, while the list requests join the answers of all of them
 * in order of registration. Volume events take the opposite path: a fake reports to the manager,
 * which passes the event on to its own listeners with itself as the source. FakeListener writes
 * these events to a journal owned by the test, so the journal has to be declared before the
 * listeners that refer to it.
 */
#include "framework/core/CConstArray.h"
#include "tests/framework/platform/FileSystemTestSupport.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/core/TFrailArray.h"
#include "framework/platform/CFileSystemManager.h"
#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/IFileSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tovu {
namespace {

using test::parseURI;

/// Answers with objects named after itself.
class FakeVolume : public CObject, public IFileSystemVolume
{
public:
    explicit FakeVolume(std::string owner) : owner(std::move(owner)) {}
    String getID() override { return utf8String(owner.c_str()); }
    String getLabel() override { return String(); }
    P<IConstEnum> getMountPoints() override { return CConstArray::create()->getConstEnum(); }
    int64_t getFreeSpace() override { return 0; }
    String getDeviceLocation() override { return String(); }

    const std::string owner;
};

// Serves both as cursor and as file object, since getFileObject() of the fake file system returns
// one too. Its getName() carries the owner, but ownerOf() reads the field directly. It has no
// entries: next() is false from the start.
class FakeCursor : public CObject, public IFileObjectCursor
{
public:
    explicit FakeCursor(std::string owner) : owner(std::move(owner)) {}
    int getType() override { return kTypeFile; }
    bool isFile() override { return true; }
    bool isFolder() override { return false; }
    bool mayHaveChildren() override { return false; }
    bool isFileSystemAncestor() override { return false; }
    String getName() override { return utf8String(owner.c_str()); }
    int64_t getSize() override { return -1; }
    int64_t getLastAccessTime() override { return -1; }
    int64_t getLastWriteTime() override { return -1; }
    int64_t getCreationTime() override { return -1; }
    void setCreationTime(int64_t) override {}
    int getAttributes() override { return 0; }
    void setAttributes(int) override {}
    P<IURI> getURI() override { return nullptr; }
    P<IURI> getIconURI(bool) override { return nullptr; }
    bool next() override { return false; }
    P<IFileObjectCursor> openSubCursor() override { return nullptr; }

    const std::string owner;
};

/// Claims URIs of one scheme and volume ids with one prefix; lists its name as its one
/// volume id and root; keeps its volume listeners as a real file system does.
class FakeFileSystem : public CObject, public IFileSystem
{
public:
    FakeFileSystem(std::string name, const char* scheme, bool failsToGather = false)
        : name(std::move(name)),
          m_scheme(scheme),
          m_failsToGather(failsToGather),
          m_listeners(TFrailArray<IFileSystemVolumeListener>::create())
    {}

    // Two fakes may be given the same scheme, and then both claim the same URI. The dispatch tests
    // use this to see which one the manager picks.
    bool supportsURI(const P<IURI>& u) override { return u->isScheme(latin1Literal(m_scheme)); }
    // The colon belongs to the prefix, so the fake "late" claims "late:1" but not "later:1".
    bool supportsVolumeID(const String& id) override { return id.startsWith((name + ":").c_str()); }
    P<IFileSystemVolume> getVolumeOf(const P<IURI>&) override
    {
        return adopt(new FakeVolume(name));
    }
    P<IFileSystemVolume> getVolume(const String&) override { return adopt(new FakeVolume(name)); }
    P<IConstEnum> getVolumeIDs(const String& scheme) override
    {
        // A null scheme is written as "*", which lets a test see that the manager passed null
        // through unchanged. The fake "one" gives "one:file" for the scheme "file" and "one:*" for
        // null.
        return gather(
            utf8String((name + ":" + (scheme.isNull() ? "*" : toUTF8Bytes(scheme))).c_str()));
    }
    void addVolumeListener(IFileSystemVolumeListener* listener) override
    {
        // This overload takes a plain pointer and adds it without ownership, so the caller must
        // remove the listener before it is destroyed. The P overload below uses addOwned()
        // instead, which keeps the listener alive.
        m_listeners->add(listener);
    }
    void addVolumeListener(const P<IFileSystemVolumeListener>& listener) override
    {
        m_listeners->addOwned(listener.get());
    }
    void removeVolumeListener(IFileSystemVolumeListener* listener) override
    {
        m_listeners->remove(listener);
    }
    int64_t getFreeSpace(const P<IURI>&) override
    {
        // The same flag makes gather() throw, so a broken fake fails for single requests as well
        // as for lists.
        if (m_failsToGather)
            throw CError(latin1Literal("device gone"));
        // The number is derived from the name, so two fakes with different names give different
        // values unless their hashes collide. The mask keeps the low 24 bits, which makes the
        // result non-negative and at most 16777215.
        return int64_t(std::hash<std::string>()(name) & 0xFFFFFF);
    }
    P<IConstEnum> getRoots() override { return gather(utf8String(name.c_str())); }
    P<IConstEnum> getURIChain(const P<IURI>&) override { return gather(utf8String(name.c_str())); }
    P<IFileObjectCursor> openFolderCursor(const P<IURI>&) override
    {
        return adopt(new FakeCursor(name));
    }
    P<IFileObjectCursor> openShellCursor(const P<IURI>&) override
    {
        return adopt(new FakeCursor(name));
    }
    P<IFileObject> getFileObject(const P<IURI>&) override { return adopt(new FakeCursor(name)); }

    // Shows from outside whether the manager is subscribed at the moment: 1 while it listens to
    // this fake, 0 when it does not.
    int listenerCount() const { return m_listeners->getCount(); }
    void reportArrival()
    {
        // Runs from the last added listener to the first. With no listeners the index starts at -1
        // and nothing is called.
        for (int i = m_listeners->getCount() - 1; i >= 0; --i)
            m_listeners->get(i)->onVolumeArrived(this);
    }
    void reportRemoval()
    {
        for (int i = m_listeners->getCount() - 1; i >= 0; --i)
            m_listeners->get(i)->onVolumeRemoved(this);
    }

    const std::string name;

private:
    // Builds the one-element list behind getRoots(), getURIChain() and getVolumeIDs(). The failure
    // is thrown before any list exists, so the caller gets either the whole list or an error.
    P<IConstEnum> gather(const String& element)
    {
        if (m_failsToGather)
            throw CError(latin1Literal("device gone"));
        P<CConstArray> array = CConstArray::create();
        // The text is wrapped in a URI because the elements must be objects; texts() gets the text
        // back through toString().
        array->add(P<IURI>(CURI::create(element)).get());
        return array->getConstEnum();
    }

    const char* m_scheme;
    bool m_failsToGather;
    P<TFrailArray<IFileSystemVolumeListener>> m_listeners;
};

/// Writes "<name>:arrived|removed:<source is the manager>" to a journal.
class FakeListener : public CObject, public IFileSystemVolumeListener
{
public:
    FakeListener(std::string name, std::vector<std::string>& journal, IFileSystem* expectedSource)
        : m_name(std::move(name)), m_journal(journal), m_expectedSource(expectedSource)
    {}
    void onVolumeArrived(IFileSystem* source) override { note("arrived", source); }
    void onVolumeRemoved(IFileSystem* source) override { note("removed", source); }

private:
    void note(const char* event, IFileSystem* source)
    {
        // The source is compared by address. The expected one leaves a plain "first:arrived", any
        // other gives "first:arrived:wrong source", so one comparison of the journal checks names,
        // events, order and source together.
        m_journal.push_back(m_name + ":" + event
                            + (source == m_expectedSource ? "" : ":wrong source"));
    }

    std::string m_name;
    // A reference to the test's own vector, shared by all listeners of that test. This is what
    // makes the order of calls between different listeners visible.
    std::vector<std::string>& m_journal;
    IFileSystem* m_expectedSource;
};

// Reads the enumeration to its end, so the same enumeration cannot be read a second time. Each
// element is turned into text by toString(), and an empty enumeration gives an empty vector.
std::vector<std::string> texts(const P<IConstEnum>& elements)
{
    std::vector<std::string> all;
    while (elements->hasMoreElements()) {
        PC<IBase> element;
        elements->nextElement(element);
        all.push_back(toUTF8Bytes(element->toString()));
    }
    return all;
}

// Finds the fake behind an interface pointer by trying the two concrete types that carry an owner.
// A null pointer or an object of another type gives the empty string, which matches none of the
// names used in the tests.
template <class T>
std::string ownerOf(const P<T>& object)
{
    if (auto* volume = dynamic_cast<FakeVolume*>(object.get()))
        return volume->owner;
    if (auto* cursor = dynamic_cast<FakeCursor*>(object.get()))
        return cursor->owner;
    return {};
}

// With no file system registered, support questions are answered with false and lists are empty,
// while requests that need one particular file system throw.
TEST(FileSystemManagerTest, WithoutFileSystemsNothingIsSupported)
{
    P<CFileSystemManager> manager = CFileSystemManager::create();
    EXPECT_FALSE(manager->supportsURI(parseURI("file:///a")));
    EXPECT_FALSE(manager->supportsVolumeID(latin1Literal("osfs:x")));
    EXPECT_THROW(manager->getFileObject(parseURI("file:///a")), CURITypeNotSupportedError);
    try {
        // Caught by hand instead of with EXPECT_THROW because the description is checked too: it
        // must contain the refused id.
        manager->getVolume(latin1Literal("osfs:x"));
        ADD_FAILURE() << "no error";
    } catch (const CInvalidVolumeIDError& error) {
        EXPECT_EQ(toUTF8Bytes(error.getDescription()), "Invalid volume id: osfs:x");
    }
    EXPECT_FALSE(manager->getRoots()->hasMoreElements());
    EXPECT_FALSE(manager->getVolumeIDs(String())->hasMoreElements());
}

TEST(FileSystemManagerTest, LastRegisteredClaimantAnswersEveryDispatchedRequest)
{
    P<CFileSystemManager> manager = CFileSystemManager::create();
    P<FakeFileSystem> early = adopt(new FakeFileSystem("early", "file"));
    P<FakeFileSystem> late = adopt(new FakeFileSystem("late", "file"));
    P<FakeFileSystem> shell = adopt(new FakeFileSystem("shell", "shellid"));
    manager->addFileSystem(early);
    manager->addFileSystem(late);
    manager->addFileSystem(shell);
    // The fakes were made with "file" in lower case, so this also checks that the scheme is
    // matched regardless of case.
    const P<IURI> file = parseURI("FILE:///a.txt");

    // Each entry reduces one manager method to the name of the fake that answered, so a single
    // loop can check them all. The lambdas capture by reference and must not outlive this test.
    const std::vector<std::pair<const char*, std::function<std::string(const P<IURI>&)>>> requests =
        {
            {"getVolumeOf", [&](const P<IURI>& u) { return ownerOf(manager->getVolumeOf(u)); }},
            {"getFreeSpace",
             [&](const P<IURI>& u) {
                 // Free space has no owner to read, so the answer is compared with what "late"
                 // returns itself. Any other value, such as the one from "early", becomes "other".
                 return manager->getFreeSpace(u) == late->getFreeSpace(u) ? "late" : "other";
             }},
            {"getURIChain", [&](const P<IURI>& u) { return texts(manager->getURIChain(u)).at(0); }},
            {"openFolderCursor",
             [&](const P<IURI>& u) { return ownerOf(manager->openFolderCursor(u)); }},
            {"openShellCursor",
             [&](const P<IURI>& u) { return ownerOf(manager->openShellCursor(u)); }},
            {"getFileObject", [&](const P<IURI>& u) { return ownerOf(manager->getFileObject(u)); }},
        };
    for (const auto& [name, request] : requests) {
        SCOPED_TRACE(name);
        // Both "early" and "late" claim the URI. "shell" was registered after them but has another
        // scheme, so it is passed over and "late" is the last claimant.
        EXPECT_EQ(request(file), "late");
        try {
            // None of the three fakes has the scheme "registry", so each method must throw, and
            // the error must carry the refused URI.
            request(parseURI("registry:HKEY_USERS"));
            ADD_FAILURE() << "answered";
        } catch (const CURITypeNotSupportedError& error) {
            ASSERT_TRUE(error.getURI());
            EXPECT_EQ(toUTF8Bytes(error.getURI()->toString()), "registry:HKEY_USERS");
        }
    }
    EXPECT_TRUE(manager->supportsURI(parseURI("shellid:/")));

    // Without "late" the search goes on to the next older claimant, so the same URI is now
    // answered by "early". Volume ids are matched by prefix in the same way: "shell:1" still finds
    // its fake, "late:1" no longer finds any.
    manager->removeFileSystem(late.get());
    EXPECT_EQ(ownerOf(manager->getFileObject(file)), "early");
    EXPECT_EQ(ownerOf(manager->getVolume(latin1Literal("shell:1"))), "shell");
    EXPECT_THROW(manager->getVolume(latin1Literal("late:1")), CInvalidVolumeIDError);
}

TEST(FileSystemManagerTest, ListsGatherEveryFileSystemFirstRegisteredFirst)
{
    P<CFileSystemManager> manager = CFileSystemManager::create();
    manager->addFileSystem(adopt(new FakeFileSystem("one", "file")));
    manager->addFileSystem(adopt(new FakeFileSystem("two", "file")));
    // Lists run in order of registration, the reverse of the order in which a single request looks
    // for its claimant.
    EXPECT_EQ(texts(manager->getRoots()), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(texts(manager->getVolumeIDs(latin1Literal("file"))),
              (std::vector<std::string>{"one:file", "two:file"}));
    EXPECT_EQ(texts(manager->getVolumeIDs(String())), (std::vector<std::string>{"one:*", "two:*"}));
}

TEST(FileSystemManagerTest, ErrorOfTheChosenFileSystemReachesTheCaller)
{
    P<CFileSystemManager> manager = CFileSystemManager::create();
    manager->addFileSystem(adopt(new FakeFileSystem("good", "file")));
    // Registered last, so it is the one chosen for file URIs, although "good" could have answered
    // as well.
    manager->addFileSystem(adopt(new FakeFileSystem("broken", "file", true)));
    // Neither the next file system is tried nor a partial list returned.
    EXPECT_THROW(manager->getFreeSpace(parseURI("file:///a")), CError);
    // "good" comes first in a list, so its element is already available when "broken" throws; the
    // error must still win over that partial result.
    EXPECT_THROW(manager->getRoots(), CError);
}

// The manager subscribes to its file systems when its first listener arrives and unsubscribes when
// the last one leaves. listenerCount() of the fakes shows each of these steps.
TEST(FileSystemManagerTest, ManagerListensToItsFileSystemsOnlyWhileItHasListeners)
{
    std::vector<std::string> journal;
    P<CFileSystemManager> manager = CFileSystemManager::create();
    P<FakeFileSystem> early = adopt(new FakeFileSystem("early", "file"));
    P<FakeFileSystem> later = adopt(new FakeFileSystem("later", "file"));
    manager->addFileSystem(early);
    P<FakeListener> first = adopt(new FakeListener("first", journal, manager.get()));
    P<FakeListener> second = adopt(new FakeListener("second", journal, manager.get()));

    // Nobody is subscribed yet, so this event is lost. The journal comparison further down would
    // show an extra entry if it had been kept.
    early->reportArrival();
    EXPECT_EQ(early->listenerCount(), 0);
    manager->addVolumeListener(first.get());
    EXPECT_EQ(early->listenerCount(), 1);
    // A second listener must not subscribe the manager again, or each event would arrive twice.
    manager->addVolumeListener(P<IFileSystemVolumeListener>(second));
    EXPECT_EQ(early->listenerCount(), 1);
    // Added while listeners exist, so the manager has to subscribe to it at once instead of
    // waiting for the next addVolumeListener().
    manager->addFileSystem(later);
    EXPECT_EQ(later->listenerCount(), 1);

    early->reportArrival();
    later->reportRemoval();
    // Each event goes to "second" before "first", the last added listener being called first. No
    // entry ends in ":wrong source", so the listeners were given the manager and not the fake that
    // raised the event.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"second:arrived", "first:arrived", "second:removed",
                                        "first:removed"}));

    // One listener remains, so the subscription has to stay; it ends with the removal below, and
    // then for both file systems.
    manager->removeVolumeListener(first.get());
    EXPECT_EQ(early->listenerCount(), 1);
    manager->removeVolumeListener(second.get());
    EXPECT_EQ(early->listenerCount(), 0);
    EXPECT_EQ(later->listenerCount(), 0);

    // A removed file system no longer knows the manager, listeners or not.
    manager->addVolumeListener(first.get());
    manager->removeFileSystem(later.get());
    EXPECT_EQ(later->listenerCount(), 0);
    EXPECT_EQ(early->listenerCount(), 1);
}

TEST(FileSystemManagerTest, OwnedListenerStaysAliveUntilRemoved)
{
    std::vector<std::string> journal;
    P<CFileSystemManager> manager = CFileSystemManager::create();
    P<FakeFileSystem> disk = adopt(new FakeFileSystem("disk", "file"));
    manager->addFileSystem(disk);
    // The plain pointer is kept to look at the reference count later. It stays valid only as long
    // as the manager holds the listener.
    FakeListener* raw = new FakeListener("owned", journal, manager.get());
    manager->addVolumeListener(adopt<IFileSystemVolumeListener>(raw));
    disk->reportArrival();
    EXPECT_EQ(journal, (std::vector<std::string>{"owned:arrived"}));
    // The temporary P made for the call is gone by now, so the one remaining reference is the
    // manager's.
    EXPECT_EQ(raw->getReferenceCount(), 1);
}

TEST(FileSystemManagerTest, DestroyedManagerLeavesNoListenerBehind)
{
    std::vector<std::string> journal;
    P<FakeFileSystem> disk = adopt(new FakeFileSystem("disk", "file"));
    // Expects no source because no event is raised in this test; only the subscription counts.
    P<FakeListener> listener = adopt(new FakeListener("l", journal, nullptr));
    {
        // The inner block destroys the manager while a listener is still added. The manager must
        // then take itself off the disk, which lives on and would otherwise keep a pointer to a
        // destroyed object.
        P<CFileSystemManager> manager = CFileSystemManager::create();
        manager->addFileSystem(disk);
        manager->addVolumeListener(listener.get());
        EXPECT_EQ(disk->listenerCount(), 1);
    }
    EXPECT_EQ(disk->listenerCount(), 0);
}

} // namespace
} // namespace tovu
