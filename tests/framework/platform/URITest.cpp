#include "framework/core/CErrors.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/CURI.h"
#include "framework/platform/IURI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovu {
namespace {

const char* const kNull = nullptr;

String textOrNull(const char* text)
{
    return text ? utf8String(text) : String();
}

P<CURI> parseText(const char* text)
{
    return CURI::create(utf8String(text));
}

/// Every part that is present, in a fixed order: "name=value" for a raw part, "name~=value"
/// for its decoded form when that differs, then the flags. Absent parts are left out, so an
/// empty part ("host=") and an absent one differ.
std::string describe(const IURI& uri)
{
    std::string out;
    auto add = [&out](const char* name, const String& value) {
        if (value.isNull())
            return;
        out += out.empty() ? "" : " ";
        out += name;
        out += "=" + toUTF8Bytes(value);
    };
    auto addPair = [&](const char* name, const String& raw, const String& decoded) {
        // A decoded form is absent exactly when its raw form is.
        EXPECT_EQ(raw.isNull(), decoded.isNull()) << name;
        add(name, raw);
        if (!raw.isNull() && toUTF8Bytes(raw) != toUTF8Bytes(decoded))
            add((std::string(name) + "~").c_str(), decoded);
    };
    add("scheme", uri.getScheme());
    addPair("ssp", uri.getRawSchemeSpecificPart(), uri.getSchemeSpecificPart());
    addPair("authority", uri.getRawAuthority(), uri.getAuthority());
    addPair("userInfo", uri.getRawUserInfo(), uri.getUserInfo());
    add("host", uri.getHost());
    add("portText", uri.getPortText());
    EXPECT_EQ(uri.getPort() == -1, uri.getPortText().isNull() || uri.getPort() == -1);
    if (uri.getPort() != -1)
        out += " port=" + std::to_string(uri.getPort());
    addPair("path", uri.getRawPath(), uri.getPath());
    addPair("fileName", uri.getRawFileName(), uri.getFileName());
    addPair("name", uri.getRawName(), uri.getName());
    addPair("ext", uri.getRawExtension(), uri.getExtension());
    addPair("folder", uri.getRawFolder(), uri.getFolder());
    addPair("query", uri.getRawQuery(), uri.getQuery());
    addPair("fragment", uri.getRawFragment(), uri.getFragment());
    if (uri.isRelative())
        out += " relative";
    if (!uri.isHierarchical())
        out += " opaque";
    return out;
}

struct ParseCase
{
    const char* text;
    std::string parts;
    /// toString when it differs from the text (the text after escapes of U+0080 and up are
    /// decoded).
    const char* textBack = nullptr;
};

TEST(URITest, ParsingSplitsEveryPart)
{
    const std::vector<ParseCase> cases = {
        {"", "ssp= relative"},
        {"file:///C:/Covers/My%20Disc/front.png",
         "scheme=file ssp=///C:/Covers/My%20Disc/front.png ssp~=///C:/Covers/My Disc/front.png "
         "authority= host= "
         "path=/C:/Covers/My%20Disc/front.png path~=/C:/Covers/My Disc/front.png "
         "fileName=front.png name=front.png "
         "ext=.png folder=/C:/Covers/My%20Disc/ folder~=/C:/Covers/My Disc/"},
        {"C:\\Covers\\front.png",
         "scheme=C ssp=\\Covers\\front.png path=\\Covers\\front.png fileName=\\Covers\\front.png "
         "name=\\Covers\\front.png ext=.png opaque"},
        {"mailto:x?y#z", "scheme=mailto ssp=x?y#z path=x?y#z fileName=x?y#z name=x?y#z opaque"},
        {"x:/p", "scheme=x ssp=/p path=/p fileName=p name=p folder=/"},
        {":x", "scheme= ssp=x path=x fileName=x name=x opaque"},
        {"http:", "scheme=http ssp= path= fileName= name= opaque"},
        {"//host/p",
         "ssp=//host/p authority=host host=host path=/p fileName=p name=p folder=/ relative"},
        {"?q", "ssp=?q query=q relative"},
        {"#f", "ssp=#f fragment=f relative"},
        {"x?", "ssp=x? path=x fileName=x name=x query= relative"},
        {"x://guest@host:8080/a?b=c#d",
         "scheme=x ssp=//guest@host:8080/a?b=c#d authority=guest@host:8080 userInfo=guest "
         "host=host portText=8080 "
         "port=8080 path=/a fileName=a name=a folder=/ query=b=c fragment=d"},
        {"x://host:", "scheme=x ssp=//host: authority=host:"},
        {"x://host:abc", "scheme=x ssp=//host:abc authority=host:abc"},
        {"x://me@host:99999999999/p",
         "scheme=x ssp=//me@host:99999999999/p authority=me@host:99999999999 path=/p "
         "fileName=p name=p folder=/"},
        {"x://[::1]:80/",
         "scheme=x ssp=//[::1]:80/ authority=[::1]:80 host=[::1] portText=80 port=80 path=/ "
         "folder=/"},
        {"x://[::1]", "scheme=x ssp=//[::1] authority=[::1] host=[::1]"},
        {"x://a%40b@h?q",
         "scheme=x ssp=//a%40b@h?q ssp~=//a@b@h?q authority=a%40b@h authority~=a@b@h "
         "userInfo=a%40b "
         "userInfo~=a@b host=h query=q"},
        // Escapes of U+0080 and up are decoded before parsing; lower ones stay escaped.
        {"%c3%a9", "ssp=\xC3\xA9 path=\xC3\xA9 fileName=\xC3\xA9 name=\xC3\xA9 relative",
         "\xC3\xA9"},
        {"%E9", "ssp=\xC3\xA9 path=\xC3\xA9 fileName=\xC3\xA9 name=\xC3\xA9 relative", "\xC3\xA9"},
        {"%F0%9F%98%80",
         "ssp=\xF0\x9F\x98\x80 path=\xF0\x9F\x98\x80 fileName=\xF0\x9F\x98\x80 "
         "name=\xF0\x9F\x98\x80 "
         "relative",
         "\xF0\x9F\x98\x80"},
        // A broken sequence decodes byte by byte.
        {"%C3%28",
         "ssp=\xC3\x83%28 ssp~=\xC3\x83( path=\xC3\x83%28 path~=\xC3\x83( fileName=\xC3\x83%28 "
         "fileName~=\xC3\x83( name=\xC3\x83%28 name~=\xC3\x83( relative",
         "\xC3\x83%28"},
        {"a%2Fb%3F%23",
         "ssp=a%2Fb%3F%23 ssp~=a/b?# path=a%2Fb%3F%23 path~=a/b?# fileName=a%2Fb%3F%23 "
         "fileName~=a/b?# "
         "name=a%2Fb%3F%23 name~=a/b?# relative"},
        {"%zz%4", "ssp=%zz%4 path=%zz%4 fileName=%zz%4 name=%zz%4 relative"},
        {"a%00b",
         "ssp=a%00b ssp~=a" + std::string(1, '\0') + "b path=a%00b path~=a" + std::string(1, '\0')
             + "b fileName=a%00b fileName~=a" + std::string(1, '\0') + "b name=a%00b name~=a"
             + std::string(1, '\0') + "b relative"},
        {"/a/b/", "ssp=/a/b/ path=/a/b/ name=b folder=/a/ relative"},
        {"/a/b.tar.gz",
         "ssp=/a/b.tar.gz path=/a/b.tar.gz fileName=b.tar.gz name=b.tar.gz ext=.gz folder=/a/ "
         "relative"},
        {".profile",
         "ssp=.profile path=.profile fileName=.profile name=.profile ext=.profile relative"},
        {"x.", "ssp=x. path=x. fileName=x. name=x. ext=. relative"},
        {"a/", "ssp=a/ path=a/ relative"},
        {"/", "ssp=/ path=/ folder=/ relative"},
        {"notes", "ssp=notes path=notes fileName=notes name=notes relative"},
        // The decoded path loses its dot segments; the raw path and its parts keep them.
        {"a/./b", "ssp=a/./b path=a/./b path~=a/b fileName=b name=b folder=a/./ relative"},
        {"a/./b/../c",
         "ssp=a/./b/../c path=a/./b/../c path~=a/c fileName=c name=c folder=a/./b/../ relative"},
        {"../x", "ssp=../x path=../x fileName=x name=x folder=../ relative"},
        {"/a/b/..",
         "ssp=/a/b/.. path=/a/b/.. path~=/a/ fileName=.. name=.. ext=. folder=/a/b/ relative"},
        {"/../a", "ssp=/../a path=/../a fileName=a name=a folder=/../ relative"},
        {"a/../../x/./.",
         "ssp=a/../../x/./. path=a/../../x/./. path~=../x/ fileName=. name=. ext=. "
         "folder=a/../../x/./ relative"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        P<CURI> uri = parseText(c.text);
        EXPECT_EQ(describe(*uri), c.parts);
        EXPECT_EQ(toUTF8Bytes(uri->toString()), c.textBack ? c.textBack : c.text);
    }
}

TEST(URITest, TheEmptyTextAndTheDefaultURIAreEmpty)
{
    P<CURI> parsed = parseText("");
    P<CURI> made = adopt(new CURI());
    EXPECT_TRUE(parsed->isEmpty());
    EXPECT_TRUE(made->isEmpty());
    EXPECT_EQ(describe(*made), " relative");
    EXPECT_EQ(made->getPort(), -1);

    for (const char* text : {"x:", "?", "#", "//h", "//:1", "a"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseText(text)->isEmpty());
    }
    // An empty path does not count.
    EXPECT_TRUE(CURI::createFromPath(emptyString())->isEmpty());
}

TEST(URITest, QueriesOnTheParts)
{
    P<CURI> png = parseText("file:///C:/a.png");
    P<CURI> plain = parseText("/a/README");
    EXPECT_TRUE(png->isScheme(textOrNull("FILE")));
    EXPECT_FALSE(png->isScheme(textOrNull("fil")));
    EXPECT_FALSE(plain->isScheme(emptyString()));
    EXPECT_TRUE(parseText(":x")->isScheme(emptyString()));

    EXPECT_TRUE(png->isExtension(textOrNull(".PNG")));
    EXPECT_FALSE(png->isExtension(textOrNull("png")));
    EXPECT_FALSE(png->isExtension(emptyString()));
    EXPECT_TRUE(plain->isExtension(emptyString()));
    EXPECT_TRUE(plain->isExtension(String()));
    EXPECT_FALSE(plain->isExtension(textOrNull(".txt")));

    EXPECT_TRUE(parseText("/a/b/")->isFolder());
    EXPECT_FALSE(png->isFolder());
    EXPECT_FALSE(parseText("?q")->isFolder());
    // Decoded: an escaped slash at the end makes a folder too.
    EXPECT_TRUE(parseText("/a/b%2F")->isFolder());

    // Getters hand out the stored strings.
    EXPECT_EQ(png->getPath().get(), png->getPath().get());
    EXPECT_EQ(png->getFileName().get(), png->getRawFileName().get());
}

struct PartsCase
{
    const char* name;
    const char* scheme;
    const char* path;
    const char* host;
    const char* portText;
    const char* userInfo;
    const char* query;
    const char* fragment;
    const char* text;
};

TEST(URITest, BuildingFromPartsEncodesEachPart)
{
    const std::vector<PartsCase> cases = {
        {"worked example", "file", "C:/Covers/My Disc/a#1.png", "", kNull, kNull, kNull, kNull,
         "file:///C:/Covers/My%20Disc/a%231.png"},
        {"a host puts a slash before the path", "x", "p", "h", kNull, kNull, kNull, kNull,
         "x://h/p"},
        {"without a host the path stays", "x", "p", kNull, kNull, kNull, kNull, kNull, "x:p"},
        {"no parts at all", kNull, kNull, kNull, kNull, kNull, kNull, kNull, ""},
        {"every part", "http", "/a b/c;d=e", "host", "8080", "us er:pw", "q=1&r=/?x y", "f#/?",
         "http://us%20er:pw@host:8080/a%20b/c;d=e?q=1&r=/?x%20y#f%23/?"},
        {"only a port", "x", kNull, kNull, "1", kNull, kNull, kNull, "x://:1"},
        {"characters that are always kept or always escaped", "x",
         "/-_.!~*'()%\\\"<>[]^`{|}\x7F\x01", kNull, kNull, kNull, kNull, kNull,
         "x:/-_.!~*'()%25%5c%22%3c%3e%5b%5d%5e%60%7b%7c%7d%7f%01"},
        {"characters from U+0080 stay", "x", "/\xC3\xA9\xE2\x82\xAC", kNull, kNull, kNull, kNull,
         kNull, "x:/\xC3\xA9\xE2\x82\xAC"},
        {"user info keeps its own set", "x", kNull, "h", kNull, ";:,&=+$/?@#", kNull, kNull,
         "x://;:,&=+$%2f%3f%40%23@h"},
        {"dot segments leave the raw path", "x", "/a/./b/../c", kNull, kNull, kNull, kNull, kNull,
         "x:/a/c"},
        {"empty query and fragment", "x", "/", kNull, kNull, kNull, "", "", "x:/?#"},
        // Without scheme and authority a ":" in the first segment is escaped, so that the text
        // does not read as a scheme when it is parsed again.
        {"colon in a relative first segment", kNull, "a:b/c:d", kNull, kNull, kNull, kNull, kNull,
         "a%3ab/c:d"},
        {"colon in a relative later segment", kNull, "a/b:c", kNull, kNull, kNull, kNull, kNull,
         "a/b:c"},
        {"colon with a host", kNull, "a:b", "h", kNull, kNull, kNull, kNull, "//h/a:b"},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.name);
        P<CURI> uri = adopt(new CURI(textOrNull(c.scheme), textOrNull(c.path), textOrNull(c.host),
                                     textOrNull(c.portText), textOrNull(c.userInfo),
                                     textOrNull(c.query), textOrNull(c.fragment)));
        EXPECT_EQ(toUTF8Bytes(uri->toString()), c.text);
        EXPECT_EQ(uri->isRelative(), c.scheme == nullptr);
        EXPECT_TRUE(uri->isHierarchical());
        // The decoded parts are those given (the path freed of its dot segments).
        if (c.query) {
            EXPECT_EQ(toUTF8Bytes(uri->getQuery()), c.query);
        }
        if (c.userInfo) {
            EXPECT_EQ(toUTF8Bytes(uri->getUserInfo()), c.userInfo);
        }
        if (c.fragment) {
            EXPECT_EQ(toUTF8Bytes(uri->getFragment()), c.fragment);
        }
        EXPECT_EQ(toUTF8Bytes(uri->getHost()), c.host ? c.host : "");
        EXPECT_EQ(uri->hasHost(), c.host != nullptr);
        // Parsing the text again gives the same decoded path, query and fragment.
        P<CURI> again = CURI::create(uri->toString());
        EXPECT_EQ(toUTF8Bytes(again->getPath()), toUTF8Bytes(uri->getPath()));
        EXPECT_EQ(again->hasScheme(), uri->hasScheme());
        EXPECT_EQ(toUTF8Bytes(again->getQuery()), toUTF8Bytes(uri->getQuery()));
        EXPECT_EQ(toUTF8Bytes(again->getFragment()), toUTF8Bytes(uri->getFragment()));
    }
}

TEST(URITest, WorkedExampleBuiltFromPartsKeepsTheDecodedPath)
{
    P<CURI> uri = adopt(new CURI(textOrNull("file"), textOrNull("C:/Covers/My Disc/a#1.png"),
                                 emptyString(), String(), String(), String(), String()));
    EXPECT_EQ(
        describe(*uri),
        "scheme=file ssp=///C:/Covers/My%20Disc/a%231.png ssp~=///C:/Covers/My Disc/a#1.png "
        "authority= host= path=/C:/Covers/My%20Disc/a%231.png path~=/C:/Covers/My Disc/a#1.png "
        "fileName=a%231.png fileName~=a#1.png name=a%231.png name~=a#1.png ext=.png "
        "folder=/C:/Covers/My%20Disc/ folder~=/C:/Covers/My Disc/");
}

TEST(URITest, CreateFromPathGivesARelativeURIWithOnlyAPath)
{
    P<CURI> uri = CURI::createFromPath(textOrNull("dir/My File.txt"));
    EXPECT_EQ(
        describe(*uri),
        "ssp=dir/My%20File.txt ssp~=dir/My File.txt path=dir/My%20File.txt path~=dir/My File.txt "
        "fileName=My%20File.txt fileName~=My File.txt name=My%20File.txt name~=My File.txt "
        "ext=.txt folder=dir/ relative");
    P<CURI> colon = CURI::createFromPath(textOrNull("a:b.txt"));
    EXPECT_EQ(toUTF8Bytes(colon->getPath()), "a:b.txt");
    EXPECT_FALSE(CURI::create(colon->toString())->hasScheme());
}

TEST(URITest, APortThatIsNotANumberRefusesTheParts)
{
    for (const char* port : {"abc", "", "-1", "99999999999", "2147483648"}) {
        SCOPED_TRACE(port);
        try {
            CURI uri(textOrNull("x"), textOrNull("/"), textOrNull("h"), textOrNull(port), String(),
                     String(), String());
            FAIL() << "no exception";
        } catch (const CParseError& error) {
            EXPECT_EQ(toUTF8Bytes(error.getDescription()), "Error parsing integer.");
        }
    }
    CURI largest(textOrNull("x"), textOrNull("/"), textOrNull("h"), textOrNull("2147483647"),
                 String(), String(), String());
    EXPECT_EQ(largest.getPort(), 2147483647);
}

TEST(URITest, EncodedTextEscapesEveryCharacterFromU0080)
{
    EXPECT_EQ(toUTF8Bytes(parseText("%c3%a9")->toEncodedString()), "%c3%a9");
    EXPECT_EQ(
        toUTF8Bytes(
            parseText("x:/a%20\xE2\x82\xAC/\xF0\x9F\x98\x80?\xC3\xA9#\xC3\xA9")->toEncodedString()),
        "x:/a%20%e2%82%ac/%f0%9f%98%80?%c3%a9#%c3%a9");
    EXPECT_EQ(toUTF8Bytes(parseText("x:/plain%41")->toEncodedString()), "x:/plain%41");
}

struct QueryCase
{
    const char* query;
    const char* name;
    const char* value; // null: no value
};

TEST(URITest, QueryValuesAreFoundByNameAndDecodedOnce)
{
    const std::vector<QueryCase> cases = {
        {"name=My%20Disc&size=2", "Size", "2"},
        {"name=My%20Disc&size=2", "name", "My Disc"},
        {"name=My%20Disc&size=2", "missing", kNull},
        {"name=My%20Disc&size=2", "nam", kNull},
        {"a=%2525", "a", "%25"},
        {"a=x%26b=y", "a", "x&b=y"},
        {"a=x%26b=y", "b", kNull},
        {"a%3Db=1", "a", kNull},
        {"a%3Db=1", "a=b", "1"},
        {"flag&b=1", "b", "1"},
        {"flag&b=1", "flag", kNull},
        {"a=&b", "a", ""},
        {"a=1=2", "a", "1=2"},
        {"a=1&a=2", "A", "1"},
        {"", "", kNull},
        {"=v", "", "v"},
        {"x=\xC3\xA9%C3%A9", "x", "\xC3\xA9\xC3\xA9"},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " / " + c.name);
        P<CURI> uri = parseText((std::string("x:/p?") + c.query + "#f").c_str());
        String value = uri->getQueryValue(textOrNull(c.name));
        EXPECT_EQ(value.isNull(), c.value == nullptr);
        if (c.value) {
            EXPECT_EQ(toUTF8Bytes(value), c.value);
        }
    }
    EXPECT_TRUE(parseText("x:/p")->getQueryValue(textOrNull("a")).isNull());
}

// Inputs that took seconds when each pair or segment rescanned the rest of the text.
TEST(URITest, LongQueriesAndPathsAreHandledInOnePass)
{
    const std::string ampersands(100000, '&');
    EXPECT_TRUE(parseText(("x:/p?" + ampersands).c_str())->getQueryValue(textOrNull("a")).isNull());
    EXPECT_EQ(
        toUTF8Bytes(
            parseText(("x:/p?" + ampersands + "a=1").c_str())->getQueryValue(textOrNull("a"))),
        "1");

    std::string down;
    std::string up;
    for (int i = 0; i < 20000; ++i) {
        down += "d/./";
        up += "../";
    }
    EXPECT_EQ(toUTF8Bytes(parseText(("/r/" + down + up + "x").c_str())->getPath()), "/r/x");
    EXPECT_EQ(toUTF8Bytes(parseText((up + "x").c_str())->getPath()), up + "x");
}

TEST(URITest, FolderURIKeepsSchemeAndAuthorityAndDropsQueryAndFragment)
{
    EXPECT_EQ(toUTF8Bytes(parseText("x://u%20v@h:8/a%20b/c/d.txt?q#f")->getFolderURI()->toString()),
              "x://u%20v@h:8/a%20b/c/");
    EXPECT_EQ(toUTF8Bytes(parseText("/a/b/")->getFolderURI()->toString()), "/a/");
    EXPECT_EQ(toUTF8Bytes(parseText("file:///x")->getFolderURI()->toString()), "file:///");
    EXPECT_EQ(parseText("notes")->getFolderURI(), nullptr);
    EXPECT_EQ(parseText("a/")->getFolderURI(), nullptr);
}

TEST(URITest, CloneAndAssignCopyEveryPartWithoutParsing)
{
    for (const char* text :
         {"x://u@h:8/a/./b/c.txt?q=1#f", "mailto:x?y#z", "", "a/../b", "x://h:abc/p"}) {
        SCOPED_TRACE(text);
        P<CURI> original = parseText(text);
        P<IURI> copy = original->clone();
        EXPECT_NE(copy.get(), static_cast<IURI*>(original.get()));
        EXPECT_EQ(describe(*copy), describe(*original));
        EXPECT_EQ(toUTF8Bytes(copy->toString()), toUTF8Bytes(original->toString()));
    }
    // The copy is independent of the original.
    P<CURI> relative = parseText("c");
    P<IURI> copy = relative->clone();
    relative->resolve(parseText("x:/a/b").get());
    EXPECT_EQ(toUTF8Bytes(copy->toString()), "c");
    EXPECT_EQ(toUTF8Bytes(relative->toString()), "x:/a/c");

    CURI target(parseText("x://h/p?q").get());
    target.assign(parseText("y:z").get());
    EXPECT_EQ(describe(target), describe(*parseText("y:z")));
    target.assign(nullptr);
    EXPECT_EQ(describe(target), " relative");
}

struct ResolveCase
{
    const char* reference;
    const char* base;
    const char* resolved;
};

TEST(URITest, ResolvingAgainstABase)
{
    const std::vector<ResolveCase> cases = {
        {"../back.png", "file:///C:/Covers/My%20Disc/front.png", "file:///C:/Covers/back.png"},
        {"#f", "file:///a/b", "file:///a/b#f"},
        {"c", "file:///a/b", "file:///a/c"},
        {"../../../x", "file:///a/b", "file:///../../x"},
        {"y:/p", "file:///a/b", "y:/p"},
        {"?y", "x://h/b/c/d", "x://h/b/c/?y"},
        {"", "x://h/b?q#base", "x://h/b?q"},
        {"#f", "x://h/b?q#base", "x://h/b?q#f"},
        {"d", "x://u@h:8/a/b", "x://u@h:8/a/d"},
        {"d", "x:b", "x:d"},
        {"d", "relative/b", "relative/d"},
        {"//g/p", "x://h/a", "x://g/p"},
        {"My%20File", "file:///dir/", "file:///dir/My%20File"},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(std::string(c.reference) + " against " + c.base);
        P<CURI> uri = parseText(c.reference);
        P<CURI> base = parseText(c.base);
        uri->resolve(base.get());
        EXPECT_EQ(toUTF8Bytes(uri->toString()), c.resolved);
        EXPECT_EQ(uri->isRelative(), !uri->hasScheme());
    }
}

TEST(URITest, ResolvedPartsAreSplitAndDecodedAgain)
{
    P<CURI> uri = parseText("../My%20Disc/a.png?x=%41#%42");
    uri->resolve(parseText("http://user@h:81/C:/Covers/x").get());
    EXPECT_EQ(
        describe(*uri),
        "scheme=http ssp=//user@h:81/C:/My%20Disc/a.png?x=%41#%42 "
        "ssp~=//user@h:81/C:/My Disc/a.png?x=A#B authority=user@h:81 userInfo=user host=h "
        "portText=81 port=81 path=/C:/My%20Disc/a.png path~=/C:/My Disc/a.png fileName=a.png "
        "name=a.png ext=.png folder=/C:/My%20Disc/ folder~=/C:/My Disc/ query=x=%41 query~=x=A "
        "fragment=%42 fragment~=B");

    // A path of its own that begins with "/" is not merged: its dot segments stay in the
    // decoded path as well.
    P<CURI> rooted = parseText("/a/./b");
    EXPECT_EQ(toUTF8Bytes(rooted->getPath()), "/a/b");
    rooted->resolve(parseText("x://h/c").get());
    EXPECT_EQ(toUTF8Bytes(rooted->getPath()), "/a/./b");
    EXPECT_EQ(toUTF8Bytes(rooted->toString()), "x://h/a/./b");
}

// RFC 2396, Appendix C: every example, resolved against the base given there.
TEST(URITest, ResolutionMatchesTheRFC2396Examples)
{
    const char* const base = "http://a/b/c/d;p?q";
    const std::vector<std::pair<const char*, const char*>> cases = {
        // C.1 Normal examples.
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"}, // "(current document)#s"
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        // C.2 Abnormal examples.
        {"", "http://a/b/c/d;p?q"}, // "(current document)"
        {"../../../g", "http://a/../g"},
        {"../../../../g", "http://a/../../g"},
        {"/./g", "http://a/./g"},
        {"/../g", "http://a/../g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        // The answer for validating parsers; the alternative "http://a/b/c/g" (for backwards
        // compatibility) is not taken: a reference with a scheme is absolute.
        {"http:g", "http:g"},
    };
    for (const auto& [reference, expected] : cases) {
        SCOPED_TRACE(reference);
        P<CURI> uri = parseText(reference);
        uri->resolve(parseText(base).get());
        EXPECT_EQ(toUTF8Bytes(uri->toString()), expected);
        EXPECT_FALSE(uri->isRelative());
        // The resolved parts agree with those of the answer parsed afresh (the decoded path
        // aside, which keeps the dot segments of a reference that starts with "/").
        P<CURI> answer = parseText(expected);
        EXPECT_EQ(toUTF8Bytes(uri->getHost()), toUTF8Bytes(answer->getHost()));
        EXPECT_EQ(toUTF8Bytes(uri->getRawPath()), toUTF8Bytes(answer->getRawPath()));
        EXPECT_EQ(toUTF8Bytes(uri->getRawFolder()), toUTF8Bytes(answer->getRawFolder()));
        EXPECT_EQ(toUTF8Bytes(uri->getRawFileName()), toUTF8Bytes(answer->getRawFileName()));
        EXPECT_EQ(uri->hasQuery(), answer->hasQuery());
        EXPECT_EQ(toUTF8Bytes(uri->getQuery()), toUTF8Bytes(answer->getQuery()));
        EXPECT_EQ(uri->hasFragment(), answer->hasFragment());
        EXPECT_EQ(toUTF8Bytes(uri->getSchemeSpecificPart()),
                  toUTF8Bytes(answer->getSchemeSpecificPart()));
    }
}

TEST(URITest, SafeDisplayTextMasksAPassword)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"http://user:secret@host/p?q#f", "http://user:***@host/p?q#f"},
        {"http://user:@host/", "http://user:***@host/"},
        {"ftp://user@host:21/", "ftp://user@host:21/"},
        {"http://host:8080/a:b@c", "http://host:8080/a:b@c"},
        // A malformed port drops the user info, but the text still holds the password.
        {"http://user:secret@host:x/", "http://user:***@host:x/"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"file:///a%20b", "file:///a%20b"},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text);
        P<CURI> uri = parseText(text);
        EXPECT_EQ(toUTF8Bytes(toSafeDisplayText(uri.get())), shown);
        EXPECT_EQ(toUTF8Bytes(uri->toString()), text);
    }
    EXPECT_TRUE(toSafeDisplayText(nullptr).isNull());
}

} // namespace
} // namespace tovu
