// The proxy of the standard proxy environment, and a check of its choices against curl.
#include "NetTestSupport.h"

#include "framework/net/CProxyEnvironment.h"
#include "tests/framework/platform/ScopedEnvironment.h"
#include "tests/support/RequestHead.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace tovu::net {
namespace {

TEST(ProxyEnvironment, ProxyValues)
{
    struct Case
    {
        const char* value;
        const char* host; // "" = direct
        int port;
    };
    for (Case c :
         {Case{"proxy.lan:3128", "proxy.lan", 3128},
          Case{"http://proxy.lan:8080/", "proxy.lan", 8080},
          Case{"HTTP://proxy.lan", "proxy.lan", 80},
          Case{"http://user:secret@proxy.lan:81", "proxy.lan", 81},
          Case{"http://user@proxy.lan", "proxy.lan", 80},
          Case{"  10.0.0.1:3128 ", "10.0.0.1", 3128}, Case{"proxy.lan:", "proxy.lan", 80},
          Case{"https://proxy.lan:443", "", 0}, Case{"socks5://proxy.lan:1080", "", 0},
          Case{"proxy.lan:abc", "", 0}, Case{"proxy.lan:70000", "", 0}, Case{"proxy.lan:0", "", 0},
          Case{"http://:8080", "", 0}, Case{"", "", 0}, Case{"pro xy:80", "", 0}}) {
        SCOPED_TRACE(c.value);
        const P<CProxyEnvironment> proxy =
            CProxyEnvironment::create(latin1String(c.value), String());
        EXPECT_EQ(toUTF8Bytes(proxy->getProxyHost()), c.host);
        EXPECT_EQ(proxy->hasProxy(), *c.host != '\0');
        if (proxy->hasProxy()) {
            EXPECT_EQ(proxy->getProxyPort(), c.port);
        }
    }
}

TEST(ProxyEnvironment, BypassList)
{
    struct Case
    {
        const char* noProxy;
        const char* host;
        bool bypassed;
    };
    for (Case c : {Case{"lan.box", "cd.lan.box", true}, Case{".LAN.box", "cd.lan.box", true},
                   Case{"lan.box", "CD.LAN.BOX", true}, Case{"lan.box", "lan.box", true},
                   Case{"lan.box", "cdlan.box", false}, Case{"lan.box", "box", false},
                   Case{"other.org, lan.box", "cd.lan.box", true},
                   Case{"other.org,*", "anything", true}, Case{"*", "cd.lan.box", true},
                   Case{"", "cd.lan.box", false}, Case{",,", "cd.lan.box", false},
                   Case{"cd.lan.box", "lan.box", false}, Case{"lan.box", "cd.lan.box.", true}}) {
        SCOPED_TRACE(std::string(c.noProxy) + " / " + c.host);
        const P<CProxyEnvironment> proxy =
            CProxyEnvironment::create(latin1Literal("proxy:3128"), latin1String(c.noProxy));
        EXPECT_EQ(proxy->isBypassed(latin1String(c.host)), c.bypassed);
        String host;
        int port = 0;
        EXPECT_EQ(proxy->findProxy(latin1String(c.host), host, port), !c.bypassed);
    }
}

TEST(ProxyEnvironment, LowerCaseVariablesComeFirst)
{
    ScopedEnvironment lowerProxy("http_proxy", "lower:1");
    ScopedEnvironment upperProxy("HTTP_PROXY", "upper:2");
    P<CProxyEnvironment> proxy;
    {
        ScopedEnvironment lowerBypass("no_proxy", "a.lan");
        ScopedEnvironment upperBypass("NO_PROXY", "b.lan");
        proxy = CProxyEnvironment::fromEnvironment();
        EXPECT_EQ(toUTF8Bytes(proxy->getProxyHost()), "lower");
        EXPECT_TRUE(proxy->isBypassed(latin1Literal("a.lan")));
        EXPECT_FALSE(proxy->isBypassed(latin1Literal("b.lan")));
    }
    ScopedEnvironment noLowerProxy("http_proxy", nullptr);
    ScopedEnvironment noLowerBypass("no_proxy", nullptr);
    ScopedEnvironment upperBypass("NO_PROXY", "b.lan");
    proxy = CProxyEnvironment::fromEnvironment();
    EXPECT_EQ(toUTF8Bytes(proxy->getProxyHost()), "upper");
    EXPECT_TRUE(proxy->isBypassed(latin1Literal("b.lan")));
}

/// Counts the connections made to it on 127.0.0.1 and answers each with an empty 200.
class CountingListener
{
public:
    CountingListener() : m_socket(test::listenOnLoopback(m_port))
    {
        m_thread = std::thread([this] { serve(); });
    }
    ~CountingListener()
    {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_thread.join();
    }

    int port() const { return m_port; }
    int hits() const { return m_hits; }

private:
    void serve()
    {
        for (;;) {
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                return;
            readRequestHead(client);
            ++m_hits;
            const char reply[] =
                "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            ::send(client, reply, sizeof reply - 1, MSG_NOSIGNAL);
            ::close(client);
        }
    }

    int m_port = 0;
    int m_socket = -1;
    std::atomic<int> m_hits{0};
    std::thread m_thread;
};

// curl reads the same variables; which listener its request reaches shows its choice.
TEST(ProxyEnvironment, ChoicesAgreeWithCurl)
{
    CountingListener server;
    CountingListener proxy;
    const std::string proxyAddress = "127.0.0.1:" + std::to_string(proxy.port());
    struct Case
    {
        std::string httpProxy;
        const char* noProxy;
        const char* host;
    };
    const Case cases[] = {
        {"http://" + proxyAddress, "", "cddb.example"},
        {proxyAddress, "", "cddb.example"},
        {"HTTP://" + proxyAddress + "/", "", "cddb.example"},
        {"http://user:secret@" + proxyAddress, "", "cddb.example"},
        {"http://" + proxyAddress, "lan.box", "cd.lan.box"},
        {"http://" + proxyAddress, ".LAN.box", "cd.lan.box"},
        {"http://" + proxyAddress, "lan.box", "cdlan.box"},
        {"http://" + proxyAddress, "lan.box", "lan.box"},
        {"http://" + proxyAddress, "lan.box", "box"},
        {"http://" + proxyAddress, "*", "cd.lan.box"},
        {"http://" + proxyAddress, "other.org, lan.box", "cd.lan.box"},
        {"http://" + proxyAddress, "127.0.0.1", "127.0.0.1"},
        {"http://" + proxyAddress, "", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.httpProxy + " / " + c.noProxy + " / " + c.host);
        const P<CProxyEnvironment> ours =
            CProxyEnvironment::create(latin1String(c.httpProxy.c_str()), latin1String(c.noProxy));
        String proxyHost;
        int proxyPort = 0;
        const bool viaProxy = ours->findProxy(latin1String(c.host), proxyHost, proxyPort);
        if (viaProxy) {
            EXPECT_EQ(toUTF8Bytes(proxyHost), "127.0.0.1");
            EXPECT_EQ(proxyPort, proxy.port());
        }

        const int serverHits = server.hits();
        const int proxyHits = proxy.hits();
        const std::string target = std::string(c.host) + ":" + std::to_string(server.port());
        const std::string command = "env -i PATH=/usr/bin:/bin http_proxy='" + c.httpProxy
            + "' no_proxy='" + c.noProxy + "' curl -s -o /dev/null --max-time 10 --resolve "
            + target + ":127.0.0.1 -d cmd=x http://" + target + "/~cddb/cddb.cgi";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(proxy.hits() - proxyHits, viaProxy ? 1 : 0);
        EXPECT_EQ(server.hits() - serverHits, viaProxy ? 0 : 1);
    }
}

} // namespace
} // namespace tovu::net
