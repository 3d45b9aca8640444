#include "framework/core/CException.h"
#include "framework/core/CStringLocalizer.h"
#include "framework/core/IStringLocalizer.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/IURI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace tovu {
namespace {

String u(const char* text)
{
    return text ? utf8String(text) : String();
}

/// Installs a localizer as the global one for the lifetime of the guard.
class GlobalLocalizerGuard
{
public:
    explicit GlobalLocalizerGuard(const P<IStringLocalizer>& localizer)
        : m_previous(IStringLocalizer::global)
    {
        IStringLocalizer::global = localizer;
    }
    ~GlobalLocalizerGuard() { IStringLocalizer::global = m_previous; }

private:
    P<IStringLocalizer> m_previous;
};

struct ErrorCase
{
    const char* name;
    std::function<P<CURIError>()> make;
    const std::type_info& type;
    std::string description;
    /// The URI text getURI gives; null: no URI.
    const char* uri = nullptr;
    const char* key = nullptr;
    const char* translation = nullptr;
    std::string translatedDescription = {};
};

class URIErrorsTest : public ::testing::Test
{
protected:
    P<CURI> file = CURI::create(u("file:///tmp/My%20Disc/a.txt"));
    P<CURI> web = CURI::create(u("http://user:secret@host/x"));
    P<CURI> refused = CURI::create(u("file:///tmp/a.txt%00.png"));
    P<CURI> placeholder = CURI::create(u("file:///tmp/%25URI%25"));

    std::vector<ErrorCase> cases() const
    {
        const IURI* f = file.get();
        const IURI* w = web.get();
        const IURI* r = refused.get();
        const IURI* p = placeholder.get();
        auto make = [](auto factory) { return std::function<P<CURIError>()>(factory); };
        return {
            {"uri error without description",
             make([f] { return P<CURIError>(adopt(new CURIError(String(), f))); }),
             typeid(CURIError), "Unspecified error", "file:///tmp/My%20Disc/a.txt"},
            {"uri error names the native path", make([f] {
                 return P<CURIError>(adopt(new CURIError(u("Cannot open %URI% (%URI%)"), f)));
             }),
             typeid(CURIError), "Cannot open /tmp/My Disc/a.txt (/tmp/My Disc/a.txt)",
             "file:///tmp/My%20Disc/a.txt"},
            {"uri error without uri",
             make([] { return P<CURIError>(adopt(new CURIError(u("At %URI%."), nullptr))); }),
             typeid(CURIError), "At <uri unknown>."},
            {"uri error masks a password",
             make([w] { return P<CURIError>(adopt(new CURIError(u("At %URI%."), w))); }),
             typeid(CURIError), "At http://user:***@host/x.", "http://user:secret@host/x"},
            // A placeholder in the value is not filled again.
            {"uri error with a placeholder in the path",
             make([p] { return P<CURIError>(adopt(new CURIError(u("%URI% and %URI%"), p))); }),
             typeid(CURIError), "/tmp/%URI% and /tmp/%URI%", "file:///tmp/%25URI%25"},
            {"format error", make([w] { return P<CURIError>(adopt(new CURIFormatError(w))); }),
             typeid(CURIFormatError), "The URI ('http://user:***@host/x') has an invalid format.",
             "http://user:secret@host/x", "tovu.CURIFormatError.Desc", "URI '%URI%' ist falsch",
             "URI 'http://user:***@host/x' ist falsch"},
            {"format error without uri",
             make([] { return P<CURIError>(adopt(new CURIFormatError())); }),
             typeid(CURIFormatError), "The URI has an invalid format.", nullptr,
             "tovu.CURIFormatError.GeneralDesc", "URI ist falsch", "URI ist falsch"},
            {"type not supported",
             make([f] { return P<CURIError>(adopt(new CURITypeNotSupportedError(f))); }),
             typeid(CURITypeNotSupportedError),
             "This type of URI ('file:///tmp/My%20Disc/a.txt') is not supported.",
             "file:///tmp/My%20Disc/a.txt", "tovu.CURITypeNotSupportedError.Desc",
             "Typ '%URI%' fehlt", "Typ 'file:///tmp/My%20Disc/a.txt' fehlt"},
            {"type not supported without uri",
             make([] { return P<CURIError>(adopt(new CURITypeNotSupportedError())); }),
             typeid(CURITypeNotSupportedError), "This type URI is not supported.", nullptr,
             "tovu.CURITypeNotSupportedError.GeneralDesc", "Typ fehlt", "Typ fehlt"},
            {"file error",
             make([f] { return P<CURIError>(adopt(new CFileError(u("Bad file %URI%."), f))); }),
             typeid(CFileError), "Bad file /tmp/My Disc/a.txt.", "file:///tmp/My%20Disc/a.txt"},
            {"file not found", make([f] { return P<CURIError>(adopt(new CFileNotFoundError(f))); }),
             typeid(CFileNotFoundError), "The file '/tmp/My Disc/a.txt' was not found.",
             "file:///tmp/My%20Disc/a.txt", "tovu.CFileNotFoundError.Desc",
             "Datei '%FILE%' fehlt (%FILE%)",
             "Datei '/tmp/My Disc/a.txt' fehlt (/tmp/My Disc/a.txt)"},
            {"file not found names a refused path as written",
             make([r] { return P<CURIError>(adopt(new CFileNotFoundError(r))); }),
             typeid(CFileNotFoundError), "The file 'file:///tmp/a.txt%00.png' was not found.",
             "file:///tmp/a.txt%00.png", "tovu.CFileNotFoundError.Desc",
             "Datei '%FILE%' fehlt (%FILE%)",
             "Datei 'file:///tmp/a.txt%00.png' fehlt (file:///tmp/a.txt%00.png)"},
            {"file not found at a remote place",
             make([w] { return P<CURIError>(adopt(new CFileNotFoundError(w))); }),
             typeid(CFileNotFoundError), "The file 'http://user:***@host/x' was not found.",
             "http://user:secret@host/x", "tovu.CFileNotFoundError.Desc",
             "Datei '%FILE%' fehlt (%FILE%)",
             "Datei 'http://user:***@host/x' fehlt (http://user:***@host/x)"},
            {"file not found without uri",
             make([] { return P<CURIError>(adopt(new CFileNotFoundError())); }),
             typeid(CFileNotFoundError), "The file was not found.", nullptr,
             "tovu.CFileNotFoundError.GeneralDesc", "Datei fehlt.", "Datei fehlt."},
            {"stream error",
             make([f] { return P<CURIError>(adopt(new CStreamError(u("Read %URI%"), f))); }),
             typeid(CStreamError), "Read /tmp/My Disc/a.txt", "file:///tmp/My%20Disc/a.txt"},
            {"end of stream", make([w] { return P<CURIError>(adopt(new CEndOfStreamError(w))); }),
             typeid(CEndOfStreamError),
             "Unexpected end of data stream (uri: 'http://user:***@host/x').",
             "http://user:secret@host/x"},
            {"end of stream without uri",
             make([] { return P<CURIError>(adopt(new CEndOfStreamError())); }),
             typeid(CEndOfStreamError), "Unexpected end of data stream."},
            {"stream closed", make([] { return P<CURIError>(adopt(new CStreamClosedError())); }),
             typeid(CStreamClosedError), "The stream has been closed."},
        };
    }
};

TEST_F(URIErrorsTest, EachClassComposesItsEnglishTexts)
{
    GlobalLocalizerGuard noLocalizer(nullptr);
    for (const ErrorCase& c : cases()) {
        SCOPED_TRACE(c.name);
        P<CURIError> error = c.make();
        EXPECT_EQ(typeid(*error), c.type);
        EXPECT_EQ(toUTF8Bytes(error->getTitle()), "Error");
        EXPECT_EQ(toUTF8Bytes(error->getDescription()), c.description);
        P<IURI> held = error->getURI();
        EXPECT_EQ(held == nullptr, c.uri == nullptr);
        if (held && c.uri) {
            EXPECT_EQ(toUTF8Bytes(held->toString()), c.uri);
        }
    }
}

TEST_F(URIErrorsTest, KeyedTextsComeFromTheLocalizer)
{
    P<CStringLocalizer> localizer = CStringLocalizer::create();
    GlobalLocalizerGuard installed(localizer);
    const std::vector<ErrorCase> all = cases();
    for (const ErrorCase& c : all) {
        if (c.key)
            localizer->setText(u(c.key), u(c.translation));
    }
    for (const ErrorCase& c : all) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toUTF8Bytes(c.make()->getDescription()),
                  c.key ? c.translatedDescription : c.description);
    }
}

TEST_F(URIErrorsTest, TheURIIsHeldAsAClone)
{
    CFileNotFoundError error(file.get());
    P<IURI> held = error.getURI();
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held.get(), static_cast<IURI*>(file.get()));
    // Changing the given URI afterwards leaves the error's URI as it was.
    P<CURI> relative = CURI::create(u("b.txt"));
    CFileNotFoundError later(relative.get());
    relative->resolve(file.get());
    EXPECT_EQ(toUTF8Bytes(later.getURI()->toString()), "b.txt");
    EXPECT_EQ(toUTF8Bytes(later.getDescription()), "The file 'b.txt' was not found.");
}

TEST_F(URIErrorsTest, CloneKeepsTheClassTheTextsAndTheURI)
{
    for (const ErrorCase& c : cases()) {
        SCOPED_TRACE(c.name);
        P<CURIError> original = c.make();
        P<CException> copy = original->clone();
        EXPECT_EQ(typeid(*copy), c.type);
        EXPECT_NE(copy.get(), static_cast<CException*>(original.get()));
        EXPECT_EQ(copy->getReferenceCount(), 1);
        EXPECT_EQ(copy->getDescription().get(), original->getDescription().get());
        EXPECT_EQ(dynamic_cast<CURIError&>(*copy).getURI(), original->getURI());
    }
}

TEST_F(URIErrorsTest, HandlersCatchThroughTheHierarchy)
{
    try {
        throw CFileNotFoundError(file.get());
    } catch (const CFileError& e) {
        EXPECT_STREQ(e.what(), "The file '/tmp/My Disc/a.txt' was not found.");
    }
    EXPECT_THROW(throw CFileNotFoundError(), CURIError);
    EXPECT_THROW(throw CEndOfStreamError(), CStreamError);
    EXPECT_THROW(throw CStreamClosedError(), CURIError);
    EXPECT_THROW(throw CURIFormatError(), CError);
    EXPECT_THROW(throw CURITypeNotSupportedError(), CException);
}

} // namespace
} // namespace tovu
