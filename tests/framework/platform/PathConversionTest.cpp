#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/IURI.h"
#include "framework/platform/NativePath.h"
#include "framework/platform/posix/PathConversion.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>
#include <vector>

namespace tovu::posix {
namespace {

P<CURI> parse(const char* text)
{
    return CURI::create(utf8String(text));
}

std::string currentFolder()
{
    char buffer[PATH_MAX];
    EXPECT_NE(getcwd(buffer, sizeof buffer), nullptr);
    return buffer;
}

struct ToPathCase
{
    const char* uri;
    bool local;
    const char* path; // with keepOtherURIs false; null: the null string
};

TEST(PathConversionTest, LocalFileURIsGiveTheirDecodedPath)
{
    const std::vector<ToPathCase> cases = {
        {"file:///home/u/a.txt", true, "/home/u/a.txt"},
        {"file://localhost/tmp/x", true, "/tmp/x"},
        {"FILE://LocalHost/tmp/x", true, "/tmp/x"},
        {"file:/tmp/x", true, "/tmp/x"},
        {"file:///tmp/My%20Disc/%C3%A9%23.txt?q#f", true, "/tmp/My Disc/\xC3\xA9#.txt"},
        {"file:///tmp/a%2Fb/", true, "/tmp/a/b/"},
        {"file:///tmp/a/./b/../c", true, "/tmp/a/c"},
        {"dir/a.txt", true, "dir/a.txt"},
        {"dir\\a.txt", true, "dir\\a.txt"},
        // Drive letters and UNC forms are plain names here.
        {"file:///C:/dir/a.txt", true, "/C:/dir/a.txt"},
        {"file://", true, nullptr},
        {"?only=query", true, nullptr},
        // Not this machine, or not a file.
        {"file://server/share/a.txt", false, ""},
        {"//server/share/a.txt", false, ""},
        {"file://user@localhost/x", false, ""},
        {"file://localhost:80/x", false, ""},
        {"file://localhost:x/x", false, ""},
        {"registry:HKEY_CURRENT_USER/Software", false, ""},
        {"http://user:secret@host/x", false, ""},
        {"", false, ""},
    };
    for (const ToPathCase& c : cases) {
        SCOPED_TRACE(c.uri);
        P<CURI> uri = parse(c.uri);
        EXPECT_EQ(isLocalFileURI(uri.get()), c.local);
        String path = uriToPath(uri.get(), false);
        EXPECT_EQ(path.isNull(), c.path == nullptr);
        EXPECT_EQ(toUTF8Bytes(path), c.path ? c.path : "");
        String kept = uriToPath(uri.get(), true);
        EXPECT_EQ(toUTF8Bytes(kept), c.local || !*c.uri ? toUTF8Bytes(path) : c.uri);
        EXPECT_EQ(toUTF8Bytes(getNativePath(uri.get(), false)), toUTF8Bytes(path));
    }
    EXPECT_EQ(toUTF8Bytes(uriToPath(nullptr, true)), "");
}

TEST(PathConversionTest, APathWithANulCharacterIsRefused)
{
    for (const char* text : {"file:///tmp/a.txt%00.png", "a%00", "file://localhost/%00"}) {
        SCOPED_TRACE(text);
        P<CURI> uri = parse(text);
        EXPECT_TRUE(hasRefusedPath(uri.get()));
        for (bool keep : {false, true}) {
            try {
                uriToPath(uri.get(), keep);
                FAIL() << "no exception";
            } catch (const CFileNotFoundError& error) {
                ASSERT_NE(error.getURI(), nullptr);
                EXPECT_EQ(toUTF8Bytes(error.getURI()->toString()), text);
                EXPECT_EQ(toUTF8Bytes(error.getDescription()),
                          std::string("The file '") + text + "' was not found.");
            }
        }
    }
    // A path built from a text that holds U+0000 is refused the same way.
    const char16_t withNul[] = u"/tmp/a.txt\0.png";
    P<IURI> built = pathToURI(wideStringN(withNul, 15));
    EXPECT_EQ(toUTF8Bytes(built->toString()), "file:///tmp/a.txt%00.png");
    EXPECT_THROW(uriToPath(built.get(), true), CFileNotFoundError);
    // Elsewhere an escaped zero is just text.
    EXPECT_FALSE(hasRefusedPath(parse("http://h/a%00").get()));
    EXPECT_EQ(toUTF8Bytes(uriToPath(parse("http://h/a%00").get(), true)), "http://h/a%00");
}

TEST(PathConversionTest, PathsBecomeFileURIsThatGiveThePathBack)
{
    const std::string cwd = currentFolder();
    const std::string folder = cwd == "/" ? "/" : cwd + "/";
    struct Case
    {
        std::string path;
        std::string uriText; // empty: not checked
        std::string pathBack;
    };
    const std::vector<Case> cases = {
        {"/home/u/a.txt", "file:///home/u/a.txt", "/home/u/a.txt"},
        {"/tmp/My Disc/\xC3\xA9#1?%.txt", "file:///tmp/My%20Disc/\xC3\xA9%231%3f%25.txt",
         "/tmp/My Disc/\xC3\xA9#1?%.txt"},
        {"/tmp/dir/", "file:///tmp/dir/", "/tmp/dir/"},
        {"/", "file:///", "/"},
        {"//double/slash", "file:////double/slash", "//double/slash"},
        {"/a;b=c/@d:e,f+g$h&i", "file:///a;b=c/@d:e,f+g$h&i", "/a;b=c/@d:e,f+g$h&i"},
        {"/tmp/\xF0\x9F\x98\x80 \\x", "file:///tmp/\xF0\x9F\x98\x80%20%5cx",
         "/tmp/\xF0\x9F\x98\x80 \\x"},
        // Relative paths are taken from the current folder; a first segment with ":" is a
        // file name, not a scheme.
        {"a:b.txt", "", folder + "a:b.txt"},
        {"C:\\Windows\\", "", folder + "C:\\Windows\\"},
        {"\\\\server\\share", "", folder + "\\\\server\\share"},
        {"sub/readme.txt", "", folder + "sub/readme.txt"},
        // Dot segments are removed from the text.
        {"/tmp/a/./b/../c", "file:///tmp/a/c", "/tmp/a/c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        P<IURI> uri = pathToURI(utf8String(c.path.c_str()));
        EXPECT_TRUE(uri->isScheme(latin1Literal("file")));
        EXPECT_TRUE(isLocalFileURI(uri.get()));
        if (!c.uriText.empty()) {
            EXPECT_EQ(toUTF8Bytes(uri->toString()), c.uriText);
        }
        EXPECT_EQ(toUTF8Bytes(uriToPath(uri.get(), false)), c.pathBack);
        // The text of the URI, parsed again, names the same file.
        P<CURI> reparsed = CURI::create(uri->toString());
        EXPECT_TRUE(reparsed->isScheme(latin1Literal("file")));
        EXPECT_EQ(toUTF8Bytes(uriToPath(reparsed.get(), false)), c.pathBack);
    }
}

TEST(PathConversionTest, TheEmptyPathGivesTheEmptyURI)
{
    P<IURI> uri = pathToURI(emptyString());
    EXPECT_TRUE(uri->isEmpty());
    EXPECT_TRUE(uri->isRelative());
    EXPECT_EQ(toUTF8Bytes(uriToPath(uri.get(), true)), "");
}

TEST(PathConversionTest, DisplayPathShowsLocalPathsAndMasksPasswords)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"file:///tmp/My%20Disc/a.txt", "/tmp/My Disc/a.txt"},
        {"file:///tmp/a.txt%00.png", "file:///tmp/a.txt%00.png"},
        {"file://", "file://"},
        {"http://user:secret@host/x", "http://user:***@host/x"},
        {"file://user:secret@server/x", "file://user:***@server/x"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(toUTF8Bytes(getDisplayPath(parse(text).get())), shown);
    }
    EXPECT_TRUE(getDisplayPath(nullptr).isNull());
}

} // namespace
} // namespace tovu::posix
