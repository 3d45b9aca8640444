/*
 * Loads and unloads the platform package against fake managers that write each registration into
 * one shared journal, then compares the journal with the expected lines. The fixture puts the
 * fakes into the global pointers before a test body runs and clears them afterwards; the fakes
 * keep references to its journal, so the order of lines is the order of the package's calls across
 * managers. Two more tests cover the globals that the package makes by name without being loaded,
 * and the descriptors that would leak into a started program.
 */
#include "FileSystemTestSupport.h"
#include "MessageLoopFixture.h"
#include "tests/support/ScratchFolder.h"

#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/IMutex.h"
#include "framework/core/P.h"
#include "framework/core/posix/CMutexFactory.h"
#include "framework/platform/IFileObjectCursor.h"
#include "framework/platform/IFileSystem.h"
#include "framework/platform/IFileSystemManager.h"
#include "framework/platform/IKeyboardManager.h"
#include "framework/platform/IProcessManager.h"
#include "framework/platform/IStreamManager.h"
#include "framework/platform/ISystem.h"
#include "framework/platform/ITimerManager.h"
#include "framework/platform/IValueStoreManager.h"
#include "framework/platform/posix/CDiskStreamFactory.h"
#include "framework/platform/posix/CFileSystem.h"
#include "framework/platform/posix/CKeyboardManager.h"
#include "framework/platform/posix/CPackage.h"
#include "framework/platform/posix/CProcessFactory.h"
#include "framework/platform/posix/CRegistryValueStoreFactory.h"
#include "framework/platform/posix/CSystem.h"
#include "framework/platform/posix/CTimerManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>

#include <string>
#include <typeinfo>
#include <vector>

namespace tovu::posix {
namespace {

using namespace tovu::test;

/// One line per registration: "<manager> add|remove <class of the object>", and the objects.
struct PackageJournal
{
    // Grows in step with `objects`: note() appends one entry to both, so index i describes the
    // same registration in either.
    std::vector<std::string> lines;
    // Addresses for comparison only. The journal holds no reference, so an entry can outlive its
    // object and must not be dereferenced later.
    std::vector<const IBase*> objects;

    // Finds the class with dynamic_cast, because the managers are handed interface pointers. A
    // class outside the list is written as "other", so an unexpected registration breaks the
    // comparison of lines instead of vanishing. The object must still be alive here, since the
    // casts read it.
    void note(const char* manager, const char* change, const IBase* object)
    {
        std::string kind = "other";
        if (dynamic_cast<const CDiskStreamFactory*>(object))
            kind = "CDiskStreamFactory";
        else if (dynamic_cast<const CFileSystem*>(object))
            kind = "CFileSystem";
        else if (dynamic_cast<const CProcessFactory*>(object))
            kind = "CProcessFactory";
        else if (dynamic_cast<const CRegistryValueStoreFactory*>(object))
            kind = "CRegistryValueStoreFactory";
        // For example "stream", "add" and a CDiskStreamFactory give "stream add
        // CDiskStreamFactory"; the tests compare these lines literally.
        lines.push_back(std::string(manager) + " " + change + " " + kind);
        objects.push_back(object);
    }
};

// Being [[noreturn]], it can be the whole body of an override that returns a value. A package that
// asks a fake for more than adding or removing gets an exception, not an invented answer.
[[noreturn]] void unused()
{
    throw CMethodNotImplementedError();
}

// Notes the raw pointer and keeps no reference to the factory, so the fake does not prolong the
// life of what the package registers.
class RecordingStreamManager : public CObject, public IStreamManager
{
public:
    explicit RecordingStreamManager(PackageJournal& journal) : m_journal(journal) {}
    void addFactory(const P<IStreamFactory>& factory) override
    {
        m_journal.note("stream", "add", factory.get());
    }
    // Removal takes a plain pointer where adding takes a P, but both convert the same interface to
    // IBase, so adding and removing one object give equal addresses.
    void removeFactory(IStreamFactory* factory) override
    {
        m_journal.note("stream", "remove", factory);
    }

    // The "try" forms throw as well. A null result would look like a URI that nobody serves and
    // could hide the call.
    P<IInStream> tryOpenInStream(const P<IURI>&, int) override { unused(); }
    P<IInStream> openInStream(const P<IURI>&, int) override { unused(); }
    P<IResetableInStream> tryOpenResetableInStream(const P<IURI>&, int) override { unused(); }
    P<IResetableInStream> openResetableInStream(const P<IURI>&, int) override { unused(); }
    P<ISeekableInStream> tryOpenSeekableInStream(const P<IURI>&, int) override { unused(); }
    P<ISeekableInStream> openSeekableInStream(const P<IURI>&, int) override { unused(); }
    P<IOutStream> tryOpenOutStream(const P<IURI>&, int, int) override { unused(); }
    P<IOutStream> openOutStream(const P<IURI>&, int, int) override { unused(); }
    P<IResetableOutStream> tryOpenResetableOutStream(const P<IURI>&, int, int) override
    {
        unused();
    }
    P<IResetableOutStream> openResetableOutStream(const P<IURI>&, int, int) override { unused(); }
    P<ISeekableOutStream> tryOpenSeekableOutStream(const P<IURI>&, int, int) override { unused(); }
    P<ISeekableOutStream> openSeekableOutStream(const P<IURI>&, int, int) override { unused(); }
    P<IIOStream> tryOpenIOStream(const P<IURI>&, int, int) override { unused(); }
    P<IIOStream> openIOStream(const P<IURI>&, int, int) override { unused(); }
    P<IResetableIOStream> tryOpenResetableIOStream(const P<IURI>&, int, int) override { unused(); }
    P<IResetableIOStream> openResetableIOStream(const P<IURI>&, int, int) override { unused(); }
    P<ISeekableIOStream> tryOpenSeekableIOStream(const P<IURI>&, int, int) override { unused(); }
    P<ISeekableIOStream> openSeekableIOStream(const P<IURI>&, int, int) override { unused(); }

private:
    PackageJournal& m_journal;
};

// Journals under "files". Its lookups throw, so a test that needs a working file system has to
// create one itself instead of going through the global manager.
class RecordingFileSystemManager : public CObject, public IFileSystemManager
{
public:
    explicit RecordingFileSystemManager(PackageJournal& journal) : m_journal(journal) {}
    void addFileSystem(const P<IFileSystem>& fileSystem) override
    {
        m_journal.note("files", "add", fileSystem.get());
    }
    void removeFileSystem(IFileSystem* fileSystem) override
    {
        m_journal.note("files", "remove", fileSystem);
    }

    bool supportsURI(const P<IURI>&) override { unused(); }
    bool supportsVolumeID(const String&) override { unused(); }
    P<IFileSystemVolume> getVolumeOf(const P<IURI>&) override { unused(); }
    P<IFileSystemVolume> getVolume(const String&) override { unused(); }
    P<IConstEnum> getVolumeIDs(const String&) override { unused(); }
    void addVolumeListener(IFileSystemVolumeListener*) override { unused(); }
    void addVolumeListener(const P<IFileSystemVolumeListener>&) override { unused(); }
    void removeVolumeListener(IFileSystemVolumeListener*) override { unused(); }
    int64_t getFreeSpace(const P<IURI>&) override { unused(); }
    P<IConstEnum> getRoots() override { unused(); }
    P<IConstEnum> getURIChain(const P<IURI>&) override { unused(); }
    P<IFileObjectCursor> openFolderCursor(const P<IURI>&) override { unused(); }
    P<IFileObjectCursor> openShellCursor(const P<IURI>&) override { unused(); }
    P<IFileObject> getFileObject(const P<IURI>&) override { unused(); }

private:
    PackageJournal& m_journal;
};

// Journals under "processes"; starting a program through it throws, so loading the package cannot
// launch anything by this route unnoticed.
class RecordingProcessManager : public CObject, public IProcessManager
{
public:
    explicit RecordingProcessManager(PackageJournal& journal) : m_journal(journal) {}
    void addFactory(const P<IProcessFactory>& factory) override
    {
        m_journal.note("processes", "add", factory.get());
    }
    void removeFactory(IProcessFactory* factory) override
    {
        m_journal.note("processes", "remove", factory);
    }
    P<IProcess> tryStartProcess(const P<IURI>&, const String&, const P<IURI>&) override
    {
        unused();
    }
    P<IProcess> startProcess(const P<IURI>&, const String&, const P<IURI>&) override { unused(); }

private:
    PackageJournal& m_journal;
};

// Journals under "values"; opening a store throws, which keeps these tests away from real
// settings.
class RecordingValueStoreManager : public CObject, public IValueStoreManager
{
public:
    explicit RecordingValueStoreManager(PackageJournal& journal) : m_journal(journal) {}
    void addFactory(const P<IValueStoreFactory>& factory) override
    {
        m_journal.note("values", "add", factory.get());
    }
    void removeFactory(IValueStoreFactory* factory) override
    {
        m_journal.note("values", "remove", factory);
    }
    P<IValueStore> openValueStore(const P<IURI>&, int) override { unused(); }

private:
    PackageJournal& m_journal;
};

/// The managers that the core package would have made, recording what the package does.
class PlatformPackageTest : public MessageLoopFixture
{
protected:
    // The fakes have to be in place before a test calls load(), because the package registers with
    // whatever the globals hold at that moment.
    void SetUp() override
    {
        MessageLoopFixture::SetUp();
        // The fake refers to the fixture's journal, which is valid as long as the fixture lives;
        // TearDown() clears the globals before that ends.
        IStreamManager::global = adopt(new RecordingStreamManager(journal));
        IFileSystemManager::global = adopt(new RecordingFileSystemManager(journal));
        IProcessManager::global = adopt(new RecordingProcessManager(journal));
        IValueStoreManager::global = adopt(new RecordingValueStoreManager(journal));
    }
    // The package goes first, while the managers still exist: a failed ASSERT leaves a test body
    // early, possibly with the package still loaded.
    void TearDown() override
    {
        package = nullptr;
        IStreamManager::global = nullptr;
        IFileSystemManager::global = nullptr;
        IProcessManager::global = nullptr;
        IValueStoreManager::global = nullptr;
        // SetUp() does not set this global or the three after it. The tests have the package make
        // them, so they are cleared here in case a test stopped before releasing them.
        IKeyboardManager::global = nullptr;
        ISystem::global = nullptr;
        ITimerManager::global = nullptr;
        IMutexFactory::global = nullptr;
        MessageLoopFixture::TearDown();
    }

    // Declared before `package`, so it is also destroyed after it.
    PackageJournal journal;
    // GoogleTest builds a new fixture for each test, so each starts with an unloaded package. This
    // initialiser runs before SetUp(), which means that creation happens without the fakes.
    P<CPackage> package = CPackage::create();
};

// Unloading has to mirror loading: what was registered last is taken back first, by the same
// pointer, and a second load starts afresh.
TEST_F(PlatformPackageTest, LoadingRegistersOneOfEachAndUnloadingTakesThemBack)
{
    EXPECT_EQ(toUTF8Bytes(package->getName()), "tovu::posix");
    package->load();
    // An ASSERT, because the rest of the test says nothing useful about a package that failed to
    // load.
    ASSERT_TRUE(package->isLoaded());
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"stream add CDiskStreamFactory", "files add CFileSystem",
                                        "processes add CProcessFactory",
                                        "values add CRegistryValueStoreFactory"}));
    // The keyboard manager is not registered with any of the fakes. Loading puts it straight into
    // its global, so it is checked by class here and does not appear in the journal.
    EXPECT_NE(dynamic_cast<CKeyboardManager*>(IKeyboardManager::global.get()), nullptr);

    package->unload();
    EXPECT_FALSE(package->isLoaded());
    // Stops the test when entries are missing, since the code below steps to begin() + 4 and
    // indexes `objects` up to 7.
    ASSERT_EQ(journal.lines.size(), 8u);
    // Entry i is undone by entry 7 - i: the stream factory is added at 0 and removed at 7, the
    // value store factory is added at 3 and removed at 4.
    EXPECT_EQ(std::vector<std::string>(journal.lines.begin() + 4, journal.lines.end()),
              (std::vector<std::string>{
                  "values remove CRegistryValueStoreFactory", "processes remove CProcessFactory",
                  "files remove CFileSystem", "stream remove CDiskStreamFactory"}));
    // Each removal names the object that was added.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(journal.objects[i], journal.objects[7 - i]) << journal.lines[i];
    EXPECT_EQ(IKeyboardManager::global, nullptr);

    // Loading again registers new objects.
    package->load();
    // Four additions and four removals from the first round plus four new additions make 12, so
    // entry 8 is the stream factory of the second load.
    EXPECT_EQ(journal.lines.size(), 12u);
    EXPECT_NE(journal.objects[8], journal.objects[0]);
    package->unload();
}

// The result of provideGlobal() tells whether the package knows the name; for a known one it also
// sets the matching global.
TEST_F(PlatformPackageTest, NamedGlobalsAreMadeOnEveryRequestAndMatchedExactly)
{
    EXPECT_TRUE(package->provideGlobal(text("tovu::IMutexFactory::global")));
    EXPECT_NE(dynamic_cast<CMutexFactory*>(IMutexFactory::global.get()), nullptr);
    EXPECT_TRUE(package->provideGlobal(text("tovu::ITimerManager::global")));
    EXPECT_NE(dynamic_cast<CTimerManager*>(ITimerManager::global.get()), nullptr);

    EXPECT_TRUE(package->provideGlobal(text("tovu::ISystem::global")));
    // Holding the first system keeps its address taken, so the pointer comparison below really
    // shows that the second request made another object.
    const P<ISystem> first = ISystem::global;
    EXPECT_NE(dynamic_cast<CSystem*>(first.get()), nullptr);
    EXPECT_TRUE(package->provideGlobal(text("tovu::ISystem::global")));
    EXPECT_NE(ISystem::global, first);
    EXPECT_NE(dynamic_cast<CSystem*>(ISystem::global.get()), nullptr);

    // Near misses must be refused: other case, a trailing blank, a missing namespace. The keyboard
    // manager is refused too, since it comes from loading and not from a request by name.
    for (const char* name : {"tovu::isystem::global", "tovu::ISystem::global ", "ISystem::global",
                             "tovu::IKeyboardManager::global", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(package->provideGlobal(text(name)));
    }

    EXPECT_TRUE(package->releaseGlobal(text("tovu::ISystem::global")));
    EXPECT_EQ(ISystem::global, nullptr);
    EXPECT_TRUE(package->releaseGlobal(text("tovu::IMutexFactory::global")));
    EXPECT_EQ(IMutexFactory::global, nullptr);
    EXPECT_TRUE(package->releaseGlobal(text("tovu::ITimerManager::global")));
    EXPECT_EQ(ITimerManager::global, nullptr);
    // The globals do not depend on loading, and loading leaves them alone.
    EXPECT_FALSE(package->isLoaded());
    // Making and releasing globals must not register anything with the managers.
    EXPECT_TRUE(journal.lines.empty());
}

/// The open descriptors of this process that a started program would inherit.
std::set<int> inheritableDescriptors()
{
    std::set<int> found;
    // The walk itself opens a descriptor that shows up in the listing. On Linux opendir marks it
    // close-on-exec, so the filter below leaves it out.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        // Gives -1 for a number that is no longer open, hence the test for flags >= 0 before the
        // bit is looked at.
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            found.insert(fd);
    }
    return found;
}

// Uses the package and its file system in several ways and expects the same set of inheritable
// descriptors as before.
TEST_F(PlatformPackageTest, DescriptorsOpenedByThePackageAreClosedOnExec)
{
    ScratchFolder scratch;
    ScratchFolder::write(scratch / "a.txt", "a");
    // Taken before load(), so that descriptors the test process already had, such as its standard
    // streams, do not count against the package.
    const std::set<int> before = inheritableDescriptors();

    package->load();
    // Created directly because the global manager is the recording fake, whose lookups throw.
    const P<IFileSystem> fileSystem = CFileSystem::create();
    // Both cursors stay in variables until the second listing. If they were dropped at once, a
    // descriptor they hold could be closed again before anyone looked.
    const P<IFileObjectCursor> folder = fileSystem->openFolderCursor(uriOf(scratch.path() + "/"));
    const P<IFileObjectCursor> shell = fileSystem->openShellCursor(uriOf(scratch.path() + "/"));
    // This and the next two results are discarded: the calls matter only for descriptors they may
    // leave open.
    fileSystem->getVolumeOf(uriOf(scratch / "a.txt"))->getMountPoints();
    fileSystem->getVolumeIDs(String());
    fileSystem->getFileObject(uriOf(scratch / "a.txt"))->getIconURI(false);
    pump();

    // Compared while the package is still loaded, so descriptors that it keeps for its whole
    // loaded time are included.
    EXPECT_EQ(inheritableDescriptors(), before);
    package->unload();
}

} // namespace
} // namespace tovu::posix
