/*
 * Checks how icons are written as URIs: a list of theme names becomes a themeicon URI, and an
 * image path with an index becomes an iconfile URI. The expected names for files on disk are asked
 * from GIO at run time, so they follow the type database and theme names of the machine that runs
 * the tests. The fixture gives each test a scratch folder. The lookup by path is checked against
 * GIO first, and its result then serves as the expected value for file objects and cursors over
 * the same file.
 */
#include "FileSystemTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include "framework/core/P.h"
#include "framework/platform/IFileObject.h"
#include "framework/platform/posix/CDesktopFileObject.h"
#include "framework/platform/posix/CFileSystemFileObject.h"
#include "framework/platform/posix/CFileSystemFolderCursor.h"
#include "framework/platform/posix/CItemIDList.h"
#include "framework/platform/posix/CShellFolderCursor.h"
#include "framework/platform/posix/ShellIcons.h"
#include "framework/platform/posix/ShellNamespace.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tovu::posix {
namespace {

using namespace tovu::test;
namespace fs = std::filesystem;

/// The theme's icon names that GIO gives for the file, joined as the icon URI joins them.
std::string gioIconNames(const std::string& path)
{
    // GIO objects are counted by hand here. The file can be released as soon as the query returns,
    // but the icon is only borrowed from the info, so the info is released after the names are
    // copied out. A failed query leaves info null and the result empty.
    GFile* file = g_file_new_for_path(path.c_str());
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_ICON,
                                        G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    g_object_unref(file);
    std::string names;
    if (info) {
        GIcon* icon = g_file_info_get_icon(info);
        if (icon && G_IS_THEMED_ICON(icon)) {
            for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); *name;
                 ++name)
                names += (names.empty() ? "" : ",") + std::string(*name);
        }
        g_object_unref(info);
    }
    return names;
}

TEST(ShellIconURITest, IconURIsNameThemeIconsOrIconFiles)
{
    EXPECT_EQ(textOf(makeThemedIconURI({"folder-open", "folder"}).get()),
              "themeicon:folder-open,folder");
    // Each name is escaped by itself, so a comma inside a name becomes %2C and can't be mistaken
    // for the separator. The empty name is left out, and the two UTF-8 bytes of the last name stay
    // as they are.
    EXPECT_EQ(textOf(makeThemedIconURI({"a b", "x,y", "", "\xC3\xA9"}).get()),
              "themeicon:a%20b,x%2Cy,\xC3\xA9");
    EXPECT_EQ(makeThemedIconURI({}), nullptr);
    // The icon index goes into the fragment with its sign, so -101 ends up as #-101.
    EXPECT_EQ(textOf(makeIconFileURI(text("/usr/share/a b.png"), -101).get()),
              "iconfile:///usr/share/a%20b.png#-101");
    // Reading the URI back gives the unescaped path, with %20 a space again, and the index as the
    // fragment's text.
    const P<IURI> parsed = parseURI(textOf(makeIconFileURI(text("/usr/share/a b.png"), 12).get()));
    EXPECT_EQ(toUTF8Bytes(parsed->getPath()), "/usr/share/a b.png");
    EXPECT_EQ(toUTF8Bytes(parsed->getFragment()), "12");
}

class ShellIconTest : public ::testing::Test
{
protected:
    ScratchFolder scratch;
};

TEST_F(ShellIconTest, FilesAndFoldersGetTheIconsOfTheirType)
{
    ScratchFolder::write(scratch / "notes.txt", "text");
    fs::create_directory(scratch / "dir");

    const std::string fileIcon = textOf(getPathIconURI(uriOf(scratch / "notes.txt"), false).get());
    EXPECT_EQ(fileIcon, "themeicon:" + gioIconNames(scratch / "notes.txt"));
    // The second argument asks for the open look, which makes no difference for a plain file.
    EXPECT_EQ(textOf(getPathIconURI(uriOf(scratch / "notes.txt"), true).get()), fileIcon);

    const std::string closed = textOf(getPathIconURI(uriOf(scratch / "dir/"), false).get());
    const std::string open = textOf(getPathIconURI(uriOf(scratch / "dir/"), true).get());
    EXPECT_EQ(closed, "themeicon:" + gioIconNames(scratch / "dir"));
    // An open folder puts folder-open before the names of the closed one. The substr call cuts the
    // ten characters of "themeicon:" off, so that the prefix isn't repeated in the middle.
    EXPECT_EQ(open, "themeicon:folder-open," + closed.substr(std::string("themeicon:").size()));

    EXPECT_NE(getPathIconURI(parseURI("file:///"), false), nullptr);
}

TEST_F(ShellIconTest, MissingItemsAndOtherURIsHaveNoIcon)
{
    // The first URI has the right scheme but no file behind it; the other two have schemes that
    // this lookup doesn't serve. The result is null in each case, not an exception.
    for (const std::string& uri :
         {"file://" + (scratch / "missing.txt"), std::string("http://example.org/a.txt"),
          std::string("shellid:/")}) {
        SCOPED_TRACE(uri);
        EXPECT_EQ(getPathIconURI(parseURI(uri), false), nullptr);
    }
}

TEST_F(ShellIconTest, EveryKindOfFileObjectNamesItsIcon)
{
    ScratchFolder::write(scratch / "notes.txt", "text");
    const std::string expected = textOf(getPathIconURI(uriOf(scratch / "notes.txt"), false).get());
    // Without this check the comparisons below would also hold if no source had an icon at all.
    ASSERT_NE(expected, "<null>");

    EXPECT_EQ(
        textOf(
            CFileSystemFileObject::create(uriOf(scratch / "notes.txt"))->getIconURI(false).get()),
        expected);
    const P<CFileSystemFolderCursor> folderCursor =
        CFileSystemFolderCursor::create(uriOf(scratch.path()));
    // A cursor has to be moved before it stands on an item. The file is the only entry in the
    // folder, so the first step reaches it.
    ASSERT_TRUE(folderCursor->next());
    EXPECT_EQ(textOf(folderCursor->getIconURI(false).get()), expected);
    const P<CShellFolderCursor> shellCursor = CShellFolderCursor::create(uriOf(scratch.path()));
    ASSERT_TRUE(shellCursor->next());
    EXPECT_EQ(textOf(shellCursor->getIconURI(false).get()), expected);

    EXPECT_EQ(textOf(CDesktopFileObject::create()->getIconURI(false).get()),
              "themeicon:user-desktop");
    // The computer has no path to look up, so its icon is asked for through an item list. Asking
    // for the open look leaves the name unchanged.
    P<CItemIDList> computer = CItemIDList::createEmpty();
    computer->appendItem(makeComputerItem());
    EXPECT_EQ(textOf(getFileInfoIconURI(*computer, true).get()), "themeicon:computer");
}

} // namespace
} // namespace tovu::posix
