/*
 * Tests the POSIX file system object against real files in a scratch folder, against shell item
 * lists, and against changes of the mount table. Files and folders are named both by file URIs and
 * by shell URIs, and the tests check that both ways lead to the same item. Volume events are
 * tested twice: once by handing mount lists directly to onMountsChanged(), and once by a real
 * mount whose change must come in through the main context. The fixture creates a new file system
 * for each test and runs the main context when a test has to wait.
 */
#include "FileSystemTestSupport.h"
#include "MessageLoopFixture.h"
#include "tests/support/ScratchFolder.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/IFileObject.h"
#include "framework/platform/IFileSystem.h"
#include "framework/platform/IFileSystemVolumeListener.h"
#include "framework/platform/posix/CFileSystem.h"
#include "framework/platform/posix/CItemIDList.h"
#include "framework/platform/posix/MountTable.h"
#include "framework/platform/posix/ShellNamespace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <vector>

namespace tovu::posix {
namespace {

using test::description;

using namespace tovu::test;
namespace fs = std::filesystem;

// Builds the URI from an item list holding just the computer item, so the tests do not depend on
// how that URI is spelled.
std::string computerURI()
{
    P<CItemIDList> list = CItemIDList::createEmpty();
    list->appendItem(makeComputerItem());
    return textOf(itemIDListToURI(*list, true).get());
}

/// Writes down every call as "<name>:arrived" or "<name>:removed".
class RecordingListener : public CObject, public IFileSystemVolumeListener
{
public:
    // The constructor is private, so each listener starts out held by a P. Its reference count is
    // then right when a test hands it to the file system's list.
    static P<RecordingListener> create(const char* name, std::vector<std::string>& calls)
    {
        return adopt(new RecordingListener(name, calls));
    }

    void onVolumeArrived(IFileSystem* source) override { record(source, "arrived"); }
    void onVolumeRemoved(IFileSystem* source) override { record(source, "removed"); }

    // Has to be set before the first event, since record() compares each source with it and null
    // would fail the test.
    IFileSystem* expectedSource = nullptr;

private:
    RecordingListener(const char* name, std::vector<std::string>& calls)
        : m_name(name), m_calls(calls)
    {}

    void record(IFileSystem* source, const char* event)
    {
        EXPECT_EQ(source, expectedSource);
        m_calls.push_back(m_name + ":" + event);
    }

    std::string m_name;
    // Refers to the test's vector, which listeners share so that the order of calls between them
    // can be checked.
    std::vector<std::string>& m_calls;
};

// Makes a mount table entry without mounting anything. Major number and root are the same for all
// entries, so they differ only by minor number and mount point.
MountEntry mount(unsigned minor, const char* point)
{
    MountEntry entry;
    entry.major = 8;
    entry.minor = minor;
    entry.root = "/";
    entry.mountPoint = point;
    return entry;
}

class FileSystemTest : public MessageLoopFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the file system is created and, in TearDown(), taken
        // down after it is released, so the file system lives entirely within the message loop's
        // lifetime.
        MessageLoopFixture::SetUp();
        fileSystem = CFileSystem::create();
    }
    void TearDown() override
    {
        fileSystem = nullptr;
        MessageLoopFixture::TearDown();
    }

    /// Runs the main context until `done` or the time is up; true when done.
    template <class Done>
    bool waitFor(Done done, int milliseconds)
    {
        // The monotonic clock counts microseconds, hence the factor: 200 milliseconds become
        // 200000. Changes to the system time do not affect it.
        const gint64 end = g_get_monotonic_time() + gint64(milliseconds) * 1000;
        while (!done()) {
            if (g_get_monotonic_time() >= end)
                return false;
            // The condition is tested again after each round and before the clock is read, so an
            // event handled in the last round still counts. The 5 millisecond pause keeps the loop
            // from using the processor fully.
            pump();
            g_usleep(5000);
        }
        return true;
    }

    ScratchFolder scratch;
    P<CFileSystem> fileSystem;
};

TEST_F(FileSystemTest, ClaimsFileAndShellURIsAndOSFSVolumes)
{
    // Only the scheme decides: upper and lower case are equal, a relative file URI is accepted,
    // and a text without a scheme is refused.
    for (const auto& [uri, supported] :
         std::vector<std::pair<std::string, bool>>{{"FILE:///c:/x", true},
                                                   {"ShellID:/", true},
                                                   {"file:relative", true},
                                                   {"registry:x", false},
                                                   {"/no/scheme", false},
                                                   {"http://host/", false}}) {
        SCOPED_TRACE(uri);
        EXPECT_EQ(fileSystem->supportsURI(parseURI(uri)), supported);
    }
    EXPECT_TRUE(fileSystem->supportsVolumeID(text("osfs:/")));
    // Unlike URI schemes, the prefix of a volume id is matched with its case.
    EXPECT_FALSE(fileSystem->supportsVolumeID(text("OSFS:/")));
    EXPECT_FALSE(fileSystem->supportsVolumeID(String()));

    try {
        fileSystem->getVolume(text("volume:/"));
        FAIL() << "no error";
    } catch (const CInvalidVolumeIDError&) {
    }
}

TEST_F(FileSystemTest, VolumeIDsAreListedForFileURIsOnly)
{
    const std::vector<std::string> all = textsOf(fileSystem->getVolumeIDs(String()));
    EXPECT_EQ(textsOf(fileSystem->getVolumeIDs(text("file"))), all);
    ASSERT_FALSE(all.empty());
    // rfind() with start 0 can match only at the beginning, so this asks whether the id starts
    // with "osfs:/".
    for (const std::string& id : all)
        EXPECT_EQ(id.rfind("osfs:/", 0), 0u) << id;
    EXPECT_NE(std::find(all.begin(), all.end(), "osfs:/"), all.end());
    // The scheme filter is case-sensitive, although supportsURI() accepts "FILE:". A scheme that
    // does not match gives an empty list, not an error.
    EXPECT_TRUE(textsOf(fileSystem->getVolumeIDs(text("File"))).empty());
    EXPECT_TRUE(textsOf(fileSystem->getVolumeIDs(text("registry"))).empty());
}

TEST_F(FileSystemTest, TheShellRootIsTheOnlyRoot)
{
    EXPECT_EQ(textsOf(fileSystem->getRoots()), std::vector<std::string>{"shellid:/"});
}

TEST_F(FileSystemTest, URIChainsRunFromTheRootDownInFolderForm)
{
    fs::create_directory(scratch / "dir");
    // A chain starts with the shell root and the computer, followed by the root folder of the file
    // system.
    std::vector<std::string> expected = {"shellid:/", computerURI(), "file:///"};
    fs::path walked = "/";
    for (const fs::path& part : fs::path(scratch / "dir").relative_path()) {
        // Adds one folder per step, each with a closing slash. For a folder /tmp/x/dir this
        // appends the URIs of /tmp/, /tmp/x/ and /tmp/x/dir/.
        walked /= part;
        expected.push_back(textOf(uriOf(walked.string() + "/").get()));
    }
    const std::vector<std::string> fromFile =
        textsOf(fileSystem->getURIChain(uriOf(scratch / "dir/")));
    EXPECT_EQ(fromFile, expected);
    // The same item named by its shell URI gives the same chain.
    const P<IURI> shellURI = itemIDListToURI(*pathToItemIDList(text(scratch / "dir")), true);
    EXPECT_EQ(textsOf(fileSystem->getURIChain(shellURI)), expected);

    EXPECT_EQ(textsOf(fileSystem->getURIChain(parseURI("shellid:/"))),
              std::vector<std::string>{"shellid:/"});
    try {
        fileSystem->getURIChain(parseURI("registry:HKEY_CURRENT_USER/x"));
        FAIL() << "no error";
    } catch (const CURITypeNotSupportedError& error) {
        // Here the error carries no URI, whereas getFileObject() below reports the one it refused.
        EXPECT_EQ(error.getURI(), nullptr);
    }
}

TEST_F(FileSystemTest, FileObjectsComeFromTheFileSystemOrTheShell)
{
    ScratchFolder::write(scratch / "a.txt", "abc");
    const P<IFileObject> file = fileSystem->getFileObject(uriOf(scratch / "a.txt"));
    EXPECT_EQ(toUTF8Bytes(file->getName()), "a.txt");
    EXPECT_EQ(file->getSize(), 3);

    // The second argument is false for this file, while the tests pass true for folders.
    const P<IURI> shellFileURI = itemIDListToURI(*pathToItemIDList(text(scratch / "a.txt")), false);
    const P<IFileObject> shellFile = fileSystem->getFileObject(shellFileURI);
    EXPECT_EQ(toUTF8Bytes(shellFile->getName()), "a.txt");
    // An item that has a path reports its file URI even when it was opened by its shell URI. The
    // computer below has no path and keeps its shell URI.
    EXPECT_EQ(textOf(shellFile->getURI().get()), textOf(uriOf(scratch / "a.txt").get()));
    EXPECT_EQ(shellFile->getSize(), 3);

    const P<IFileObject> computer = fileSystem->getFileObject(parseURI(computerURI()));
    EXPECT_EQ(toUTF8Bytes(computer->getName()), "Computer");
    EXPECT_EQ(textOf(computer->getURI().get()), computerURI());
    EXPECT_THROW(computer->setAttributes(0), CReadOnlyError);

    const P<IFileObject> root = fileSystem->getFileObject(parseURI("shellid:/"));
    EXPECT_EQ(root->getType(), IFileObject::kTypeFolder);
    EXPECT_EQ(toUTF8Bytes(root->getName()), "Desktop");
    EXPECT_EQ(textOf(root->getURI().get()), "shellid:/");
    // The shell root has no size, which is reported as -1, and no attributes; trying to set one is
    // an error that names the object.
    EXPECT_EQ(root->getSize(), -1);
    EXPECT_EQ(root->getAttributes(), 0);
    try {
        root->setAttributes(IFileObject::kAttributeHidden);
        FAIL() << "no error";
    } catch (const CReadOnlyError& error) {
        EXPECT_EQ(description(error), "The object (desktop) is read-only and cannot be changed.");
    }

    try {
        fileSystem->getFileObject(parseURI("registry:x"));
        FAIL() << "no error";
    } catch (const CURITypeNotSupportedError& error) {
        EXPECT_EQ(textOf(error.getURI().get()), "registry:x");
    }
}

TEST_F(FileSystemTest, FolderCursorsNeedAFileSystemPath)
{
    ScratchFolder::write(scratch / "a.txt", "a");
    const P<IURI> shellURI = itemIDListToURI(*pathToItemIDList(text(scratch.path())), true);
    const P<IFileObjectCursor> cursor = fileSystem->openFolderCursor(shellURI);
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(toUTF8Bytes(cursor->getURI()->getPath()), scratch / "a.txt");

    try {
        // The computer is a valid shell item but not a folder on disk, so the error differs from
        // the one for an unknown scheme.
        fileSystem->openFolderCursor(parseURI(computerURI()));
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(description(error), "The ITEMIDLIST does not refer to a path.");
    }
    EXPECT_THROW(fileSystem->openFolderCursor(parseURI("registry:x")), CURITypeNotSupportedError);
    EXPECT_TRUE(fileSystem->openShellCursor(shellURI)->next());
}

TEST_F(FileSystemTest, MountChangesReachTheListenersLastAddedFirst)
{
    std::vector<std::string> calls;
    const P<RecordingListener> frail = RecordingListener::create("frail", calls);
    P<RecordingListener> owned = RecordingListener::create("owned", calls);
    frail->expectedSource = owned->expectedSource = fileSystem.get();
    // Sets the starting mount list before any listener is added, so that later calls report only
    // the differences from it.
    fileSystem->onMountsChanged({mount(1, "/")});
    fileSystem->addVolumeListener(frail.get());
    fileSystem->addVolumeListener(P<IFileSystemVolumeListener>(owned));

    // The owned listener is kept alive by the list.
    RecordingListener* ownedRaw = owned.get();
    // Gives up the test's own reference; the plain pointer is kept because removeVolumeListener()
    // needs it.
    owned = nullptr;

    fileSystem->onMountsChanged({mount(1, "/"), mount(2, "/media/stick")});
    EXPECT_EQ(calls, (std::vector<std::string>{"owned:arrived", "frail:arrived"}));

    calls.clear();
    // The same list again is no change, so nobody is called.
    fileSystem->onMountsChanged({mount(1, "/"), mount(2, "/media/stick")});
    EXPECT_TRUE(calls.empty());

    // One volume is replaced by another: minor 2 goes and minor 3 comes. Both listeners hear of
    // the arrival before either hears of the removal.
    fileSystem->onMountsChanged({mount(1, "/"), mount(3, "/media/disc")});
    EXPECT_EQ(calls,
              (std::vector<std::string>{"owned:arrived", "frail:arrived", "owned:removed",
                                        "frail:removed"}));

    calls.clear();
    fileSystem->removeVolumeListener(ownedRaw);
    fileSystem->removeVolumeListener(frail.get());
    fileSystem->onMountsChanged({mount(1, "/")});
    EXPECT_TRUE(calls.empty());
}

TEST_F(FileSystemTest, MountingAFolderIsReportedThroughTheMainContext)
{
    const std::string point = scratch / "point";
    fs::create_directory(point);
    // Mounting needs special rights, so the test is skipped where they are missing.
    if (::mount("tovu-test", point.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "this user cannot mount file systems";
    // Unmounts on every way out, also after a failed assertion, before the scratch folder is
    // destroyed with the fixture. After the normal unmount below, this second call fails and its
    // result is ignored.
    struct Unmount
    {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{point};

    std::vector<std::string> calls;
    const P<RecordingListener> listener = RecordingListener::create("listener", calls);
    listener->expectedSource = fileSystem.get();
    fileSystem->addVolumeListener(listener.get());
    // The mount above may be reported first; only what follows counts.
    waitFor([&] { return false; }, 200);
    calls.clear();

    ASSERT_EQ(::umount2(point.c_str(), 0), 0);
    // The change is noticed while the main context runs, so the test pumps until the call arrives,
    // for at most 5 seconds.
    EXPECT_TRUE(waitFor([&] { return !calls.empty(); }, 5000));
    EXPECT_EQ(calls, std::vector<std::string>{"listener:removed"});
    // The list does not own this listener, and the file system outlives it, so it must be taken
    // off before the test ends.
    fileSystem->removeVolumeListener(listener.get());
}

} // namespace
} // namespace tovu::posix
