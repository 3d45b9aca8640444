/*
 * Checks the shell namespace, in which an item is named by a list of byte strings. The first tests
 * convert such lists to shellid URIs and back, with the errors for malformed input, and split
 * lists into parent and last item. The fixture tests then use real files in a scratch folder:
 * paths become lists and lists become paths, folders are bound, and cursors walk over them. listOf
 * and pathList build the expected lists item by item, so that results can be compared without
 * going through the conversion under test.
 */
#include "FileSystemTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/P.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/IFileObject.h"
#include "framework/platform/posix/CItemIDList.h"
#include "framework/platform/posix/CShellFileObject.h"
#include "framework/platform/posix/CShellFolder.h"
#include "framework/platform/posix/CShellFolderCursor.h"
#include "framework/platform/posix/ShellNamespace.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tovu::posix {
namespace {

using test::description;

using namespace tovu::test;
namespace fs = std::filesystem;

// Appends the items in the given order, from the outermost to the innermost. An empty vector gives
// the empty list.
P<CItemIDList> listOf(const std::vector<std::string>& items)
{
    P<CItemIDList> list = CItemIDList::createEmpty();
    for (const std::string& item : items)
        list->appendItem(item);
    return list;
}

/// The item list of an absolute path, as the namespace builds it.
P<CItemIDList> pathList(const std::string& path)
{
    // For "/tmp/a" this gives four items: the computer, the location "/", and the children "tmp"
    // and "a". The path "/" gives just the first two. Other paths must not end in a slash, because
    // std::filesystem would then yield an empty last part and add a child without a name.
    std::vector<std::string> items = {makeComputerItem(), makeLocationItem("/")};
    for (const fs::path& part : fs::path(path).relative_path())
        items.push_back(makeChildItem(part.string()));
    return listOf(items);
}

TEST(ShellItemListTest, ListsAreWrittenAsHexSegments)
{
    // Each byte becomes two lower-case hex digits and each item one segment, so the bytes 2f 43 3a
    // are written as 2f433a.
    const P<CItemIDList> two = listOf({"\x1f\x50", "\x2f\x43\x3a"});
    EXPECT_EQ(textOf(itemIDListToURI(*two, false).get()), "shellid:/1f50/2f433a");
    // The second argument marks the list as a folder, which adds a slash at the end. The empty
    // list already ends in one and gets no second.
    EXPECT_EQ(textOf(itemIDListToURI(*two, true).get()), "shellid:/1f50/2f433a/");
    const P<CItemIDList> empty = CItemIDList::createEmpty();
    EXPECT_EQ(textOf(itemIDListToURI(*empty, false).get()), "shellid:/");
    EXPECT_EQ(textOf(itemIDListToURI(*empty, true).get()), "shellid:/");
    EXPECT_EQ(textOf(getDesktopURI().get()), "shellid:/");
}

TEST(ShellItemListTest, ListsSurviveTheirURIsByteForByte)
{
    // One item with all 256 byte values, including zero, shows that items are handled by length
    // and not as C strings.
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.push_back(static_cast<char>(b));
    // The zero byte needs the constructor with a count, since the literal "\0" would convert to an
    // empty string. "/" and "%2F" would be split or unescaped if items were written as plain text.
    // The 0xAB item has exactly the largest size allowed, the counterpart of the one that is a
    // byte too long in the next test.
    const std::vector<std::vector<std::string>> lists = {
        {},
        {"x"},
        {everyByte},
        {std::string(1, '\0'), "/", "%2F"},
        {std::string(CItemIDList::kMaximumItemSize, '\xAB')},
        {makeComputerItem(), makeLocationItem("/"), makeChildItem("a b"),
         makeChildItem("\xC3\xA9t\xC3\xA9")},
    };
    for (size_t i = 0; i < lists.size(); ++i) {
        // The slash that marks a folder must not come back as an extra empty item.
        for (const bool folder : {false, true}) {
            SCOPED_TRACE(testing::Message() << "list " << i << (folder ? " as folder" : ""));
            const P<CItemIDList> list = listOf(lists[i]);
            const P<CItemIDList> back = uriToItemIDList(itemIDListToURI(*list, folder));
            EXPECT_TRUE(back->equals(*list));
        }
    }
    // Digits are read in either case.
    EXPECT_TRUE(uriToItemIDList(parseURI("shellid:/1F50/2f433A"))
                    ->equals(*listOf({"\x1f\x50", "\x2f\x43\x3a"})));
    EXPECT_TRUE(uriToItemIDList(parseURI("SHELLID:/"))->equals(*CItemIDList::createEmpty()));
}

TEST(ShellItemListTest, MalformedShellURIsAreRefused)
{
    // Two digits make one byte, so this segment decodes to a single byte more than an item may
    // hold.
    const std::string tooLong =
        "shellid:/" + std::string((CItemIDList::kMaximumItemSize + 1) * 2, 'a');
    // Pairs a URI with the kind of error it must cause. The word is compared in the catch clause
    // that is reached.
    struct Case
    {
        std::string uri;
        const char* error; // "format", "parse" or "type"
    };
    // The "format" cases have a host part or a path that doesn't start with a slash. The "parse"
    // cases have the right shape but bad segments: letters that aren't hex digits, an odd number
    // of digits, an empty segment, escaped bytes that aren't digits, or too much data. One slash
    // at the end is accepted, two are not.
    const std::vector<Case> cases = {
        {"shellid:abc", "format"},    {"shellid://x", "format"},    {"shellid:", "format"},
        {"shellid:/xy", "parse"},     {"shellid:/1f5", "parse"},    {"shellid:/1f50//2f", "parse"},
        {"shellid:/1f50//", "parse"}, {"shellid:/%E9%E9", "parse"}, {tooLong, "parse"},
        {"file:///c:/", "type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri.substr(0, 40));
        const P<IURI> uri = parseURI(c.uri);
        // FAIL returns from the whole test, so the remaining cases are not tried once a URI is
        // wrongly accepted. An exception of a type not caught here leaves the test and fails it
        // too.
        try {
            uriToItemIDList(uri);
            FAIL() << "no error";
        } catch (const CURIFormatError& error) {
            EXPECT_STREQ(c.error, "format");
            EXPECT_EQ(textOf(error.getURI().get()), c.uri);
        } catch (const CParseError& error) {
            EXPECT_STREQ(c.error, "parse");
            EXPECT_EQ(description(error), "Error parsing hex data.");
        } catch (const CURITypeNotSupportedError& error) {
            EXPECT_STREQ(c.error, "type");
            EXPECT_EQ(textOf(error.getURI().get()), c.uri);
        }
    }
}

TEST(ShellItemListTest, SplitLastItemSeparatesParentAndItem)
{
    // The same two variables are used for all three calls, so each call must replace what the one
    // before it left there.
    P<CItemIDList> parent, last;
    splitLastItem(*listOf({"a", "b", "c"}), parent, last);
    EXPECT_TRUE(parent->equals(*listOf({"a", "b"})));
    EXPECT_TRUE(last->equals(*listOf({"c"})));

    splitLastItem(*listOf({"a"}), parent, last);
    EXPECT_TRUE(parent->equals(*CItemIDList::createEmpty()));
    EXPECT_TRUE(last->equals(*listOf({"a"})));

    // The empty list has no parent, which is reported as null. This differs from a list of one
    // item, whose parent is the empty list.
    splitLastItem(*CItemIDList::createEmpty(), parent, last);
    EXPECT_EQ(parent, nullptr);
    EXPECT_TRUE(last->equals(*CItemIDList::createEmpty()));
}

class ShellItemTest : public ::testing::Test
{
protected:
    ScratchFolder scratch;
};

TEST_F(ShellItemTest, PathsAndListsConvertBothWays)
{
    fs::create_directory(scratch / "dir");
    // The slash at the end of the path adds no item: the list equals the one built from the path
    // without it.
    const P<CItemIDList> list = pathToItemIDList(text(scratch / "dir/"));
    EXPECT_TRUE(list->equals(*pathList(scratch / "dir")));
    EXPECT_EQ(toUTF8Bytes(itemIDListToPath(*list, false)), scratch / "dir");
    EXPECT_EQ(toUTF8Bytes(itemIDListToPath(*list, true)), scratch / "dir/");
    EXPECT_EQ(textOf(toFileURI(itemIDListToURI(*list, true)).get()),
              textOf(uriOf(scratch / "dir/").get()));
    // The root's path is a slash already, so asking for the folder form doesn't double it.
    EXPECT_EQ(toUTF8Bytes(itemIDListToPath(*pathList("/"), true)), "/");

    // None of these lists names a place in the file system: nothing at all, the computer alone, an
    // item of unknown kind, and a child with no location before it.
    for (const std::vector<std::string>& items : std::vector<std::vector<std::string>>{
             {}, {makeComputerItem()}, {"Xjunk"}, {makeChildItem("etc")}}) {
        try {
            itemIDListToPath(*listOf(items), false);
            FAIL() << "no error";
        } catch (const CError& error) {
            EXPECT_EQ(description(error), "The ITEMIDLIST does not refer to a path.");
        }
    }
    // A path has to be absolute and has to exist. The empty path gives the same error as the other
    // two.
    for (const std::string& path :
         {scratch / "missing", std::string("relative/path"), std::string()}) {
        SCOPED_TRACE(path);
        try {
            pathToItemIDList(text(path));
            FAIL() << "no error";
        } catch (const CError& error) {
            EXPECT_EQ(description(error), "Error obtaining ITEMIDLIST from path or name.");
        }
    }
}

TEST_F(ShellItemTest, OnlyListsThatLeadToFoldersCanBeBound)
{
    ScratchFolder::write(scratch / "file.txt", "f");
    // Binding fails for a file, for something that doesn't exist, for an unknown item, and for
    // items in an order that leads nowhere, such as a computer inside a computer. The last two
    // contain "..", so a list can't be used to climb out of the folder it names.
    const std::vector<P<CItemIDList>> refused = {
        pathList(scratch / "file.txt"),
        pathList(scratch / "missing"),
        listOf({"Xjunk"}),
        listOf({makeChildItem("etc")}),
        listOf({makeComputerItem(), makeComputerItem()}),
        listOf({makeComputerItem(), makeLocationItem("/"), makeChildItem("..")}),
        listOf({makeLocationItem("/tmp/../etc")}),
    };
    for (size_t i = 0; i < refused.size(); ++i) {
        SCOPED_TRACE(i);
        try {
            CShellFolder::create(refused[i].get());
            FAIL() << "no error";
        } catch (const CError& error) {
            EXPECT_EQ(description(error), "Error binding to shell folder.");
        }
    }
    // Null is accepted in place of a list, unlike the lists above.
    EXPECT_NO_THROW(CShellFolder::create(nullptr));
    EXPECT_NO_THROW(CShellFolder::create(pathList(scratch.path()).get()));
}

TEST_F(ShellItemTest, ShellCursorListsFoldersAndFilesButNoHiddenItems)
{
    // Of the four entries, the name with a leading dot and the one ending in a tilde count as
    // hidden, so two are left.
    fs::create_directory(scratch / "sub");
    ScratchFolder::write(scratch / "a b.txt", "hello");
    ScratchFolder::write(scratch / ".hidden", "h");
    ScratchFolder::write(scratch / "backup~", "b");

    const P<CShellFolderCursor> cursor = CShellFolderCursor::create(uriOf(scratch.path() + "/"));
    // Before the first step the cursor stands on nothing: it has no URI and no type.
    EXPECT_EQ(cursor->getURI(), nullptr);
    EXPECT_EQ(cursor->getType(), IFileObject::kTypeNotSet);

    // The map sorts by name, so the check doesn't depend on the order in which the folder is read.
    std::map<std::string, std::string> entries;
    while (cursor->next()) {
        const std::string name = toUTF8Bytes(cursor->getName());
        entries[name] = textOf(cursor->getURI().get());
        if (name == "sub") {
            EXPECT_TRUE(cursor->isFolder());
            EXPECT_TRUE(cursor->mayHaveChildren());
            EXPECT_TRUE(cursor->isFileSystemAncestor());
        } else {
            EXPECT_TRUE(cursor->isFile());
            EXPECT_FALSE(cursor->mayHaveChildren());
            // "hello" has five bytes. The hidden files hold one byte each, so they would fail here
            // as well if they were listed.
            EXPECT_EQ(cursor->getSize(), 5);
        }
    }
    const std::map<std::string, std::string> expected = {
        {"a b.txt", textOf(uriOf(scratch / "a b.txt").get())},
        {"sub", textOf(uriOf(scratch / "sub/").get())},
    };
    EXPECT_EQ(entries, expected);
    // Stepping again after the end gives false again.
    EXPECT_FALSE(cursor->next());
}

TEST_F(ShellItemTest, ShellCursorOverTheRootShowsTheComputerAndTheHomeFolder)
{
    // This URI stands for the empty list, the root of the namespace.
    const P<CShellFolderCursor> root = CShellFolderCursor::create(parseURI("shellid:/"));
    ASSERT_TRUE(root->next());
    EXPECT_EQ(toUTF8Bytes(root->getName()), "Computer");
    const std::string computerURI = textOf(root->getURI().get());
    EXPECT_EQ(computerURI, textOf(itemIDListToURI(*listOf({makeComputerItem()}), true).get()));
    EXPECT_TRUE(root->isFolder());
    EXPECT_TRUE(root->isFileSystemAncestor());
    // The computer has no file behind it, so size and time are -1 for unknown, and attempts to
    // change it are refused with an error instead of being ignored.
    EXPECT_EQ(root->getSize(), -1);
    EXPECT_EQ(root->getLastWriteTime(), -1);
    EXPECT_THROW(root->setAttributes(0), CReadOnlyError);
    EXPECT_THROW(root->setCreationTime(0), CReadOnlyError);

    // The computer folder holds the file system's root first.
    const P<IFileObjectCursor> computer = root->openSubCursor();
    ASSERT_TRUE(computer->next());
    EXPECT_EQ(textOf(computer->getURI().get()), "file:///");

    ASSERT_TRUE(root->next());
    // The folder URI ends in a slash, so "/home/u" is expected as "/home/u/". A home folder of "/"
    // already has its slash and must not get another.
    const std::string home = fs::path(g_get_home_dir()).lexically_normal().string();
    EXPECT_EQ(toUTF8Bytes(root->getURI()->getPath()), home + (home == "/" ? "" : "/"));
    EXPECT_FALSE(root->next());
}

TEST_F(ShellItemTest, ShellItemsOfFilesWriteThroughToTheFile)
{
    const std::string path = scratch / "a.txt";
    ScratchFolder::write(path, "abc");
    const P<CShellFolderCursor> cursor = CShellFolderCursor::create(uriOf(scratch.path()));
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->getAttributes(), 0);
    // The change goes to the file itself, not just to values held by the cursor: the mask 0222
    // covers the write bits of owner, group and others, and none may be left. The cursor reports
    // the new attribute without being moved.
    cursor->setAttributes(IFileObject::kAttributeReadOnly);
    EXPECT_EQ(cursor->getAttributes(), IFileObject::kAttributeReadOnly);
    struct stat status
    {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0222, 0u);
    EXPECT_EQ(cursor->getSize(), 3);

    // A file can't be entered like a folder. The error is the same as for binding a list that
    // leads to a file.
    try {
        cursor->openSubCursor();
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(description(error), "Error binding to shell folder.");
    }
}

TEST_F(ShellItemTest, ShellCursorsRefuseOtherSchemes)
{
    // The scheme is checked when the cursor is created, so the error comes before any step.
    EXPECT_THROW(CShellFolderCursor::create(parseURI("registry:HKEY_CURRENT_USER/x")),
                 CURITypeNotSupportedError);
}

TEST_F(ShellItemTest, ShellCursorsEndQuietlyOnUnreadableFolders)
{
    fs::create_directory(scratch / "locked");
    ::chmod((scratch / "locked").c_str(), 0);
    // A user such as root can read the folder in spite of its mode, and the test would then prove
    // nothing.
    if (::access((scratch / "locked").c_str(), R_OK) == 0)
        GTEST_SKIP() << "permissions are not enforced for this user";
    // Creating the cursor succeeds although the folder can't be read. The first step then reports
    // the end, as for an empty folder, and throws nothing.
    const P<CShellFolderCursor> cursor = CShellFolderCursor::create(uriOf(scratch / "locked/"));
    EXPECT_FALSE(cursor->next());
    ::chmod((scratch / "locked").c_str(), 0700);
}

} // namespace
} // namespace tovu::posix
