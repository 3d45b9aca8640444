/*
 * Pins down how errno values turn into exceptions. A message template has its placeholders filled
 * with the system's text and the file name of the given object, while ENOENT and ENOTDIR lead to a
 * file-not-found error that disregards the template and carries the object's URI if one can be
 * had. The tests raise an error directly, or after a real failed open(), and inspect the type,
 * code, text and URI of what they catch.
 */
#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/posix/PosixError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace tovu::posix {
namespace {

TEST(PosixErrorTest, SystemTextFillsThePlaceholder)
{
    try {
        raisePosixError(EACCES, latin1Literal("Cannot delete: %ERRORDESC%"));
        // Records a failure and returns from the test. Without it, a call that came back normally
        // would skip the handler and pass unnoticed.
        FAIL() << "no exception";
    } catch (const CError& error) {
        EXPECT_TRUE(error.getDescription() == "Cannot delete: Permission denied");
        EXPECT_TRUE(error.getTitle() == "Error");
    }
}

// With no template there is no prefix either: the description is exactly what getSystemErrorText()
// gives for the code.
TEST(PosixErrorTest, WithoutDescriptionTheSystemTextIsTheDescription)
{
    try {
        raisePosixError(EEXIST);
        FAIL() << "no exception";
    } catch (const CError& error) {
        EXPECT_TRUE(error.getDescription() == "File exists");
    }
    EXPECT_TRUE(getSystemErrorText(EEXIST) == "File exists");
}

TEST(PosixErrorTest, ErrorsKeepTheirCodeAndNameTheObjectsFileInOnePass)
{
    // A file name that holds the placeholders themselves stays as it is.
    P<CURI> uri = CURI::create(utf8String("file:///data/%25ERRORDESC%25/%25FILE%25.txt"));
    try {
        // "%25" in the URI decodes to "%", so the path contains both placeholders literally.
        // Filling one after the other over the whole text would replace them inside the path as
        // well; the expected text has them intact.
        raisePosixError(EACCES, latin1Literal("Error reading '%FILE%' (%ERRORDESC%)."), uri.get());
        FAIL() << "no exception";
    } catch (const CPosixError& error) {
        EXPECT_EQ(error.getErrorCode(), EACCES);
        EXPECT_TRUE(error.getDescription()
                    == "Error reading '/data/%ERRORDESC%/%FILE%.txt' (Permission denied).");
        // The copy is held as the base type, so the cast below checks that clone() kept the
        // derived class and with it the error code. A reference cast throws std::bad_cast if it
        // did not.
        P<CException> copy = error.clone();
        EXPECT_EQ(dynamic_cast<CPosixError&>(*copy).getErrorCode(), EACCES);
        EXPECT_TRUE(copy->getDescription() == error.getDescription());
    }
    // The same for an item known by its path alone.
    try {
        // Here the path is passed as text and not through an object; it contains a placeholder
        // too, so the single pass is checked on this route as well.
        raisePosixPathError(EISDIR, latin1Literal("'%FILE%': %ERRORDESC%"),
                            latin1Literal("/a/%ERRORDESC%"));
        FAIL() << "no exception";
    } catch (const CPosixError& error) {
        EXPECT_EQ(error.getErrorCode(), EISDIR);
        EXPECT_TRUE(error.getDescription() == "'/a/%ERRORDESC%': Is a directory");
    }
    // Without an object "%FILE%" is left alone.
    try {
        // Without an object only "%ERRORDESC%" has something to stand for, so the other
        // placeholder stays visible in the message.
        raisePosixError(ENOSPC, latin1Literal("%FILE%: %ERRORDESC%"));
        FAIL() << "no exception";
    } catch (const CPosixError& error) {
        EXPECT_EQ(error.getErrorCode(), ENOSPC);
        EXPECT_TRUE(error.getDescription() == "%FILE%: No space left on device");
    }
}

// Stands for an object that leads to no URI, neither by its type nor by a cast hook.
class CPlainObject : public CObject
{};

/// An object that is not a URI but names one through its cast hook.
class CURIHolder : public CObject
{
public:
    // Keeps a reference, so the pointer handed out by queryCast() stays valid as long as the
    // holder does.
    explicit CURIHolder(const P<CURI>& uri) : m_uri(uri) {}
    // Answers a cast to IURI by redirecting to the held URI and leaves other targets to the base
    // class. This lets the error code find a URI in an object that does not implement the
    // interface.
    bool queryCast(const std::type_info& target, IBase*& redirect,
                   const CCastAggregate*& aggregates) const override
    {
        if (target != typeid(IURI))
            return CObject::queryCast(target, redirect, aggregates);
        redirect = m_uri.get();
        aggregates = nullptr;
        return true;
    }

private:
    P<CURI> m_uri;
};

TEST(PosixErrorTest, MissingFilesRaiseFileNotFoundForTheObjectsURI)
{
    P<CURI> uri = CURI::create(utf8String("file:///no/such/file.txt"));
    P<CPlainObject> plain = adopt(new CPlainObject());
    P<CURIHolder> holder = adopt(new CURIHolder(uri));
    struct Case
    {
        const char* name;
        int code;
        const IBase* object;
        const char* uriText; // null: the error holds no URI
    };
    // The object pointers are borrowed from the three variables above, which live until the end of
    // the test.
    const std::vector<Case> cases = {
        {"no such file, the URI itself", ENOENT, uri.get(), "file:///no/such/file.txt"},
        {"not a folder, the URI itself", ENOTDIR, uri.get(), "file:///no/such/file.txt"},
        {"URI named by the cast hook", ENOENT, holder.get(), "file:///no/such/file.txt"},
        {"object without URI", ENOENT, plain.get(), nullptr},
        {"no object", ENOTDIR, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // An exception of another type is not caught below; it leaves the test and GoogleTest
            // reports it as a failure.
            raisePosixError(c.code, latin1Literal("Ignored: %ERRORDESC%"), c.object);
            FAIL() << "no exception";
        } catch (const CFileNotFoundError& error) {
            P<IURI> held = error.getURI();
            if (c.uriText) {
                // Must stop on null, because the next line dereferences the pointer.
                ASSERT_NE(held, nullptr);
                EXPECT_EQ(toUTF8Bytes(held->toString()), c.uriText);
                EXPECT_EQ(toUTF8Bytes(error.getDescription()),
                          "The file '/no/such/file.txt' was not found.");
            } else {
                EXPECT_EQ(held, nullptr);
                EXPECT_EQ(toUTF8Bytes(error.getDescription()), "The file was not found.");
            }
        }
    }
}

TEST(PosixErrorTest, FailedOpensOfMissingPathsRaiseFileNotFound)
{
    // A missing name, and a path that runs through a file as if it were a folder.
    for (const char* path : {"/nonexistent-folder-of-a-test/x", "/proc/self/status/x"}) {
        SCOPED_TRACE(path);
        // Lets the kernel supply the codes: the missing folder gives ENOENT, the path through a
        // regular file gives ENOTDIR.
        const int fd = open(path, O_RDONLY);
        ASSERT_EQ(fd, -1);
        // Saved at once, since the calls that build the URI may change errno.
        const int code = errno;
        P<CURI> uri = CURI::create(utf8String((std::string("file://") + path).c_str()));
        EXPECT_THROW(raisePosixError(code, String(), uri.get()), CFileNotFoundError);
    }
    EXPECT_THROW(raisePosixError(EACCES, String(), nullptr), CError);
    try {
        // The handler for the more specific error stands first; behind the one for CError it would
        // not be reached.
        raisePosixError(EISDIR, String(), nullptr);
    } catch (const CFileNotFoundError&) {
        FAIL() << "only missing files raise CFileNotFoundError";
    } catch (const CError&) {
    }
}

} // namespace
} // namespace tovu::posix
