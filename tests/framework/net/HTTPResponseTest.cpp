/*
 * Checks how a response is read from a polled input stream: finding the end of the head, parsing
 * the status line and fields, and delivering the body by chunked coding, by Content-Length or
 * until the stream closes. The tests script the incoming bytes as pieces, so a response can arrive
 * whole or byte by byte. readHeader is called until it returns true, then read until
 * isBodyComplete does; readResponse runs both steps. Broken input must raise either a parse error
 * or an end-of-stream error, and the tests tell the two apart.
 */
#include "FakeStreams.h"

#include "framework/net/CHTTPResponse.h"

#include "framework/platform/CURIErrors.h"

#include "framework/core/CErrors.h"
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tovu::net {
namespace {

using test::CScriptedInStream;

// The default text keeps a missing field apart from one that is present but empty.
std::string field(CHTTPResponse& response, const char* name)
{
    return toUTF8Bytes(
        response.getHeaders()->getString(latin1String(name), latin1String("<none>")));
}

/// Polls the head, then the body with a buffer of `bufferSize`, until the body is complete
/// or the stream has nothing more to give.
std::string readResponse(CHTTPResponse& response, CScriptedInStream& in, int32_t bufferSize = 4096)
{
    for (int i = 0; !response.readHeader(); ++i) {
        if (i > 100000)
            throw std::runtime_error("head never completes");
    }
    std::string body;
    std::string buffer(size_t(bufferSize), '\0');
    int idle = 0;
    while (!response.isBodyComplete() && idle < 3) {
        const int32_t n = response.read(buffer.data(), bufferSize);
        body.append(buffer.data(), size_t(n));
        // A read of 0 bytes is not the end while pieces remain, because a piece may be empty or
        // hold only framing. Once the pieces are used up, three empty reads in a row stop the
        // loop; without that, a body that lasts until close would be polled forever on a stream
        // that stays open.
        idle = (n == 0 && !in.hasPiecesLeft()) ? idle + 1 : 0;
    }
    return body;
}

std::string illegalText()
{
    return "The response received from the HTTP server does not have the expected format.";
}

TEST(HTTPResponseTest, HeadSplitIntoSingleBytesIsFound)
{
    const std::string text = "HTTP/1.1 200 OK\r\nServer: x\r\nContent-Type: text/plain\r\n\r\nbody";
    // With one byte per piece, the CR LF CR LF that ends the head is spread over four pieces, so
    // the search has to match across reads.
    P<CScriptedInStream> in = CScriptedInStream::inPieces(text, 1, true);
    P<CHTTPResponse> response = CHTTPResponse::create(in);
    EXPECT_EQ(readResponse(*response, *in), "body");
    EXPECT_TRUE(response->isBodyComplete());
    EXPECT_EQ(response->getStatusCode(), 200);
    EXPECT_EQ(toUTF8Bytes(response->getStatusMessage()), "OK");
    EXPECT_EQ(toUTF8Bytes(response->getVersion()), "HTTP/1.1");
    EXPECT_EQ(field(*response, "content-type"), "text/plain");
}

TEST(HTTPResponseTest, BodyBytesThatCameWithTheHeadComeFirst)
{
    // The first piece carries the head and six body bytes. A read of 3 takes "fir" from those, and
    // "st-" must still come before "second". The empty piece between them must not be taken for
    // the end of the body.
    P<CScriptedInStream> in =
        CScriptedInStream::create({"HTTP/1.0 200 OK\r\n\r\nfirst-", "", "second"}, true);
    P<CHTTPResponse> response = CHTTPResponse::create(in);
    ASSERT_TRUE(response->readHeader());
    char buffer[3];
    EXPECT_EQ(response->read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "fir");
    // This calls readHeader again after the head is complete, so it has to keep returning true
    // without consuming body bytes.
    EXPECT_EQ(readResponse(*response, *in, 5), "st-second");
}

TEST(HTTPResponseTest, LongHeadGrowsTheBufferUpToTheCap)
{
    const std::string longValue(5000, 'v');
    const std::string text = "HTTP/1.1 200 OK\r\nLong: " + longValue + "\r\n\r\n";
    // The head is 17 + 6 + 5000 + 4 = 5027 bytes, which makes eight pieces of 700 or less.
    P<CScriptedInStream> in = CScriptedInStream::inPieces(text, 700, true);
    P<CHTTPResponse> response = CHTTPResponse::create(in);
    readResponse(*response, *in);
    EXPECT_EQ(field(*response, "long"), longValue);

    // Just over the cap with no end of the head in sight: refused, not read on forever.
    const std::string endless =
        "HTTP/1.1 200 OK\r\nLong: " + std::string(CHTTPResponse::kMaxHeadSize, 'v');
    // The stream does not close after its last piece, so the expected error can come only from the
    // size limit and not from an early end. The text is 23 bytes longer than the cap.
    P<CScriptedInStream> flood = CScriptedInStream::inPieces(endless, 4096, false);
    P<CHTTPResponse> refused = CHTTPResponse::create(flood);
    try {
        // A call that returns false must leave pieces unread, so the error has to be raised by the
        // call that takes the last piece at the latest.
        while (!refused->readHeader())
            ASSERT_TRUE(flood->hasPiecesLeft());
        ADD_FAILURE() << "no error";
    } catch (const CParseError& error) {
        EXPECT_EQ(toUTF8Bytes(error.getDescription()), illegalText());
    }
}

TEST(HTTPResponseTest, EndOfHeadSearchDoesNotRescanFromTheStart)
{
    // Nearly the largest head there may be, in single bytes: a search from byte 0 on every
    // read would touch about two billion bytes; the resuming search touches each byte a few
    // times.
    std::string text = "HTTP/1.1 200 OK\r\n";
    int fields = 0;
    // A field line is 14 characters plus the digits of its number, so a margin of 64 leaves room
    // for one more line and the closing CR LF while the head stays under the cap.
    while (text.size() + 64 < size_t(CHTTPResponse::kMaxHeadSize))
        text += "Field" + std::to_string(fields++) + ": value\r\n";
    text += "\r\n";
    P<CScriptedInStream> in = CScriptedInStream::inPieces(text, 1, true);
    P<CHTTPResponse> response = CHTTPResponse::create(in);
    readResponse(*response, *in);
    // Looking up the first and the last field shows that neither end of the head was lost while it
    // was collected.
    EXPECT_EQ(field(*response, "field0"), "value");
    EXPECT_EQ(field(*response, ("field" + std::to_string(fields - 1)).c_str()), "value");
}

struct StatusCase
{
    const char* line;
    int code;
    const char* reason;
    // "illegal" is short for illegalText(); other texts are compared as they stand.
    const char* error; // null: accepted
};

TEST(HTTPResponseTest, StatusLines)
{
    // The code must be exactly three digits followed by a space or the end of the line, so "200x",
    // "2000" and "20" are refused, and eleven digits are refused by length rather than by
    // overflow. The reason may be absent and otherwise keeps its inner and trailing blanks. The
    // version text is not limited to HTTP, as the "ICY" line shows. Three characters that are not
    // digits, as in "OK" followed by the line end, give the integer parser's own message.
    const StatusCase cases[] = {
        {"HTTP/1.1 200 OK", 200, "OK", nullptr},
        {"HTTP/1.1 200", 200, "", nullptr},
        {"HTTP/1.1 404 Not  Found ", 404, "Not  Found ", nullptr},
        {"HTTP/1.1 200 ", 200, "", nullptr},
        {"ICY 599 x", 599, "x", nullptr},
        {"HTTP/1.1 200x", 0, nullptr, "illegal"},
        {"HTTP/1.1 2000 OK", 0, nullptr, "illegal"},
        {"HTTP/1.1 20 OK", 0, nullptr, "illegal"},
        {"HTTP/1.1 99999999999 OK", 0, nullptr, "illegal"},
        {"HTTP/1.1", 0, nullptr, "illegal"},
        {"HTTP/1.1 OK", 0, nullptr, "Error parsing integer."},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.line);
        P<CScriptedInStream> in =
            CScriptedInStream::create({std::string(c.line) + "\r\n\r\n"}, true);
        P<CHTTPResponse> response = CHTTPResponse::create(in);
        try {
            EXPECT_TRUE(response->readHeader());
            EXPECT_EQ(c.error, nullptr);
            EXPECT_EQ(response->getStatusCode(), c.code);
            EXPECT_EQ(toUTF8Bytes(response->getStatusMessage()), c.reason);
        } catch (const CParseError& error) {
            ASSERT_NE(c.error, nullptr);
            const std::string expected =
                std::string(c.error) == "illegal" ? illegalText() : c.error;
            EXPECT_EQ(toUTF8Bytes(error.getDescription()), expected);
        }
    }
}

TEST(HTTPResponseTest, HeaderFields)
{
    // A line that starts with a blank continues the field before it; the first one has no such
    // field and is dropped, as is the line without a colon. Continuations are trimmed and joined
    // with CR LF. Repeated names are matched without regard to case and their values joined by a
    // comma with no space, which gives "a=1,b=2". Blanks before the colon do not belong to the
    // name.
    const std::string text = "HTTP/1.1 200 OK\r\n"
                             " early continuation\r\n"
                             "Set-Cookie: a=1\r\n"
                             "set-cookie:b=2 \r\n"
                             "X-Long: first\r\n"
                             "\t  second line \t\r\n"
                             "no colon here\r\n"
                             "Spaced \t:  value  \r\n"
                             "Empty:\r\n"
                             "\r\n";
    P<CScriptedInStream> in = CScriptedInStream::create({text}, true);
    P<CHTTPResponse> response = CHTTPResponse::create(in);
    ASSERT_TRUE(response->readHeader());
    EXPECT_EQ(field(*response, "SET-COOKIE"), "a=1,b=2");
    EXPECT_EQ(field(*response, "x-long"), "first\r\nsecond line");
    EXPECT_EQ(field(*response, "spaced"), "value");
    EXPECT_EQ(field(*response, "empty"), "");
    EXPECT_EQ(field(*response, "no colon here"), "<none>");
    EXPECT_EQ(field(*response, "early continuation"), "<none>");
}

struct BodyCase
{
    const char* name;
    std::string response;
    size_t pieceSize;
    // Whether the stream ends after its last piece. Cases with false must recognise the end of the
    // body from its framing alone.
    bool closes;
    const char* body;
};

TEST(HTTPResponseTest, BodiesOfEveryKind)
{
    // Chunk sizes are hexadecimal, so "A" announces the ten bytes 0123456789, and anything from
    // ';' on is ignored. The coding's name is compared without regard to case, but the value must
    // be just that name: "gzip, chunked" leaves the framing in the body, which then lasts until
    // close. A Content-Length of 5 stops before "EXTRA".
    const BodyCase cases[] = {
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         1000, false, "hello"},
        {"chunked in single bytes",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n5\r\nhello\r\n6\r\n "
         "world\r\n0\r\n\r\n",
         1, false, "hello world"},
        {"chunk extension",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: "
         "chunked\r\n\r\n5;a=b\r\nhello\r\nA\r\n0123456789\r\n0\r\n\r\n",
         3, false, "hello0123456789"},
        {"chunk extension after blanks",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5 \t;a\r\nhello\r\n0\r\n\r\n", 1000,
         false, "hello"},
        {"gzip then chunked is read as identity",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n1\r\nx\r\n", 1000, true,
         "1\r\nx\r\n"},
        {"identity until close", "HTTP/1.0 200 OK\r\n\r\nline one\nline two\n", 4, true,
         "line one\nline two\n"},
        {"content length ends the body", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA",
         2, false, "hello"},
        {"content length zero", "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", 1000, false,
         ""},
    };
    for (const BodyCase& c : cases) {
        // Small buffers split a chunk over several reads, such as "hel" and "lo" at size 3, so the
        // count of bytes left in the chunk has to survive between calls.
        for (int32_t bufferSize : {1, 3, 4096}) {
            SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(bufferSize));
            P<CScriptedInStream> in =
                CScriptedInStream::inPieces(c.response, c.pieceSize, c.closes);
            P<CHTTPResponse> response = CHTTPResponse::create(in);
            EXPECT_EQ(readResponse(*response, *in, bufferSize), c.body);
            EXPECT_TRUE(response->isBodyComplete());
        }
    }
}

TEST(HTTPResponseTest, IdentityBodyIsCompleteOnlyAfterClose)
{
    // The stream stays open, so "abc" is delivered but more could follow; readResponse returns
    // through its idle count.
    P<CScriptedInStream> in = CScriptedInStream::create({"HTTP/1.1 200 OK\r\n\r\nabc"}, false);
    P<CHTTPResponse> response = CHTTPResponse::create(in);
    EXPECT_EQ(readResponse(*response, *in), "abc");
    EXPECT_FALSE(response->isBodyComplete());
}

struct BrokenCase
{
    const char* name;
    std::string response;
    bool illegal; // else: end of stream
};

TEST(HTTPResponseTest, BrokenResponsesRaise)
{
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // False marks input that is well formed as far as it goes but stops too early; true marks
    // input that breaks the format. The length of a size line is limited: "00000005" is refused
    // although its value is 5, and fifteen digits with no line end are refused before the close
    // matters, while a lone "1" that is cut off counts as an early end. Two Content-Length fields
    // are joined to "5,6", which is not a number.
    const BrokenCase cases[] = {
        {"no empty line", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n", false},
        {"nothing at all", "", false},
        {"chunk size not hexadecimal", chunked + "zz\r\nhello\r\n0\r\n\r\n", true},
        {"junk after the chunk size", chunked + "1zz\r\nx\r\n0\r\n\r\n", true},
        {"junk after blanks after the chunk size", chunked + "1 z\r\nx\r\n0\r\n\r\n", true},
        {"empty chunk size line", chunked + "\r\nhello\r\n0\r\n\r\n", true},
        {"chunk size line too long", chunked + "00000005\r\nhello\r\n0\r\n\r\n", true},
        {"chunk size line without its end", chunked + "123456789abcdef", true},
        {"chunk data not followed by CR LF", chunked + "5\r\nhelloX\r\n0\r\n\r\n", true},
        {"cut inside a chunk", chunked + "a\r\nhello", false},
        {"cut before the last chunk", chunked + "5\r\nhello\r\n", false},
        {"cut inside a size line", chunked + "5\r\nhello\r\n1", false},
        {"cut before content length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", false},
        {"content length not a number", "HTTP/1.1 200 OK\r\nContent-Length: 1x\r\n\r\nhello", true},
        {"content length negative", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nhello", true},
        {"two content lengths",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello", true},
    };
    for (const BrokenCase& c : cases) {
        // 5000 exceeds the length of these texts, so they arrive once byte by byte and once in a
        // single piece; the kind of error must not depend on that.
        for (size_t pieceSize : {size_t(1), size_t(5000)}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(pieceSize));
            P<CScriptedInStream> in = CScriptedInStream::inPieces(c.response, pieceSize, true);
            P<CHTTPResponse> response = CHTTPResponse::create(in);
            try {
                readResponse(*response, *in, 3);
                ADD_FAILURE() << "no error";
            } catch (const CEndOfStreamError& error) {
                EXPECT_FALSE(c.illegal) << toUTF8Bytes(error.getDescription());
                EXPECT_EQ(toUTF8Bytes(error.getDescription()), "Unexpected end of data stream.");
            } catch (const CParseError& error) {
                EXPECT_TRUE(c.illegal) << toUTF8Bytes(error.getDescription());
                EXPECT_EQ(toUTF8Bytes(error.getDescription()), illegalText());
            }
            // After an error the response must not claim to be complete, or a caller could take a
            // truncated body for a whole one.
            EXPECT_FALSE(response->isBodyComplete());
        }
    }
}

TEST(HTTPResponseTest, NothingIsReadIntoAZeroBuffer)
{
    P<CScriptedInStream> in = CScriptedInStream::create({"HTTP/1.1 200 OK\r\n\r\nabc"}, true);
    P<CHTTPResponse> response = CHTTPResponse::create(in);
    char byte = 0;
    // A size of 0 returns at once, even before the head has been read, and a negative size is
    // treated the same way. The final read of 'a' shows that neither call used up a body byte.
    EXPECT_EQ(response->read(&byte, 0), 0);
    EXPECT_TRUE(response->readHeader());
    EXPECT_EQ(response->read(&byte, -1), 0);
    EXPECT_EQ(response->read(&byte, 1), 1);
    EXPECT_EQ(byte, 'a');
}

} // namespace
} // namespace tovu::net
