/*
 * Sends HTTP requests over real loopback connections to a peer process and checks the parsed
 * responses, using curl as the reference for body contents. The peer is started once for the
 * suite, and its port must be known before the first fetch. A fetch opens a new connection, sends
 * head and body, then reads the head and the body, each step polled until it reports completion.
 * Errors raised while polling pass through fetch to the test, which is how the broken responses
 * are checked.
 */
#include "NetTestSupport.h"

#include "framework/net/CHTTPRequest.h"
#include "framework/net/CHTTPResponse.h"
#include "framework/net/CTCPAddress.h"
#include "framework/net/IConnection.h"

#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"

#include "framework/core/CErrors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tovu::net {
namespace {

using test::pollUntil;

constexpr uint32_t kLoopbackAddress = 0x7F000001u;

/// Runs the canned-response peer (data/http_peer.py) for the whole suite.
class HTTPExchangeTest : public test::NetManagersTest
{
protected:
    static void SetUpTestSuite()
    {
        s_peer = new test::PeerProcess();
        ASSERT_TRUE(s_peer->start("http_peer.py"));
        s_port = s_peer->port();
    }

    static void TearDownTestSuite()
    {
        delete s_peer;
        s_peer = nullptr;
    }

    struct Exchange
    {
        int status = 0;
        std::string reason;
        std::string body;
        // Kept so that a test can still look at the headers after fetch has closed the connection.
        P<CHTTPResponse> response;
    };

    /// One request over a new connection, polled as the lookup client polls it. Errors of
    /// the response pass.
    static Exchange fetch(const std::string& path, const std::string& method = "GET",
                          const std::string& body = "")
    {
        P<IConnection> connection =
            createConnection(CTCPAddress::create(kLoopbackAddress, s_port), 0, true);
        P<CURI> target = CURI::create(latin1String(path.c_str()));
        P<CHTTPRequest> request = CHTTPRequest::create(latin1String(method.c_str()), target.get(),
                                                       connection->getOutStream());
        P<IValueList> fields = request->getHeaders();
        // The fields have to be in place before the first sendHeader or write, since that call may
        // already send the head.
        fields->setString(latin1String("Host"),
                          latin1String(("127.0.0.1:" + std::to_string(s_port)).c_str()));
        // Asks the peer to close after its response; a body sent without a length or chunks has no
        // other end mark.
        fields->setString(latin1String("Connection"), latin1String("close"));
        if (!body.empty())
            fields->setString(latin1String("Content-Length"),
                              latin1String(std::to_string(body.size()).c_str()));
        size_t sent = 0;
        // Without a body, sendHeader is repeated until the head is out. With one, write is called
        // straight away and deals with the head itself; its result counts body bytes only, so
        // `sent` can be compared with the body size.
        EXPECT_TRUE(pollUntil([&] {
            if (body.empty())
                return request->sendHeader();
            sent += size_t(request->write(body.data() + sent, int32_t(body.size() - sent)));
            return sent == body.size();
        }));

        Exchange result;
        result.response = CHTTPResponse::create(connection->getInStream());
        CHTTPResponse& response = *result.response;
        // Status and reason are read only after readHeader has reported the head complete.
        EXPECT_TRUE(pollUntil([&] { return response.readHeader(); }));
        result.status = response.getStatusCode();
        result.reason = toUTF8Bytes(response.getStatusMessage());
        char buffer[3000];
        // A read may give 0 bytes while nothing is waiting, so completion is taken from
        // isBodyComplete and not from the count.
        EXPECT_TRUE(pollUntil([&] {
            result.body.append(buffer, size_t(response.read(buffer, sizeof buffer)));
            return response.isBodyComplete();
        }));
        connection->close();
        return result;
    }

    static std::string curl(const std::string& path)
    {
        // The path goes into a shell command as it is, so it must be free of characters the shell
        // treats specially. The test machine needs curl installed.
        const std::string command =
            "curl -s --http1.1 http://127.0.0.1:" + std::to_string(s_port) + path;
        FILE* pipe = popen(command.c_str(), "r");
        std::string received;
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            received.append(buffer, n);
        // pclose gives the exit status, so a curl that failed is reported instead of passing off
        // its partial output as the reference.
        EXPECT_EQ(pclose(pipe), 0) << command;
        return received;
    }

    static inline test::PeerProcess* s_peer = nullptr;
    static inline int s_port = 0;
};

TEST_F(HTTPExchangeTest, BodiesEqualWhatCurlReceives)
{
    for (const char* path : {"/identity", "/length", "/chunked", "/cddb", "/split"}) {
        SCOPED_TRACE(path);
        const Exchange exchange = fetch(path);
        EXPECT_EQ(exchange.status, 200);
        EXPECT_EQ(exchange.reason, "OK");
        const std::string expected = curl(path);
        // Guards against two empty bodies counting as a match.
        EXPECT_GT(expected.size(), 0u);
        EXPECT_TRUE(exchange.body == expected)
            << exchange.body.size() << " bytes, curl " << expected.size();
    }
}

TEST_F(HTTPExchangeTest, HeadSplitAcrossManyReads)
{
    const Exchange exchange = fetch("/split");
    // A header value continued on a second line keeps the line break between its parts.
    EXPECT_EQ(toUTF8Bytes(exchange.response->getHeaders()->getString(latin1String("x-split"),
                                                                     nullString())),
              "yes\r\nfolded");
    EXPECT_EQ(exchange.body, "split");
}

TEST_F(HTTPExchangeTest, PostBodyFollowsTheHead)
{
    // The pattern repeats every 251 bytes, which does not line up with buffers sized in powers of
    // two, so a chunk that was dropped or sent twice shows up.
    std::string body(200000, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = char(i % 251);
    const Exchange exchange = fetch("/echo", "POST", body);
    EXPECT_EQ(exchange.status, 201);
    // Not the usual phrase for 201, which proves that the reason is taken from the response
    // itself.
    EXPECT_EQ(exchange.reason, "Created here");
    // The expected answer is the method, a space and the body unchanged.
    EXPECT_TRUE(exchange.body == "POST " + body);
}

TEST_F(HTTPExchangeTest, BrokenResponsesRaise)
{
    struct Case
    {
        const char* path;
        // Separates the two kinds of failure: a response that stops too early raises an end of
        // stream error, while one that breaks the format raises a parse error with a fixed text.
        bool illegal; // else: end of stream
    };
    for (Case c :
         {Case{"/no-empty-line", false}, Case{"/bad-chunk", true}, Case{"/long-chunk-line", true},
          Case{"/cut-length", false}, Case{"/cut-chunked", false}}) {
        SCOPED_TRACE(c.path);
        try {
            fetch(c.path);
            ADD_FAILURE() << "no error";
        } catch (const CEndOfStreamError&) {
            EXPECT_FALSE(c.illegal);
        } catch (const CParseError& error) {
            EXPECT_TRUE(c.illegal);
            EXPECT_EQ(
                toUTF8Bytes(error.getDescription()),
                "The response received from the HTTP server does not have the expected format.");
        }
    }
}

} // namespace
} // namespace tovu::net
