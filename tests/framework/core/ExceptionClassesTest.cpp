/*
 * Checks the titles, descriptions and class identity of the framework's exceptions. A table pairs
 * constructor calls with the texts they must produce, and tests run through it without a
 * localizer, with an empty one, with translations and after cloning. The localizer is a
 * process-wide global, so a guard swaps it and puts the old one back. Rows store a factory rather
 * than an exception, which lets one row be built again under another localizer.
 */
#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/CStringLocalizer.h"
#include "framework/core/IStringLocalizer.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "tests/framework/core/StringTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace tovu {
namespace {

class CCursor : public CObject
{
public:
    // Descriptions that name this object contain "object: cursor #3", so the expected texts below
    // depend on this exact string.
    String toString() const override { return latin1String("cursor #3"); }
};

/// Installs a localizer as the global one for the lifetime of the guard.
class GlobalLocalizerGuard
{
public:
    explicit GlobalLocalizerGuard(const P<IStringLocalizer>& localizer)
        : m_previous(IStringLocalizer::global)
    {
        IStringLocalizer::global = localizer;
    }
    // Putting the old one back keeps translations out of later tests, such as
    // HandlersCatchThroughTheHierarchy, which compares English text without a guard.
    ~GlobalLocalizerGuard() { IStringLocalizer::global = m_previous; }

private:
    P<IStringLocalizer> m_previous;
};

/// One constructor call of an error class and the texts it must produce, in English and
/// under a localizer that translates its key (when it has one). Rows that share a key share
/// its translation.
struct ClassCase
{
    const char* name;
    // Builds a new exception on each call, so a row can be tested again after the localizer has
    // changed.
    std::function<P<CException>()> make;
    const std::type_info& type;
    std::string title;
    std::string description;
    // Null marks a row without a translatable text; its translation fields are then not read and
    // the English description must hold.
    const char* key = nullptr;
    const char* translation = nullptr;
    std::string translatedDescription = {};
};

template <class E, class... Args>
std::function<P<CException>()> maker(Args... args)
{
    // The arguments are captured by copy, so strings passed as temporaries still exist when the
    // factory runs. An object is captured only as a raw pointer and must outlive the calls.
    return [=] { return P<CException>(adopt(new E(args...))); };
}

std::vector<ClassCase> classCases(const IBase* cursor)
{
    // The bracket is left open for the rows to close: "object: cursor #3)" with an object, just
    // ")" without one, which gives "()".
    const std::string state = "The object is in an invalid state (";
    // Empty names turn into 'unspecified method' and 'unspecified argument', while a missing
    // object leaves '' in the text. A translated end-of-enumeration row changes only the reason;
    // the sentence around it stays English. Both %DESC% marks in the read-only translation are
    // replaced. The bytes \xC3\xA4 are the UTF-8 form of ä.
    return {
        {"invalid state names the object",
         maker<CInvalidObjectStateError>(cursor, latin1String("closed")),
         typeid(CInvalidObjectStateError), "Object error", state + "object: cursor #3): closed."},
        {"invalid state without object",
         maker<CInvalidObjectStateError>(nullptr, latin1String("closed")),
         typeid(CInvalidObjectStateError), "Object error", state + "): closed."},
        {"end of enumeration", maker<CEndOfEnumError>(cursor), typeid(CEndOfEnumError),
         "Object error", state + "object: cursor #3): end of enumeration already reached.",
         "tovu.CEndOfEnumError.desc", "Ende der Aufz\xC3\xA4hlung",
         state + "object: cursor #3): Ende der Aufz\xC3\xA4hlung."},
        {"end of enumeration without object", maker<CEndOfEnumError>(nullptr),
         typeid(CEndOfEnumError), "Object error", state + "): end of enumeration already reached.",
         "tovu.CEndOfEnumError.desc", "Ende der Aufz\xC3\xA4hlung",
         state + "): Ende der Aufz\xC3\xA4hlung."},
        {"invalid argument with empty names", maker<CInvalidArgError>(emptyString(), String()),
         typeid(CInvalidArgError), "Object error",
         "An invalid argument was passed to method 'unspecified method' of '': unspecified "
         "argument"},
        {"invalid argument with names",
         maker<CInvalidArgError>(latin1String("insert"), latin1String("index")),
         typeid(CInvalidArgError), "Object error",
         "An invalid argument was passed to method 'insert' of '': index"},
        {"invalid argument naming the object",
         maker<CInvalidArgError>(cursor, latin1String("move"), latin1String("to")),
         typeid(CInvalidArgError), "Object error",
         "An invalid argument was passed to method 'move' of 'object: cursor #3': to"},
        {"parse error", maker<CParseError>(latin1String("Error parsing hex data.")),
         typeid(CParseError), "Parse error", "Error parsing hex data."},
        {"invalid volume id", maker<CInvalidVolumeIDError>(latin1String("vol:7")),
         typeid(CInvalidVolumeIDError), "Invalid Volume ID Error", "Invalid volume id: vol:7"},
        {"no such object with a description",
         maker<CNoSuchObjectError>(latin1String("No printer 'P'.")), typeid(CNoSuchObjectError),
         "Error", "No printer 'P'."},
        {"no such object without a description", maker<CNoSuchObjectError>(String()),
         typeid(CNoSuchObjectError), "Error", "No such object.", "tovu.CNoSuchObjectError.desc",
         "Kein solches Objekt.", "Kein solches Objekt."},
        {"read-only", maker<CReadOnlyError>(latin1String("the list")), typeid(CReadOnlyError),
         "Error", "The object (the list) is read-only and cannot be changed.",
         "tovu.readOnlyErrorObjectDesc", "%DESC%: nur lesbar (%DESC%)",
         "the list: nur lesbar (the list)"},
        // A placeholder's value is not scanned again for placeholders.
        {"read-only naming a placeholder", maker<CReadOnlyError>(latin1String("%DESC%")),
         typeid(CReadOnlyError), "Error", "The object (%DESC%) is read-only and cannot be changed.",
         "tovu.readOnlyErrorObjectDesc", "%DESC%: nur lesbar (%DESC%)",
         "%DESC%: nur lesbar (%DESC%)"},
    };
}

class ExceptionClassesTest : public ::testing::Test
{
protected:
    P<CCursor> cursor = adopt(new CCursor());
};

TEST_F(ExceptionClassesTest, EachClassComposesItsEnglishTexts)
{
    GlobalLocalizerGuard noLocalizer(nullptr);
    for (const ClassCase& c : classCases(cursor.get())) {
        SCOPED_TRACE(c.name);
        P<CException> error = c.make();
        // typeid on the dereferenced pointer gives the dynamic class, so a base-class object with
        // the right texts would still fail.
        EXPECT_EQ(typeid(*error), c.type);
        EXPECT_EQ(toUTF8Bytes(error->getTitle()), c.title);
        EXPECT_EQ(toUTF8Bytes(error->getDescription()), c.description);
    }
}

TEST_F(ExceptionClassesTest, KeyedTextsComeFromTheLocalizer)
{
    P<CStringLocalizer> localizer = CStringLocalizer::create();
    // The guard shares this localizer, so texts set on it later are seen through the global.
    GlobalLocalizerGuard installed(localizer);
    const std::vector<ClassCase> cases = classCases(cursor.get());

    // Installed but empty: every key reads as its English default.
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toUTF8Bytes(c.make()->getDescription()), c.description);
    }

    // Both end-of-enumeration rows carry the same key, as do both read-only rows; the repeat sets
    // the same text again.
    for (const ClassCase& c : cases) {
        if (c.key)
            localizer->setText(latin1String(c.key), utf8String(c.translation));
    }
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.name);
        P<CException> error = c.make();
        EXPECT_EQ(toUTF8Bytes(error->getTitle()), c.title);
        EXPECT_EQ(toUTF8Bytes(error->getDescription()),
                  c.key ? c.translatedDescription : c.description);
    }
}

TEST_F(ExceptionClassesTest, CloneKeepsTheClassAndTheTexts)
{
    for (const ClassCase& c : classCases(cursor.get())) {
        SCOPED_TRACE(c.name);
        P<CException> original = c.make();
        P<CException> copy = original->clone();
        EXPECT_EQ(typeid(*copy), c.type);
        EXPECT_NE(copy.get(), original.get());
        EXPECT_EQ(copy->getReferenceCount(), 1);
        // Comparing pointers shows that the clone shares the original's string objects; equal text
        // in new strings would fail.
        EXPECT_EQ(copy->getTitle().get(), original->getTitle().get());
        EXPECT_EQ(copy->getDescription().get(), original->getDescription().get());
    }
}

TEST_F(ExceptionClassesTest, ObjectErrorsHoldTheirObjectAndFields)
{
    CEndOfEnumError end(cursor.get());
    EXPECT_EQ(end.getObject(), static_cast<const IBase*>(cursor.get()));
    // One reference belongs to the fixture and one to the error, which thus keeps its object
    // alive. The check comes before the clone, which refers to the same object.
    EXPECT_EQ(cursor->getReferenceCount(), 2);
    P<CException> copy = end.clone();
    // A clone that lost its class would make this reference cast throw std::bad_cast.
    auto& copied = dynamic_cast<CEndOfEnumError&>(*copy);
    EXPECT_EQ(copied.getObject(), static_cast<const IBase*>(cursor.get()));
    // This is the bare reason, without the sentence and final period that getDescription puts
    // around it.
    EXPECT_EQ(toUTF8Bytes(copied.getStateDescription()), "end of enumeration already reached");

    CInvalidArgError arg(latin1String("set"), latin1String("index"));
    P<CException> argCopy = arg.clone();
    EXPECT_EQ(toUTF8Bytes(dynamic_cast<CInvalidArgError&>(*argCopy).getMethodName()), "set");
    EXPECT_EQ(toUTF8Bytes(dynamic_cast<CInvalidArgError&>(*argCopy).getArgumentName()), "index");
}

TEST_F(ExceptionClassesTest, HandlersCatchThroughTheHierarchy)
{
    try {
        throw CEndOfEnumError(nullptr);
    } catch (const CInvalidObjectStateError& e) {
        // what() gives the full description, here with empty brackets because there is no object.
        EXPECT_STREQ(e.what(),
                     "The object is in an invalid state (): end of enumeration already reached.");
    }
    // EXPECT_THROW also accepts derived classes, so these lines pin down base classes that
    // handlers may catch.
    EXPECT_THROW(throw CParseError(latin1String("x")), CError);
    EXPECT_THROW(throw CInvalidArgError(String(), String()), CObjectError);
    EXPECT_THROW(throw CReadOnlyError(String()), CException);
}

} // namespace
} // namespace tovu
