/*
 * Checks the framework's exception classes: how each constructor composes title and description,
 * what a clone shares with its original, and what what() returns. The first tests build errors
 * through factory functions and read the texts back as UTF-8. The later ones look at pointers as
 * well as characters, because what() may hand out the description's own bytes or a buffer that the
 * thread's next call overwrites. The locale test changes process-wide state and ends on the "C"
 * locale that a C++ program starts with.
 */
#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/Cast.h"
#include "framework/core/IString.h"
#include "framework/core/Localize.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "tests/framework/core/StringTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <typeinfo>

namespace tovu {
namespace {

using test::bytesOf;

// Overrides toString() so that an error about this object has a short, fixed text to expect.
class CSample : public CObject
{
public:
    String toString() const override { return latin1String("sample"); }
};

// Keeps the inherited toString(), whose text is built from the class name.
class CQuiet : public CObject
{};

// Neither sample class implements this interface, so a cast to it from either has to fail.
class IMissing : public virtual IBase
{};

struct TextCase
{
    const char* name;
    // A factory rather than a finished error, so that construction happens inside the loop, under
    // the trace that names the row.
    std::function<P<CException>()> make;
    std::string title;
    std::string description;
};

TEST(ExceptionTest, ConstructorsComposeTheirTexts)
{
    P<CSample> sample = adopt(new CSample());
    P<CQuiet> quiet = adopt(new CQuiet());
    // The constructors take the description first and the title second, while the rows list the
    // expected title first. Some factories capture sample or quiet by reference, so both must
    // outlive this table.
    const TextCase cases[] = {
        {"exception keeps its texts",
         [] { return P<CException>(adopt(new CException(latin1String("d"), latin1String("t")))); },
         "t", "d"},
        {"error from null texts", [] { return P<CException>(adopt(new CError())); }, "Error",
         "Unspecified error"},
        {"error keeps empty texts",
         [] { return P<CException>(adopt(new CError(emptyString(), emptyString()))); }, "", ""},
        {"error keeps given texts",
         [] {
             return P<CException>(
                 adopt(new CError(latin1String("disk full"), latin1String("Oops"))));
         },
         "Oops", "disk full"},
        {"object error without object or description",
         [] { return P<CException>(adopt(new CObjectError(nullptr, String()))); }, "Object error",
         "unknown object"},
        {"object error fills the placeholder without object",
         [] {
             // Both occurrences of the placeholder are replaced. With an object, as in the next
             // row, the replacement is "object: " followed by its toString(), so "[%OBJECTDESC%]"
             // becomes "[object: sample]".
             return P<CException>(
                 adopt(new CObjectError(nullptr, latin1String("bad %OBJECTDESC%, %OBJECTDESC%"))));
         },
         "Object error", "bad unknown object, unknown object"},
        {"object error names the object by its text",
         [&] {
             return P<CException>(
                 adopt(new CObjectError(sample.get(), latin1String("[%OBJECTDESC%]"))));
         },
         "Object error", "[object: sample]"},
        {"object error with object and no description",
         [&] { return P<CException>(adopt(new CObjectError(quiet.get(), String()))); },
         "Object error", "object: class tovu::(anonymous namespace)::CQuiet object"},
        {"method not implemented with a name",
         [] { return P<CException>(adopt(new CMethodNotImplementedError(latin1String("open")))); },
         "Object error", "Method not implemented (): open."},
        {"method not implemented without a name",
         [] { return P<CException>(adopt(new CMethodNotImplementedError())); }, "Object error",
         "Method not implemented (): unspecified method."},
        {"cast error names both types",
         [&] { return P<CException>(adopt(new CCastError(typeid(IMissing), quiet.get()))); },
         "Cast error",
         "Error casting a 'class tovu::(anonymous namespace)::CQuiet' object to "
         "'class tovu::(anonymous namespace)::IMissing'."},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        P<CException> e = c.make();
        EXPECT_EQ(toUTF8Bytes(e->getTitle()), c.title);
        EXPECT_EQ(toUTF8Bytes(e->getDescription()), c.description);
    }
}

TEST(ExceptionTest, CastOrThrowRaisesCastErrorHoldingTheObject)
{
    P<CQuiet> quiet = adopt(new CQuiet());
    try {
        // CQuiet does not implement IMissing, so this throws. FAIL() is reached only if the call
        // returns, and it leaves the test at once.
        castOrThrow<IMissing>(static_cast<IBase*>(quiet.get()));
        FAIL() << "no exception";
    } catch (const CCastError& e) {
        EXPECT_EQ(e.getObject(), static_cast<const IBase*>(quiet.get()));
        // The stored type is the dynamic one: the cast started from an IBase pointer, yet CQuiet
        // is reported.
        EXPECT_EQ(*e.getObjectType(), typeid(CQuiet));
        EXPECT_EQ(toUTF8Bytes(e.getTitle()), "Cast error");
    }
    // The error holds its own reference to the object.
    EXPECT_EQ(quiet->getReferenceCount(), 1);
}

TEST(ExceptionTest, CloneKeepsTheClassAndSharesTheTexts)
{
    P<CSample> sample = adopt(new CSample());
    const std::function<P<CException>()> makers[] = {
        [] { return P<CException>(adopt(new CException(latin1String("d"), latin1String("t")))); },
        [] { return P<CException>(adopt(new CError(latin1String("d")))); },
        [&] { return P<CException>(adopt(new CObjectError(sample.get(), String()))); },
        [&] { return P<CException>(adopt(new CCastError(typeid(IMissing), sample.get()))); },
        [] { return P<CException>(adopt(new CMethodNotImplementedError(latin1String("run")))); },
    };
    for (const auto& make : makers) {
        P<CException> original = make();
        // Dereferencing gives typeid the dynamic class, so the trace names the class under test
        // and not CException.
        SCOPED_TRACE(typeid(*original).name());
        P<CException> copy = original->clone();
        EXPECT_EQ(typeid(*copy), typeid(*original));
        EXPECT_NE(copy.get(), original.get());
        EXPECT_EQ(copy->getReferenceCount(), 1);
        // Comparing the underlying pointers proves that the string objects are shared; equal
        // characters would also pass for a copied text.
        EXPECT_EQ(copy->getTitle().get(), original->getTitle().get());
        EXPECT_EQ(copy->getDescription().get(), original->getDescription().get());
        // Skipped for errors that are not a CObjectError. The reference cast on the copy throws
        // std::bad_cast if the clone has lost its class.
        if (auto* objectError = dynamic_cast<CObjectError*>(original.get())) {
            EXPECT_EQ(dynamic_cast<CObjectError&>(*copy).getObject(), objectError->getObject());
        }
    }
    // The method name has its own getter and must survive cloning too. The temporary clone lives
    // until the end of the full expression, long enough for the reference taken from it.
    P<CException> method = adopt(new CMethodNotImplementedError(latin1String("run")));
    EXPECT_EQ(
        toUTF8Bytes(dynamic_cast<CMethodNotImplementedError&>(*method->clone()).getMethodName()),
        "run");
}

TEST(ExceptionTest, RaisedByValueAndCaughtByReference)
{
    try {
        throw CMethodNotImplementedError(latin1String("seek"));
    } catch (const std::exception& e) {
        // what() carries the description alone. The title is reached through CException, which the
        // handler gets back from std::exception with a dynamic_cast.
        EXPECT_STREQ(e.what(), "Method not implemented (): seek.");
        const auto* framework = dynamic_cast<const CException*>(&e);
        ASSERT_NE(framework, nullptr);
        EXPECT_EQ(toUTF8Bytes(framework->getTitle()), "Object error");
    }
}

TEST(ExceptionWhatTest, CodePageDescriptionIsReturnedInPlace)
{
    String description = codePageString("in place");
    CError error(description);
    // EXPECT_EQ on two char pointers compares addresses, so this demands that no conversion or
    // copy took place.
    EXPECT_EQ(error.what(), reinterpret_cast<const char*>(description->getData()));
}

TEST(ExceptionWhatTest, OtherDescriptionsShareOneBufferPerThread)
{
    CError first(wideString(u"first text"));
    CError second(latin1String("second"));
    const char* firstText = first.what();
    EXPECT_STREQ(firstText, "first text");
    const char* secondText = second.what();
    EXPECT_STREQ(secondText, "second");
    // The second call reuses the thread's buffer, so the first result now reads "second".
    EXPECT_EQ(firstText, secondText);
    EXPECT_STREQ(firstText, "second");

    const char* otherThreadText = nullptr;
    std::string otherThreadCopy;
    std::thread([&] {
        otherThreadText = first.what();
        // Copied while the thread still runs, because its buffer need not outlive it. After join()
        // the pointer serves just as an address to compare.
        otherThreadCopy = otherThreadText;
    }).join();
    EXPECT_NE(otherThreadText, secondText);
    EXPECT_EQ(otherThreadCopy, "first text");
    EXPECT_STREQ(secondText, "second");
}

TEST(ExceptionWhatTest, TextIsInTheLocalesCodePage)
{
    CError error(wideString(u"caf\u00e9 \u0416"));
    // The same error gives different bytes once the locale changes, so the conversion belongs to
    // the call and not to the constructor. Here U+00E9 becomes C3 A9 and U+0416 becomes D0 96.
    std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_STREQ(error.what(), "caf\xc3\xa9 \xd0\x96");
    // ASCII cannot hold either letter: they are dropped, and the text still ends.
    std::setlocale(LC_ALL, "C");
    EXPECT_STREQ(error.what(), "caf ");
}

TEST(LocalizeTest, WithoutALocalizerEveryKeyGivesItsDefault)
{
    // Needs a process with no localizer installed, so a test that installs one has to put the
    // earlier state back.
    String text = localize(latin1String("tovu.CFileNotFoundError.GeneralDesc"),
                           latin1String("The file was not found."));
    EXPECT_EQ(toUTF8Bytes(text), "The file was not found.");
    // A null default comes back as null, not as the key or an empty string.
    EXPECT_TRUE(localize(latin1String("x"), String()).isNull());
}

} // namespace
} // namespace tovu
