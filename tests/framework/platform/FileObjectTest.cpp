/*
 * Tests the file object and the folder cursor against real items made in a scratch folder. A test
 * builds items on disk, opens them through a URI and compares names, types, times, attributes and
 * URIs with what it wrote. A file object describes one item, while a cursor describes the entry it
 * stands on and so needs a next() that returned true first. Attribute changes are checked both
 * through the object and through the mode on disk, so that a record out of step with the file
 * would show.
 */
#include "FileSystemTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include "framework/core/CException.h"
#include "framework/core/P.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/IFileObject.h"
#include "framework/platform/IFileObjectCursor.h"
#include "framework/platform/posix/CFileSystemFileObject.h"
#include "framework/platform/posix/CFileSystemFolderCursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tovu::posix {
namespace {

using namespace tovu::test;
namespace fs = std::filesystem;

/// 2001-02-03 04:05:06 UTC in seconds since 1970, and the same moment in framework time
/// (microseconds since 1900).
constexpr time_t kWriteSeconds = 981173106;
// 2208988800 is the number of seconds from 1900 to 1970. The sum is 3190161906 seconds, so the
// whole value is 3190161906789012.
constexpr int64_t kWriteTime = (INT64_C(981173106) + INT64_C(2208988800)) * 1000000 + 789012;
constexpr time_t kAccessSeconds = 1000000000;
constexpr int64_t kAccessTime = (INT64_C(1000000000) + INT64_C(2208988800)) * 1000000;

// Must run after the content is written, since writing sets the times anew. A failed ASSERT leaves
// this helper only; the calling test goes on.
void setTimes(const std::string& path)
{
    // utimensat takes the access time first and the write time second. The 789012345 nanoseconds
    // come back as 789012 microseconds in kWriteTime; the last three digits are lost.
    const timespec times[2] = {{kAccessSeconds, 0}, {kWriteSeconds, 789012345}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Gives the permission bits together with set-user, set-group and sticky bits. stat follows links,
// so a link yields the mode of its target. If stat fails, the test is marked failed and the zeroed
// status gives 0.
unsigned linkModeOf(const std::string& path)
{
    struct stat status
    {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

/// Name -> URI text of every entry the cursor lists, checking that no name comes twice.
std::map<std::string, std::string> listEntries(IFileObjectCursor& cursor)
{
    std::map<std::string, std::string> entries;
    while (cursor.next()) {
        // The name is converted to UTF-8 bytes so that it can be compared with the plain strings
        // used to create the files. The sorted map makes the result independent of the order in
        // which the folder is read.
        const std::string name = toUTF8Bytes(cursor.getName());
        EXPECT_TRUE(entries.emplace(name, textOf(cursor.getURI().get())).second) << name;
    }
    return entries;
}

class FileObjectTest : public ::testing::Test
{
protected:
    ScratchFolder scratch;
};

TEST_F(FileObjectTest, FileObjectDescribesFilesAndFolders)
{
    ScratchFolder::write(scratch / "data.bin", std::string(1234, 'x'));
    ScratchFolder::write(scratch / ".hidden", "h");
    ScratchFolder::write(scratch / "locked.txt", "r");
    ::chmod((scratch / "locked.txt").c_str(), 0444);
    fs::create_directory(scratch / "dir");
    fs::create_symlink(scratch / "dir", scratch / "dirlink");
    setTimes(scratch / "data.bin");

    struct Case
    {
        std::string path;
        int type;
        std::string name;
        int attributes;
    };
    // The expected name is the last path segment: a closing slash is dropped, a link keeps its own
    // name although its type is that of its target, and the root has an empty name.
    const std::vector<Case> cases = {
        {scratch / "data.bin", IFileObject::kTypeFile, "data.bin", 0},
        {scratch / ".hidden", IFileObject::kTypeFile, ".hidden", IFileObject::kAttributeHidden},
        {scratch / "locked.txt", IFileObject::kTypeFile, "locked.txt",
         IFileObject::kAttributeReadOnly},
        {scratch / "dir", IFileObject::kTypeFolder, "dir", 0},
        {scratch / "dir/", IFileObject::kTypeFolder, "dir", 0},
        {scratch / "dirlink", IFileObject::kTypeFolder, "dirlink", 0},
        {"/", IFileObject::kTypeFolder, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const P<CFileSystemFileObject> object = CFileSystemFileObject::create(uriOf(c.path));
        EXPECT_EQ(object->getType(), c.type);
        EXPECT_EQ(object->isFolder(), c.type == IFileObject::kTypeFolder);
        EXPECT_EQ(object->isFile(), c.type == IFileObject::kTypeFile);
        // Folders alone may have children or be ancestors, so both answers have to agree with
        // isFolder() in every case, the link to a folder included.
        EXPECT_EQ(object->mayHaveChildren(), object->isFolder());
        EXPECT_EQ(object->isFileSystemAncestor(), object->isFolder());
        EXPECT_EQ(toUTF8Bytes(object->getName()), c.name);
        EXPECT_EQ(object->getAttributes(), c.attributes);
    }

    const P<CFileSystemFileObject> data =
        CFileSystemFileObject::create(uriOf(scratch / "data.bin"));
    EXPECT_EQ(data->getSize(), 1234);
    EXPECT_EQ(data->getLastWriteTime(), kWriteTime);
    EXPECT_EQ(data->getLastAccessTime(), kAccessTime);
    // Creation times are kept by some file systems only: absent, or the moment the file was
    // made, which is later than the write time set by hand.
    const int64_t creation = data->getCreationTime();
    // -1 stands for a creation time that is not known. Otherwise the file was made during this
    // run, long after the 2001 write time.
    EXPECT_TRUE(creation == -1 || creation > kWriteTime) << creation;
}

TEST_F(FileObjectTest, FileObjectKeepsItsOwnCopyOfTheURI)
{
    ScratchFolder::write(scratch / "a.txt", "a");
    const P<IURI> uri = uriOf(scratch / "a.txt");
    const P<CFileSystemFileObject> object = CFileSystemFileObject::create(uri);
    const P<IURI> first = object->getURI();
    // The object must hold a different IURI instance than the caller's, yet hand out the same
    // instance at each call, with the text unchanged.
    EXPECT_NE(first.get(), uri.get());
    EXPECT_EQ(first.get(), object->getURI().get());
    EXPECT_EQ(textOf(first.get()), textOf(uri.get()));
}

TEST_F(FileObjectTest, FileObjectOfAMissingItemNamesTheURI)
{
    ScratchFolder::write(scratch / "file", "f");
    // Three ways to have no item: the name is absent, a path goes through a regular file as if it
    // were a folder, or the scheme is not a file URI. All three must end in the same error, with
    // the URI as given.
    for (const std::string& uriText :
         {"file://" + (scratch / "missing"), "file://" + (scratch / "file/below"),
          std::string("http://example.org/a.txt")}) {
        SCOPED_TRACE(uriText);
        try {
            CFileSystemFileObject::create(parseURI(uriText));
            FAIL() << "no error";
        } catch (const CFileNotFoundError& error) {
            EXPECT_EQ(textOf(error.getURI().get()), uriText);
        }
    }
}

TEST_F(FileObjectTest, SetAttributesWritesTheReadOnlyStateAndKeepsTheOtherPermissions)
{
    const std::string path = scratch / "a.txt";
    ScratchFolder::write(path, "a");
    ::chmod(path.c_str(), 0640);
    const P<CFileSystemFileObject> object = CFileSystemFileObject::create(uriOf(path));

    // Read-only removes the write bits and touches nothing else: 0640 becomes 0440.
    object->setAttributes(IFileObject::kAttributeReadOnly);
    EXPECT_EQ(linkModeOf(path), 0440u);
    EXPECT_EQ(object->getAttributes(), IFileObject::kAttributeReadOnly);
    // A second object reads the state from disk, which shows that the first did not merely change
    // its own record.
    EXPECT_EQ(CFileSystemFileObject::create(uriOf(path))->getAttributes(),
              IFileObject::kAttributeReadOnly);

    // The hidden flag follows the name and cannot be written; read-only is cleared.
    object->setAttributes(IFileObject::kAttributeHidden);
    // 0640 has no group write bit, so the mask leaves 0640. The owner gets write access back, and
    // the group must not gain it.
    EXPECT_EQ(linkModeOf(path), 0640u & ~0020u);
    EXPECT_EQ(object->getAttributes(), 0);

    // An item that went away: the error names no URI, and the record stays as it was.
    fs::remove(path);
    try {
        object->setAttributes(IFileObject::kAttributeReadOnly);
        FAIL() << "no error";
    } catch (const CFileNotFoundError& error) {
        EXPECT_EQ(error.getURI(), nullptr);
    }
    EXPECT_EQ(object->getAttributes(), 0);
}

TEST_F(FileObjectTest, CreationTimesCannotBeWritten)
{
    ScratchFolder::write(scratch / "a.txt", "a");
    const P<CFileSystemFileObject> object = CFileSystemFileObject::create(uriOf(scratch / "a.txt"));
    const int64_t before = object->getCreationTime();
    // The call fails even for an existing file and must leave the reported time alone. Once the
    // file is removed, the missing item is what gets reported instead.
    EXPECT_THROW(object->setCreationTime(kWriteTime), CError);
    EXPECT_EQ(object->getCreationTime(), before);
    fs::remove(scratch / "a.txt");
    EXPECT_THROW(object->setCreationTime(kWriteTime), CFileNotFoundError);
}

TEST_F(FileObjectTest, FolderCursorListsEveryEntryButTheDotEntries)
{
    fs::create_directory(scratch / "a");
    ScratchFolder::write(scratch / "b.txt", "b");
    ScratchFolder::write(scratch / ".hidden", "h");
    ScratchFolder::write(scratch / "a b%#?.txt", "odd");
    ScratchFolder::write(scratch / "x:y", "colon");
    // The link's target does not exist. The entry must be listed all the same, so listing cannot
    // depend on reaching the target.
    fs::create_symlink(scratch / "gone", scratch / "dangling");

    const P<CFileSystemFolderCursor> cursor =
        CFileSystemFolderCursor::create(uriOf(scratch.path() + "/"));
    const std::map<std::string, std::string> entries = listEntries(*cursor);

    // Each URI names the entry itself (a folder's in folder form), whatever its characters.
    std::map<std::string, std::string> paths;
    // Parsing the URI text and reading its path back tests the escaping. A bare # or ? would end
    // the path early, and a bare % would be read as the start of an escape.
    for (const auto& [name, uriText] : entries)
        paths[name] = toUTF8Bytes(parseURI(uriText)->getPath());
    const std::map<std::string, std::string> expected = {
        {".hidden", scratch / ".hidden"},       {"a", scratch / "a/"},
        {"a b%#?.txt", scratch / "a b%#?.txt"}, {"b.txt", scratch / "b.txt"},
        {"dangling", scratch / "dangling"},     {"x:y", scratch / "x:y"},
    };
    EXPECT_EQ(paths, expected);
    // A cursor at its end stays there; further calls keep answering false.
    EXPECT_FALSE(cursor->next());
    EXPECT_FALSE(cursor->next());
}

TEST_F(FileObjectTest, FolderCursorEntriesDescribeTheEntry)
{
    ScratchFolder::write(scratch / "data.bin", std::string(77, 'd'));
    setTimes(scratch / "data.bin");
    const P<CFileSystemFolderCursor> cursor =
        CFileSystemFolderCursor::create(uriOf(scratch.path()));
    // The folder holds a single entry, so the first step must land on data.bin whatever the
    // reading order.
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(toUTF8Bytes(cursor->getName()), "data.bin");
    EXPECT_TRUE(cursor->isFile());
    EXPECT_EQ(cursor->getSize(), 77);
    EXPECT_EQ(cursor->getLastWriteTime(), kWriteTime);
    EXPECT_EQ(cursor->getLastAccessTime(), kAccessTime);
    // Writing through the cursor changes the current entry on disk and the attributes the cursor
    // reports for it, with no further next().
    cursor->setAttributes(IFileObject::kAttributeReadOnly);
    EXPECT_EQ(linkModeOf(scratch / "data.bin") & 0222, 0u);
    EXPECT_EQ(cursor->getAttributes(), IFileObject::kAttributeReadOnly);
}

TEST_F(FileObjectTest, FolderURIWithoutSlashStillNamesEntriesInsideTheFolder)
{
    fs::create_directory(scratch / "dir");
    ScratchFolder::write(scratch / "dir/a.txt", "a");
    // By the usual rules for relative URIs, a.txt resolved against .../dir replaces the last
    // segment and gives .../a.txt. The cursor has to treat the base as .../dir/ to get dir/a.txt.
    const P<CFileSystemFolderCursor> cursor =
        CFileSystemFolderCursor::create(uriOf(scratch / "dir"));
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(toUTF8Bytes(cursor->getURI()->getPath()), scratch / "dir/a.txt");
}

TEST_F(FileObjectTest, EmptyMissingAndUnreadableFoldersGiveEmptyCursors)
{
    fs::create_directory(scratch / "empty");
    ScratchFolder::write(scratch / "file.txt", "f");
    // Creating a cursor does not throw for a missing folder or for a regular file. Callers see an
    // empty listing and cannot tell these cases from an empty folder.
    for (const std::string& path :
         {scratch / "empty/", scratch / "missing/", scratch / "file.txt"}) {
        SCOPED_TRACE(path);
        const P<CFileSystemFolderCursor> cursor = CFileSystemFolderCursor::create(uriOf(path));
        EXPECT_FALSE(cursor->next());
        EXPECT_FALSE(cursor->next());
    }
}

TEST_F(FileObjectTest, SubCursorsOpenOnFoldersOnly)
{
    fs::create_directory(scratch / "dir");
    ScratchFolder::write(scratch / "dir/inner.txt", "i");
    ScratchFolder::write(scratch / "file.txt", "f");
    const P<CFileSystemFolderCursor> cursor =
        CFileSystemFolderCursor::create(uriOf(scratch.path() + "/"));
    // The two entries may come in either order, so the loop branches on the type. The count makes
    // sure that both branches ran.
    int seen = 0;
    while (cursor->next()) {
        ++seen;
        if (cursor->isFolder()) {
            // The sub-cursor starts before its first entry and moves by itself; the outer loop
            // goes on afterwards from where it stood.
            const P<IFileObjectCursor> sub = cursor->openSubCursor();
            ASSERT_TRUE(sub->next());
            EXPECT_EQ(toUTF8Bytes(sub->getName()), "inner.txt");
            EXPECT_EQ(toUTF8Bytes(sub->getURI()->getPath()), scratch / "dir/inner.txt");
            EXPECT_FALSE(sub->next());
        } else {
            try {
                cursor->openSubCursor();
                FAIL() << "no error";
            } catch (const CError& error) {
                EXPECT_EQ(toUTF8Bytes(error.getDescription()), "The file object is not a folder.");
            }
        }
    }
    EXPECT_EQ(seen, 2);
}

} // namespace
} // namespace tovu::posix
