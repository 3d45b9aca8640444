/*
 * Checks how "dns:", "tcp:" and "udp:" URIs become addresses, through the manager and through
 * single resolvers, in the blocking form and in the polled form. One name server process serves
 * the whole fixture suite, while each fixture test gets its own main loop, manager and DNS
 * resolver and installs that manager as the global one until TearDown. A started lookup is awaited
 * by running the loop until it is done, and a null address then means that it found nothing. The
 * last test needs no server and checks the order in which the manager asks its resolvers.
 */
#include "NetTestSupport.h"

#include "framework/net/CIPAddress.h"
#include "framework/net/CNetNameResolverManager.h"
#include "framework/net/CTCPUDPNameResolver.h"
#include "framework/net/IIPAddress.h"
#include "framework/net/INetNameResolverManager.h"
#include "framework/net/ITCPAddress.h"
#include "framework/net/posix/CDNSNameResolver.h"
#include "framework/net/posix/CSocketError.h"

#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/posix/CMessageWindow.h"
#include "framework/platform/posix/MessageLoop.h"

#include "framework/core/CObject.h"
#include "framework/core/Cast.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace tovu::net {
namespace {

using posix::CDNSNameResolver;

P<IURI> uri(const char* text)
{
    return CURI::create(latin1String(text));
}

std::string textOf(const P<INetAddress>& address)
{
    // A null address becomes text, so a failed lookup shows up as a mismatch instead of a null
    // dereference.
    return address ? toUTF8Bytes(address->toString()) : "<null>";
}

/// Counts the timer messages of its window.
class CTickCounter : public CObject, public tovu::posix::CMessageWindow::IMessageListener
{
public:
    static P<CTickCounter> create() { return adopt(new CTickCounter()); }
    void onMessage(uint32_t message, tovu::posix::WParam, tovu::posix::LParam) override
    {
        if (message == tovu::posix::kMessageTimer)
            ++ticks;
    }
    // Reset by the test between its phases, so a count covers one phase only.
    int ticks = 0;
};

/// The resolver manager with the "tcp"/"udp" resolver and a DNS resolver that asks the test's
/// own name server (data/dns_peer.py) after the hosts file.
class NameResolutionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_nameServer = new test::PeerProcess();
        ASSERT_TRUE(s_nameServer->start("dns_peer.py"));
    }

    static void TearDownTestSuite()
    {
        delete s_nameServer;
        s_nameServer = nullptr;
    }

    void SetUp() override
    {
        // Saved before anything is replaced, so that TearDown can put it back for tests that run
        // later in the same process.
        m_savedManager = INetNameResolverManager::global;
        m_manager = CNetNameResolverManager::create();
        m_manager->addResolver(CTCPUDPNameResolver::create());
        m_dns = CDNSNameResolver::create(
            latin1String(("127.0.0.1:" + std::to_string(s_nameServer->port())).c_str()));
        m_manager->addResolver(m_dns);
        // The "tcp" resolver hands its host part on as a "dns:" URI. It is created without being
        // given a manager, so the lookup of the host relies on the global one, which here leads to
        // m_dns.
        INetNameResolverManager::global = m_manager;
    }

    void TearDown() override
    {
        INetNameResolverManager::global = m_savedManager;
        m_manager = nullptr;
        m_dns = nullptr;
        // Runs last, after the manager and the resolver have been released, so that events which
        // are already due are dispatched while the loop still exists.
        m_loop.pump();
    }

    /// Lets the name server send the answers it holds.
    static void releaseHeldAnswers()
    {
        // The signal is a plain 7-byte datagram to the port that also takes the DNS queries. It
        // goes out through a socket of its own, so it does not depend on the resolver under test.
        const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(socket, 0);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        server.sin_port = htons(uint16_t(s_nameServer->port()));
        EXPECT_EQ(
            ::sendto(socket, "release", 7, 0, reinterpret_cast<sockaddr*>(&server), sizeof server),
            7);
        ::close(socket);
    }

    /// Polls the resolution while the loop runs, as the lookup client does.
    P<INetAddress> await(INetNameResolution& resolution)
    {
        // A lookup that fails or is cancelled also counts as done. If the time limit passes, the
        // expectation fails and the address is still returned, so the caller's comparison reports
        // what was there.
        EXPECT_TRUE(m_loop.runUntil([&] { return resolution.isDone(); }));
        return resolution.getAddress();
    }

    static inline test::PeerProcess* s_nameServer = nullptr;
    // Declared before the references below, so it is created before them and destroyed after them;
    // whatever they keep on its main context goes first.
    test::PrivateLoop m_loop;
    P<INetNameResolverManager> m_savedManager;
    P<CNetNameResolverManager> m_manager;
    P<CDNSNameResolver> m_dns;
};

TEST_F(NameResolutionTest, LocalNamesAndLiteralAddressesResolveThroughTheManager)
{
    struct Case
    {
        const char* uri;
        const char* address;
    };
    // A "tcp" URI without a port gives an address without one, the case of the host does not
    // matter, and the path is ignored. Each URI goes through the blocking form and through the
    // polled form, which have to agree.
    for (Case c : {Case{"dns:localhost", "127.0.0.1"}, Case{"dns:192.168.4.5", "192.168.4.5"},
                   Case{"dns:fast.test", "10.9.8.7"}, Case{"tcp://localhost:80", "127.0.0.1:80"},
                   Case{"tcp://LOCALHOST", "127.0.0.1"},
                   Case{"tcp://10.0.0.1:8080/ignored", "10.0.0.1:8080"}}) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(textOf(m_manager->resolve(uri(c.uri))), c.address);
        P<INetNameResolution> resolution = resolveName(uri(c.uri));
        // The resolution keeps the URI as it was given, with "LOCALHOST" in capitals and the
        // ignored path still there.
        EXPECT_EQ(toUTF8Bytes(resolution->getURI()->toString()), c.uri);
        EXPECT_EQ(textOf(await(*resolution)), c.address);
    }
    P<INetAddress> tcp = m_manager->resolve(uri("tcp://localhost:80"));
    // The two kinds of address are told apart by this cast: the "tcp" result offers ITCPAddress,
    // the "dns" result does not.
    EXPECT_NE(cast<ITCPAddress>(tcp.get()), nullptr);
    P<INetAddress> ip = m_manager->resolve(uri("dns:localhost"));
    EXPECT_EQ(cast<ITCPAddress>(ip.get()), nullptr);
}

TEST_F(NameResolutionTest, UdpRunsTheLookupButYieldsNoAddress)
{
    EXPECT_EQ(m_manager->tryResolve(uri("udp://localhost:53")), nullptr);
    // Starting succeeds and the lookup finishes like any other, so a caller has to check the
    // address for null even when no error was raised.
    P<INetNameResolution> resolution = m_manager->startResolution(uri("udp://localhost:53"));
    EXPECT_EQ(await(*resolution), nullptr);
}

TEST_F(NameResolutionTest, UnresolvableNamesGiveErrors)
{
    // One failure shows in four ways: the manager's resolve raises a CURIError that names the URI,
    // the try form returns null, a started lookup finishes with a null address, and the DNS
    // resolver asked directly raises a CSocketError. Callers of the manager therefore see the
    // socket error replaced by the general one.
    for (const char* name : {"dns:nothing.invalid", "dns:missing.test"}) {
        SCOPED_TRACE(name);
        try {
            m_manager->resolve(uri(name));
            ADD_FAILURE() << "no error";
        } catch (const CURIError& error) {
            EXPECT_EQ(toUTF8Bytes(error.getDescription()),
                      std::string("Error resolving the network name '") + name + "'.");
        }
        EXPECT_EQ(tryResolveAddress(uri(name)), nullptr);
        P<INetNameResolution> resolution = m_manager->startResolution(uri(name));
        EXPECT_EQ(await(*resolution), nullptr);
        try {
            m_dns->resolve(uri(name));
            ADD_FAILURE() << "no error";
        } catch (const posix::CSocketError& error) {
            // The lookup's status, not an errno.
            EXPECT_NE(error.getResolverStatus(), 0);
            EXPECT_EQ(error.getCode(), 0);
        }
    }
    // The manager names the URI it was given; the "tcp" resolver asked directly names the host's.
    for (P<INetNameResolver> resolver :
         {P<INetNameResolver>(m_manager), P<INetNameResolver>(CTCPUDPNameResolver::create())}) {
        try {
            resolver->resolve(uri("tcp://nothing.invalid:80"));
            ADD_FAILURE() << "no error";
        } catch (const CURIError& error) {
            EXPECT_EQ(toUTF8Bytes(error.getDescription()),
                      resolver == m_manager
                          ? "Error resolving the network name 'tcp://nothing.invalid:80'."
                          : "Error resolving the network name 'dns:nothing.invalid'.");
        }
    }
}

TEST_F(NameResolutionTest, LookupRunsOnTheLoopWhileATimerFires)
{
    P<tovu::posix::CMessageWindow> window = tovu::posix::CMessageWindow::create();
    P<CTickCounter> counter = CTickCounter::create();
    window->getMessageListeners().add(counter.get());
    // A message every 20 ms; the count of ticks shows later that the loop kept running.
    ASSERT_NE(tovu::posix::setTimer(window->getHandle(), 1, 20), 0u);

    // The name server holds this answer until it is released: starting the lookup returns
    // before the answer, and the loop runs while the lookup waits.
    P<INetNameResolution> resolution = resolveName(uri("dns:held.test"));
    EXPECT_FALSE(resolution->isDone());
    EXPECT_EQ(resolution->getAddress(), nullptr);
    // Five ticks are about 100 ms of running loop. The server still holds the answer, so the
    // lookup must not be done afterwards.
    EXPECT_TRUE(m_loop.runUntil([&] { return counter->ticks >= 5; }));
    EXPECT_FALSE(resolution->isDone());
    releaseHeldAnswers();
    EXPECT_EQ(textOf(await(*resolution)), "10.1.2.4");

    // The blocking form runs the loop itself.
    counter->ticks = 0;
    EXPECT_EQ(textOf(m_manager->resolve(uri("tcp://slow.test:21"))), "10.1.2.3:21");
    // The call returned only after its answer came, and the timer fired at least five times
    // meanwhile, so the wait did not block the loop's other sources.
    EXPECT_GE(counter->ticks, 5);
    // The list was given a raw pointer, and counter goes out of scope before window does, so the
    // listener is taken out first.
    window->getMessageListeners().remove(counter.get());
}

TEST_F(NameResolutionTest, CancelledAndDroppedLookupsIgnoreTheirLateAnswer)
{
    P<INetNameResolution> cancelled = resolveName(uri("dns:slow.test"));
    cancelled->cancel();
    // Cancelling completes the lookup at once, without a pass of the loop, and the second cancel
    // below has no further effect.
    EXPECT_TRUE(cancelled->isDone());
    cancelled->cancel();
    P<INetNameResolution> tcp = resolveName(uri("tcp://slow.test:80"));
    tcp->cancel();
    EXPECT_TRUE(tcp->isDone());
    // Assigning null to the returned temporary drops its reference while the answer is still
    // outstanding. This covers an owner that lets go of a lookup without cancelling it.
    resolveName(uri("dns:slow.test")) = nullptr;

    // A later lookup of the same name gets its own answer; the earlier ones stay empty.
    P<INetNameResolution> later = resolveName(uri("dns:slow.test"));
    EXPECT_EQ(textOf(await(*later)), "10.1.2.3");
    // The condition never holds, so this simply runs the loop for 100 ms more and gives late
    // answers a chance to arrive before the null checks.
    m_loop.runUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(cancelled->getAddress(), nullptr);
    EXPECT_EQ(tcp->getAddress(), nullptr);
    // Cancelling a lookup that has already finished keeps the address it found.
    later->cancel();
    EXPECT_EQ(textOf(later->getAddress()), "10.1.2.3");
}

TEST_F(NameResolutionTest, ResolverMayGoWhileALookupRuns)
{
    P<INetNameResolution> resolution = m_dns->startResolution(uri("dns:slow.test"));
    resolution->cancel();
    resolution = nullptr;
    // The manager and the fixture each hold a reference to the resolver, so both have to let go
    // while the answer is still on its way.
    m_manager->removeResolver(m_dns.get());
    m_dns = nullptr;
    // The answer comes to a channel that is gone.
    m_loop.runUntil([] { return false; }, std::chrono::milliseconds(400));
    // Without the DNS resolver even "localhost" cannot be resolved for a "tcp" URI, and the try
    // form reports that as null.
    EXPECT_EQ(textOf(m_manager->tryResolve(uri("tcp://localhost:1"))), "<null>");
}

TEST_F(NameResolutionTest, UnsupportedURIsAreRefused)
{
    // "?" and "#" belong to the path of an opaque URI: a query or fragment needs the parts.
    const String none = nullString();
    const String name = latin1String("localhost");
    // The DNS resolver takes just the opaque form, "dns:" followed by a name. An authority,
    // another scheme, an empty name, a query or a fragment each make it decline.
    const P<IURI> refused[] = {
        uri("dns://host/x"),
        uri("http://localhost/"),
        uri("dns:"),
        adopt(new CURI(latin1String("dns"), name, none, none, none, latin1String("q"), none)),
        adopt(new CURI(latin1String("dns"), name, none, none, none, none, latin1String("f"))),
    };
    for (const P<IURI>& refusedURI : refused) {
        const std::string text = toUTF8Bytes(refusedURI->toString());
        SCOPED_TRACE(text);
        EXPECT_EQ(m_dns->tryStartResolution(refusedURI), nullptr);
        EXPECT_EQ(m_dns->tryResolve(refusedURI), nullptr);
        try {
            // The error comes from the start itself. That differs from a name which is supported
            // but unknown, where starting succeeds and the lookup ends with a null address.
            m_dns->startResolution(refusedURI);
            ADD_FAILURE() << "no error";
        } catch (const CURIError& error) {
            EXPECT_EQ(toUTF8Bytes(error.getDescription()),
                      "The network name '" + text
                          + "' could not be resolved to an address because the "
                            "naming scheme is not supported.");
        }
        // The manager gives null when none of its resolvers accepts the URI, and its throwing form
        // then uses a wording of its own.
        EXPECT_EQ(m_manager->tryStartResolution(refusedURI), nullptr);
        try {
            m_manager->startResolution(refusedURI);
            ADD_FAILURE() << "no error";
        } catch (const CURIError& error) {
            EXPECT_EQ(toUTF8Bytes(error.getDescription()),
                      "Error resolving the network name '" + text
                          + "'. The naming scheme is not supported.");
        }
    }
    P<CTCPUDPNameResolver> tcp = CTCPUDPNameResolver::create();
    // Asked directly, this resolver declines "dns:" although it relies on such URIs for its hosts.
    EXPECT_EQ(tcp->tryResolve(uri("dns:localhost")), nullptr);
    EXPECT_THROW(tcp->resolve(uri("dns:localhost")), CURITypeNotSupportedError);
    EXPECT_THROW(tcp->startResolution(uri("http://localhost/")), CURITypeNotSupportedError);
}

/// Answers every URI with a fixed address and records that it was asked.
class CFixedResolver : public CObject, public INetNameResolver
{
public:
    static P<CFixedResolver> create(std::vector<std::string>& log, std::string name,
                                    P<INetAddress> answer)
    {
        return adopt(new CFixedResolver(log, std::move(name), std::move(answer)));
    }
    P<INetAddress> tryResolve(const P<IURI>&) override
    {
        m_log.push_back(m_name);
        // A null answer stands for a name this resolver cannot resolve, which makes the manager go
        // on to the next one.
        return m_answer;
    }
    P<INetAddress> resolve(const P<IURI>& uri) override { return tryResolve(uri); }
    P<INetNameResolution> tryStartResolution(const P<IURI>&) override { return nullptr; }
    P<INetNameResolution> startResolution(const P<IURI>&) override { return nullptr; }

private:
    CFixedResolver(std::vector<std::string>& log, std::string name, P<INetAddress> answer)
        : m_log(log), m_name(std::move(name)), m_answer(std::move(answer))
    {}
    // Refers to the test's own vector, which has to outlive the resolver; the test declares it
    // before the manager for that reason.
    std::vector<std::string>& m_log;
    std::string m_name;
    P<INetAddress> m_answer;
};

TEST(NameResolverManagerTest, AsksTheLastAddedFirst)
{
    std::vector<std::string> log;
    P<CNetNameResolverManager> manager = CNetNameResolverManager::create();
    // The number is taken with its lowest byte last, so 1 reads as 0.0.0.1.
    P<CFixedResolver> first = CFixedResolver::create(log, "first", CIPAddress::create(1));
    manager->addResolver(first);
    manager->addResolver(CFixedResolver::create(log, "second", nullptr));
    EXPECT_EQ(textOf(manager->tryResolve(uri("any:thing"))), "0.0.0.1");
    // The resolver added last is asked first; its null answer passes the question on to the
    // earlier one.
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(manager->removeResolver(first.get()));
    // The result tells whether the resolver was still registered, so removing it a second time
    // gives false.
    EXPECT_FALSE(manager->removeResolver(first.get()));
    EXPECT_EQ(manager->tryResolve(uri("any:thing")), nullptr);
}

} // namespace
} // namespace tovu::net
