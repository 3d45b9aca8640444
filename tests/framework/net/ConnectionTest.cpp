/*
 * Runs real TCP connections over the loopback through the global managers and checks transfer,
 * closing, refusal, time-outs and error texts. Most connection tests open a dock on a port the
 * system picks, connect to that port, and poll accept until the server side appears. Since the
 * some-forms of read and write may move nothing, the helpers repeat them under pollUntil, and both
 * ends live in one thread. Socket failures surface as CSocketError on a transfer, not when the
 * connection is created. The last two tests need no network and check only the error class.
 */
#include "NetTestSupport.h"

#include "framework/net/CIPAddress.h"
#include "framework/net/CTCPAddress.h"
#include "framework/net/IConnection.h"
#include "framework/net/IConnectionDock.h"
#include "framework/net/posix/CSocketError.h"

#include "framework/platform/CURIErrors.h"
#include "tests/framework/net/LoopbackListener.h"
#include "tests/framework/platform/StoppedClock.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/Cast.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace tovu::net {
namespace {

using posix::CSocketError;
using test::pollUntil;

constexpr uint32_t kLoopback = 0x7F000001u;

class ConnectionTest : public test::NetManagersTest
{
protected:
    // Drops the filler connections and the listener while the managers set up by the base class
    // still exist, and only then lets the base class clean up.
    void TearDown() override
    {
        m_fillers.clear();
        m_listener = {};
        NetManagersTest::TearDown();
    }

    // Port 0 makes the system choose a free port, so tests do not collide over a fixed number;
    // portOf reads back which one it was.
    P<IConnectionDock> openDock()
    {
        return IConnectionDockManager::global->createDock(CTCPAddress::create(kLoopback, 0),
                                                          ConnectionOptions{});
    }

    // Needs a dock whose local address is a TCP address, since the result of the cast is used
    // directly.
    static int portOf(IConnectionDock& dock)
    {
        return cast<ITCPAddress>(dock.getLocalAddress().get())->getPort();
    }

    /// A connected pair: the client's connection and the one the dock accepted.
    void connectPair(P<IConnection>& client, P<IConnection>& server)
    {
        P<IConnectionDock> dock = openDock();
        // Nobody has connected yet, so this also proves that accept returns null rather than
        // waiting.
        EXPECT_EQ(dock->accept(), nullptr);
        client = createConnection(CTCPAddress::create(kLoopback, portOf(*dock)), 0, true);
        ASSERT_TRUE(client);
        // The handshake finishes in its own time, so accept is repeated; the assignment inside the
        // condition keeps the connection that ends the loop. The dock goes away on return, and the
        // accepted connection has to live on without it.
        ASSERT_TRUE(pollUntil([&] { return (server = dock->accept()) != nullptr; }));
    }

    /// Everything that arrives on `in` until `size` bytes are there, polled with readSome.
    static std::string receive(IInStream& in, size_t size)
    {
        // May hold more than `size` bytes, since one read takes up to 4096, or fewer when the
        // stream ends or polling gives up. Callers compare the whole string, which catches both.
        std::string received;
        char buffer[4096];
        pollUntil([&] {
            received.append(buffer, size_t(in.readSome(buffer, sizeof buffer)));
            return received.size() >= size || in.isEndOfStream();
        });
        return received;
    }

    /// Sends with writeSome until all is taken.
    static void send(IOutStream& out, const std::string& data)
    {
        size_t sent = 0;
        // Each round continues behind the bytes already taken. A result of 0 is normal while the
        // connection is still being made or the send buffer is full.
        ASSERT_TRUE(pollUntil([&] {
            sent += size_t(out.writeSome(data.data() + sent, int32_t(data.size() - sent)));
            return sent == data.size();
        }));
    }

    /// Opens a listener on the loopback whose backlog is full, so that it answers no further
    /// connection attempt, and gives its port. The listener stays open until the test ends.
    void openFullListener(int& port)
    {
        // The port comes back through a reference because the ASSERT macros work only in functions
        // returning void. Callers wrap the call in ASSERT_NO_FATAL_FAILURE, as a failed ASSERT
        // here leaves just this helper.
        m_listener = ::test::listenOnLoopback(0);
        ASSERT_NE(m_listener.port, 0);
        port = m_listener.port;
        // These attempts take up the places in the backlog. They are stored in the fixture because
        // a filler destroyed early could free its place and let the tested attempt succeed.
        for (int i = 0; i < 4; ++i)
            m_fillers.push_back(createConnection(CTCPAddress::create(kLoopback, port), 0, true));
    }

    /// The CSocketError that `transfer` raises within a few seconds of polling.
    template <class Transfer>
    static int socketErrorOf(Transfer&& transfer, std::string* text = nullptr)
    {
        try {
            // The error passes out of the lambda and through pollUntil to the handler below. A
            // transfer that moves bytes ends the polling, and the result is then 0, as it is when
            // the time runs out; other exception types reach the test.
            pollUntil([&] { return transfer() != 0; });
        } catch (const CSocketError& error) {
            if (text)
                *text = toUTF8Bytes(error.getDescription());
            return error.getCode();
        }
        return 0;
    }

    ::test::LoopbackListener m_listener;
    std::vector<P<IConnection>> m_fillers;
};

TEST_F(ConnectionTest, DockAcceptsAndBothSidesExchangeData)
{
    P<IConnection> client;
    P<IConnection> server;
    connectPair(client, server);

    send(*client->getOutStream(), "hello");
    EXPECT_EQ(receive(*server->getInStream(), 5), "hello");
    server->getOutStream()->write("reply!", 6);
    char reply[6];
    client->getInStream()->readFully(reply, 6);
    EXPECT_EQ(std::string(reply, 6), "reply!");
    // Each stream counts its own direction: 5 bytes of "hello" went out, 6 of "reply!" came in.
    EXPECT_EQ(client->getOutStream()->getPosition(), 5);
    EXPECT_EQ(client->getInStream()->getPosition(), 6);

    // Both ends name each other.
    EXPECT_TRUE(client->getLocalAddress()->equals(server->getRemoteAddress().get()));
    EXPECT_TRUE(client->getRemoteAddress()->equals(server->getLocalAddress().get()));
    // rfind from position 0 is a prefix test; the port after the colon changes from run to run.
    EXPECT_EQ(toUTF8Bytes(client->getRemoteAddress()->toString()).rfind("127.0.0.1:", 0), 0u);
}

TEST_F(ConnectionTest, LargeTransferSurvivesPartialWrites)
{
    P<IConnection> client;
    P<IConnection> server;
    connectPair(client, server);
    std::string data(4 * 1024 * 1024, '\0');
    // A varying pattern makes lost, repeated or swapped chunks visible: index 1 gives 7919 >> 3 =
    // 989, stored as 221, and index 2 gives 1979, stored as 187.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char((i * 7919) >> 3);

    P<IOutStream> out = client->getOutStream();
    P<IInStream> in = server->getInStream();
    std::string received;
    size_t sent = 0;
    std::vector<char> buffer(65536);
    // One thread serves both ends, so every round writes and then reads. Writing all 4 MiB first
    // could stall once the socket buffers are full, as nobody would be emptying them.
    ASSERT_TRUE(pollUntil(
        [&] {
            if (sent < data.size())
                sent += size_t(out->writeSome(
                    data.data() + sent, int32_t(std::min<size_t>(data.size() - sent, 1 << 20))));
            received.append(buffer.data(),
                            size_t(in->readSome(buffer.data(), int32_t(buffer.size()))));
            return received.size() == data.size();
        },
        std::chrono::seconds(30)));
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of data.
    EXPECT_TRUE(received == data);
}

TEST_F(ConnectionTest, ClosingOneSideEndsTheOthersReads)
{
    P<IConnection> client;
    P<IConnection> server;
    connectPair(client, server);
    send(*client->getOutStream(), "last words");
    // Bytes already taken by writeSome must still reach the peer before it sees the end.
    client->close();
    EXPECT_FALSE(client->isOpen());
    EXPECT_EQ(client->getInStream(), nullptr);
    EXPECT_EQ(client->getOutStream(), nullptr);
    // A second close must be harmless.
    client->close();

    P<IInStream> in = server->getInStream();
    // Asks for 100 bytes although only 10 were sent, so that the polling ends through
    // isEndOfStream and not through the size.
    EXPECT_EQ(receive(*in, 100), "last words");
    EXPECT_TRUE(in->isEndOfStream());
    char buffer[8];
    // At the end of the stream readSome and read report 0, while readFully, which promises the
    // full count, raises.
    EXPECT_EQ(in->readSome(buffer, 8), 0);
    EXPECT_EQ(in->read(buffer, 8), 0);
    EXPECT_THROW(in->readFully(buffer, 8), CEndOfStreamError);
}

TEST_F(ConnectionTest, ReadFullyRaisesWhenThePeerStopsShort)
{
    P<IConnection> client;
    P<IConnection> server;
    connectPair(client, server);
    server->getOutStream()->write("abc", 3);
    server->close();
    char buffer[8];
    // Three of the eight bytes arrive before the end, so a partial result has to turn into an
    // error.
    EXPECT_THROW(client->getInStream()->readFully(buffer, 8), CEndOfStreamError);
}

TEST_F(ConnectionTest, ClosingOnlyTheOutputKeepsReceiving)
{
    P<IConnection> client;
    P<IConnection> server;
    connectPair(client, server);
    // Closes one direction only: the server sees the end of its input, yet the connection stays
    // open and can still receive.
    client->getOutStream()->close();
    EXPECT_TRUE(client->isOpen());
    EXPECT_EQ(client->getOutStream(), nullptr);

    P<IInStream> serverIn = server->getInStream();
    // No data will come, so this polls until the read side has noticed the end; the empty result
    // is not needed.
    receive(*serverIn, 1);
    EXPECT_TRUE(serverIn->isEndOfStream());
    server->getOutStream()->write("still here", 10);
    EXPECT_EQ(receive(*client->getInStream(), 10), "still here");

    // With the output closed before, this closes the second direction, and the connection as a
    // whole then counts as closed.
    client->getInStream()->close();
    EXPECT_FALSE(client->isOpen());
}

TEST_F(ConnectionTest, StreamsOutlivingTheirConnectionStayUsable)
{
    P<IConnection> client;
    P<IConnection> server;
    connectPair(client, server);
    P<IOutStream> out = client->getOutStream();
    // Gives up the test's reference to the connection; the stream alone must now keep the socket
    // usable.
    client = nullptr;
    send(*out, "orphan");
    EXPECT_EQ(receive(*server->getInStream(), 6), "orphan");
    out->close();
    EXPECT_TRUE(out->isClosed());
}

TEST_F(ConnectionTest, StreamOperationsAndTheirLimits)
{
    P<IConnection> client;
    P<IConnection> server;
    connectPair(client, server);
    P<IOutStream> out = client->getOutStream();
    P<IInStream> in = server->getInStream();
    // A socket has no known length, which the streams report as -1, and no URI.
    EXPECT_EQ(out->getSize(), -1);
    EXPECT_EQ(in->getSize(), -1);
    EXPECT_EQ(out->getURI(), nullptr);
    EXPECT_EQ(in->getURI(), nullptr);
    EXPECT_THROW(out->flush(), CMethodNotImplementedError);

    // The marker sits at offsets 2000 to 2004, so a skip that is off by even one byte garbles it.
    // After the mark 3000 - 2005 = 995 bytes remain, which the next skip uses up exactly.
    std::string data(3000, 'x');
    data.replace(2000, 5, "MARK!");
    out->write(data.data(), int32_t(data.size()));
    in->skipFully(2000);
    char mark[5];
    in->readFully(mark, 5);
    EXPECT_EQ(std::string(mark, 5), "MARK!");
    EXPECT_EQ(in->skip(995), 995);
    EXPECT_EQ(in->getPosition(), 3000);
    // Nothing is waiting and the peer is still open, so skipSome returns 0 instead of blocking.
    EXPECT_EQ(in->skipSome(10), 0);

    in->close();
    out->close();
    EXPECT_TRUE(in->isClosed());
    in->close();
    char byte;
    // Once closed, a stream raises on transfers and even on getPosition; isClosed and close remain
    // allowed.
    EXPECT_THROW(in->readSome(&byte, 1), CStreamClosedError);
    EXPECT_THROW(out->writeSome("x", 1), CStreamClosedError);
    EXPECT_THROW(out->getPosition(), CStreamClosedError);
}

TEST_F(ConnectionTest, RefusedConnectionRaisesOnFirstTransfer)
{
    // The dock lives only in this block. It yields a port number that was free a moment ago and on
    // which nobody listens afterwards, so the connection attempt is refused.
    int port = 0;
    {
        P<IConnectionDock> dock = openDock();
        port = portOf(*dock);
    }
    // Creation succeeds even though the attempt is bound to fail; the refusal is reported by the
    // first transfer that notices it.
    P<IConnection> client = createConnection(CTCPAddress::create(kLoopback, port), 0, true);
    ASSERT_TRUE(client);
    std::string text;
    EXPECT_EQ(socketErrorOf([&] { return client->getOutStream()->writeSome("x", 1); }, &text),
              ECONNREFUSED);
    EXPECT_EQ(text,
              "Connection refused by the remote side (code=" + std::to_string(ECONNREFUSED) + ").");
    // The failure sticks: reads raise it too.
    char byte;
    EXPECT_EQ(socketErrorOf([&] { return client->getInStream()->readSome(&byte, 1); }),
              ECONNREFUSED);
    client->close();
    EXPECT_FALSE(client->isOpen());
}

TEST_F(ConnectionTest, AttemptOverItsTimeLimitTimesOut)
{
    int port = 0;
    ASSERT_NO_FATAL_FAILURE(openFullListener(port));

    // Taken before the attempt starts, so the measured time cannot come out shorter than the
    // attempt itself.
    const auto start = std::chrono::steady_clock::now();
    P<IConnection> client = createConnection(CTCPAddress::create(kLoopback, port), 300, true);
    // The attempt is still pending, which is not an error: the write just takes nothing.
    EXPECT_EQ(client->getOutStream()->writeSome("x", 1), 0);
    std::string text;
    EXPECT_EQ(socketErrorOf([&] { return client->getOutStream()->writeSome("x", 1); }, &text),
              ETIMEDOUT);
    EXPECT_EQ(text, "The connection timed out (code=" + std::to_string(ETIMEDOUT) + ").");
    // Not before the limit (the clock counts whole milliseconds).
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(295));
}

TEST_F(ConnectionTest, AttemptTimesOutByTheFrameworksClock)
{
    int port = 0;
    ASSERT_NO_FATAL_FAILURE(openFullListener(port));
    ::test::StoppedClock clock;
    // Created after the clock was stopped, so the 300 ms are counted from a moment that only
    // advance can move away from.
    P<IConnection> client = createConnection(CTCPAddress::create(kLoopback, port), 300, true);
    char byte;
    // While the clock stands, the attempt runs on however long it really takes.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(client->getOutStream()->writeSome("x", 1), 0);
        ASSERT_EQ(client->getInStream()->readSome(&byte, 1), 0);
    }
    // Probes both sides of the limit: at 299 ms the attempt is still pending, and at 299 + 1 = 300
    // it has expired.
    clock.advance(299);
    EXPECT_EQ(client->getOutStream()->writeSome("x", 1), 0);
    clock.advance(1);
    try {
        // Called once, without polling, because the time-out must show on the very next transfer.
        client->getOutStream()->writeSome("x", 1);
        ADD_FAILURE() << "no time-out";
    } catch (const CSocketError& error) {
        EXPECT_EQ(error.getCode(), ETIMEDOUT);
    }
}

TEST_F(ConnectionTest, BlockingWriteWaitsForTheConnectionAttempt)
{
    P<IConnectionDock> dock = openDock();
    P<IConnection> client =
        createConnection(CTCPAddress::create(kLoopback, portOf(*dock)), 0, false);
    // Written before any accept. The system completes the handshake for a listening socket by
    // itself, so the write can finish once the attempt succeeds and the bytes wait for the server
    // side.
    client->getOutStream()->write("at once", 7);
    P<IConnection> server;
    ASSERT_TRUE(pollUntil([&] { return (server = dock->accept()) != nullptr; }));
    char buffer[7];
    server->getInStream()->readFully(buffer, 7);
    EXPECT_EQ(std::string(buffer, 7), "at once");
}

TEST_F(ConnectionTest, ClosedDockRefusesAccept)
{
    P<IConnectionDock> dock = openDock();
    EXPECT_NE(portOf(*dock), 0);
    dock->close();
    dock->close();
    EXPECT_THROW(dock->accept(), CInvalidObjectStateError);
}

TEST_F(ConnectionTest, FactoriesRefuseBadAddresses)
{
    struct PortCase
    {
        // Port 0 is the case that splits the two factories: a dock takes it as "choose one", but a
        // connection has no such port to reach. 65536 is the first number above the valid range.
        int port;
        bool dockAccepts;
    };
    for (PortCase c :
         {PortCase{0, true}, PortCase{-1, false}, PortCase{65536, false}, PortCase{70000, false}}) {
        SCOPED_TRACE(c.port);
        try {
            createConnection(CTCPAddress::create(kLoopback, c.port), 0, true);
            ADD_FAILURE() << "no error";
        } catch (const CError& error) {
            EXPECT_EQ(toUTF8Bytes(error.getDescription()),
                      "The network port " + std::to_string(c.port) + " is not valid.");
        }
        if (c.dockAccepts)
            EXPECT_TRUE(IConnectionDockManager::global->createDock(
                CTCPAddress::create(kLoopback, c.port), {}));
        else
            EXPECT_THROW(IConnectionDockManager::global->createDock(
                             CTCPAddress::create(kLoopback, c.port), {}),
                         CError);
    }

    // Asks the factories directly, without a manager. The try forms answer null for an address
    // they cannot serve, which lets a manager move on to the next factory; the create forms raise,
    // with different errors for a wrong address kind and for null.
    P<INetAddress> ipOnly = CIPAddress::create(kLoopback);
    P<IConnectionFactory> tcp = posix::CTCPConnectionFactory::create();
    EXPECT_EQ(tcp->tryCreateConnection(ipOnly, {}), nullptr);
    EXPECT_EQ(tcp->tryCreateConnection(nullptr, {}), nullptr);
    EXPECT_THROW(tcp->createConnection(ipOnly, {}), CCastError);
    EXPECT_THROW(tcp->createConnection(nullptr, {}), CInvalidArgError);
    P<IConnectionDockFactory> dockFactory = posix::CTCPConnectionDockFactory::create();
    EXPECT_EQ(dockFactory->tryCreateDock(ipOnly, {}), nullptr);
    EXPECT_THROW(dockFactory->createDock(ipOnly, {}), CCastError);
}

TEST(SocketErrorTest, TextsByCode)
{
    struct Case
    {
        int code;
        const char* text;
    };
    // The % marks where the code is filled in. ECONNRESET and EPIPE share one text, and codes
    // without a text of their own, such as 10093 and 0, fall back to the general one.
    const Case cases[] = {
        {ENETRESET, "The connection was closed due to a network failure (code=%)."},
        {ECONNABORTED, "The connection was closed due to a timeout or protocol failure (code=%)."},
        {ECONNRESET, "The connection was closed by the remote host (code=%)."},
        {EPIPE, "The connection was closed by the remote host (code=%)."},
        {ETIMEDOUT, "The connection timed out (code=%)."},
        {ECONNREFUSED, "Connection refused by the remote side (code=%)."},
        {EHOSTDOWN, "The remote host is not available (code=%)."},
        {EHOSTUNREACH, "No route to remote host (code=%)."},
        {10093, "Network socket error (code=%)."},
        {0, "Network socket error (code=%)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        posix::CSocketError error(c.code);
        std::string expected = c.text;
        expected.replace(expected.find('%'), 1, std::to_string(c.code));
        EXPECT_EQ(toUTF8Bytes(error.getDescription()), expected);
        EXPECT_EQ(toUTF8Bytes(error.getTitle()), "Error");
        P<CException> copy = error.clone();
        // The cast to a reference throws if the clone has lost its concrete type, so this checks
        // the type as well as the code.
        EXPECT_EQ(dynamic_cast<posix::CSocketError&>(*copy).getCode(), c.code);
        EXPECT_EQ(dynamic_cast<posix::CSocketError&>(*copy).getResolverStatus(), 0);
    }
}

TEST(SocketErrorTest, LookupStatusesAreKeptApartFromErrnos)
{
    // 11 is a c-ares status here (connection refused by the name server), not EAGAIN; 110
    // would read as ETIMEDOUT if it were taken for an errno.
    for (int status : {11, 110}) {
        SCOPED_TRACE(status);
        const posix::CSocketError error = posix::CSocketError::fromResolverStatus(status);
        EXPECT_EQ(error.getResolverStatus(), status);
        // The code stays 0, so a test against an errno cannot match a lookup status, and 110 gets
        // the general text instead of the time-out one.
        EXPECT_EQ(error.getCode(), 0);
        EXPECT_EQ(toUTF8Bytes(error.getDescription()),
                  "Network socket error (code=" + std::to_string(status) + ").");
        P<CException> copy = error.clone();
        EXPECT_EQ(dynamic_cast<posix::CSocketError&>(*copy).getResolverStatus(), status);
    }
}

} // namespace
} // namespace tovu::net
