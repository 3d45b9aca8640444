/*
 * Checks how a request turns its method, target and header fields into the bytes of an HTTP/1.1
 * head, and how head and body leave through an output stream. The tests build a request with
 * makeRequest, set fields, and compare either the head's text or what the fake stream has
 * recorded. Sending is polled: the head goes out first, and body bytes are taken once it is
 * complete. The last test covers percent encoding and needs no request.
 */
#include "FakeStreams.h"

#include "framework/net/CHTTPRequest.h"
#include "framework/net/PercentEncoding.h"

#include "framework/platform/CURI.h"

#include "framework/core/CErrors.h"
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <string>

namespace tovu::net {
namespace {

using test::CRationedOutStream;

std::string headText(CHTTPRequest& request)
{
    const std::vector<unsigned char>& head = request.getHead();
    return std::string(head.begin(), head.end());
}

P<CHTTPRequest> makeRequest(const char* method, const char* target, const P<IOutStream>& out)
{
    P<CURI> uri = CURI::create(latin1String(target));
    return CHTTPRequest::create(latin1String(method), uri.get(), out);
}

TEST(HTTPRequestTest, HeadHasRequestLineFieldsAndEmptyLine)
{
    P<CRationedOutStream> out = CRationedOutStream::create();
    P<CHTTPRequest> request = makeRequest("POST", "/x", out);
    request->getHeaders()->setString(latin1String("A"), latin1String("b"));
    EXPECT_TRUE(request->sendHeader());
    EXPECT_EQ(out->written(), "POST /x HTTP/1.1\r\nA: b\r\n\r\n");
}

TEST(HTTPRequestTest, LineBreaksInValuesAreFoldedAndOnlyStringsSent)
{
    struct Case
    {
        const char16_t* value;
        const char* sent;
    };
    // CR LF, a lone CR and a lone LF each count as one break and become CR LF plus a space, so a
    // value cannot start a new field. The third value has three breaks, the last two adjacent,
    // which gives the line holding just a space. U+00E9 fits in the single byte E9; U+20AC does
    // not and becomes '?'.
    const Case cases[] = {
        {u"1\n2", "1\r\n 2"},
        {u"1\r\n2", "1\r\n 2"},
        {u"1\r2\n\n3", "1\r\n 2\r\n \r\n 3"},
        {u"\u00e9\u20ac", "\xe9?"},
    };
    for (const Case& c : cases) {
        P<CHTTPRequest> request = makeRequest("GET", "/", nullptr);
        request->getHeaders()->setString(latin1String("F"), wideString(c.value));
        // An integer field is held but does not appear in the expected head.
        request->getHeaders()->setInt(latin1String("Number"), 5);
        EXPECT_EQ(headText(*request), std::string("GET / HTTP/1.1\r\nF: ") + c.sent + "\r\n\r\n");
    }
}

TEST(HTTPRequestTest, BodyWaitsUntilTheWholeHeadIsSent)
{
    P<CRationedOutStream> out = CRationedOutStream::create(7);
    P<CHTTPRequest> request = makeRequest("POST", "/cddb", out);
    request->getHeaders()->setString(latin1String("Content-Length"), latin1String("4"));
    const std::string head = "POST /cddb HTTP/1.1\r\nContent-Length: 4\r\n\r\n";
    int calls = 0;
    // A result of 0 means no body byte was taken yet, so the same bytes are offered again. The
    // loop ends with the first call that takes any, and that call must take all 4.
    while (request->write("body", 4) == 0) {
        ASSERT_LT(++calls, 20);
        // No body byte goes out while the head is incomplete.
        ASSERT_LE(out->written().size(), head.size());
    }
    EXPECT_EQ(out->written(), head + "body");
    EXPECT_EQ(request->getBodyBytesSent(), 4u);
}

TEST(HTTPRequestTest, SetMethodRebuildsTheHead)
{
    P<CRationedOutStream> out = CRationedOutStream::create();
    P<CHTTPRequest> request = makeRequest("GET", "/a", out);
    EXPECT_TRUE(request->sendHeader());
    // The first head is already out; a new method starts a second, complete head that also picks
    // up the field set afterwards.
    request->setMethod(latin1String("HEAD"));
    request->getHeaders()->setString(latin1String("X"), latin1String("y"));
    EXPECT_TRUE(request->sendHeader());
    EXPECT_EQ(out->written(), "GET /a HTTP/1.1\r\n\r\nHEAD /a HTTP/1.1\r\nX: y\r\n\r\n");
}

TEST(HTTPRequestTest, SendingWithoutStreamIsRefused)
{
    P<CHTTPRequest> request = makeRequest("GET", "/", nullptr);
    EXPECT_THROW(request->sendHeader(), CInvalidObjectStateError);
}

TEST(PercentEncodingTest, OnlyUnreservedCharactersStay)
{
    EXPECT_EQ(percentEncode(latin1Literal("Az09-._~")), "Az09-._~");
    EXPECT_EQ(percentEncode(latin1Literal("a b&c=d+%/")), "a%20b%26c%3Dd%2B%25%2F");
    // Encoding works on UTF-8 bytes: two characters of 2 and 4 bytes give six escapes.
    EXPECT_EQ(percentEncode(utf8String("\xC3\xA9\xF0\x9F\x8E\xB5")), "%C3%A9%F0%9F%8E%B5");
    EXPECT_EQ(percentEncode(nullString()), "");
}

} // namespace
} // namespace tovu::net
