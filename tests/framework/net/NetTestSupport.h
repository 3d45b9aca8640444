// Helpers of the network tests: managers with the TCP factories, polling with a deadline.
#pragma once

#include "tests/framework/net/PeerProcess.h"

#include "framework/net/CConnectionDockManager.h"
#include "framework/net/CConnectionManager.h"
#include "framework/net/IConnectionDockManager.h"
#include "framework/net/IConnectionManager.h"
#include "framework/net/posix/BrokenPipeSignal.h"
#include "framework/net/posix/CTCPConnectionDockFactory.h"
#include "framework/net/posix/CTCPConnectionFactory.h"

#include "framework/core/P.h"
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <glib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>

namespace tovu::net::test {

/// Calls `step` until it returns true; false after `limit`. Sleeps a little between calls.
template <class Step>
bool pollUntil(Step&& step, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!step()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// A socket listening on a free port of 127.0.0.1; -1 when none can be made.
inline int listenOnLoopback(int& port, int backlog = 8)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, backlog) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener >= 0)
            ::close(listener);
        return -1;
    }
    port = ntohs(address.sin_port);
    return listener;
}

/// Windows and lookups made in a test live on the test's own main context.
class PrivateLoop
{
public:
    PrivateLoop() : m_context(g_main_context_new())
    {
        g_main_context_push_thread_default(m_context);
    }
    ~PrivateLoop()
    {
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }
    PrivateLoop(const PrivateLoop&) = delete;
    PrivateLoop& operator=(const PrivateLoop&) = delete;

    /// Dispatches whatever is ready, without waiting.
    void pump()
    {
        for (int passes = 0; passes < 1000 && g_main_context_iteration(m_context, FALSE);
             ++passes) {
        }
    }

    /// Runs the loop (waiting for events) until `done` returns true; false after `limit`.
    template <class Done>
    bool runUntil(Done&& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // A wake-up source keeps a blocking pass from outliving the limit.
            GSource* tick = g_timeout_source_new(20);
            g_source_set_callback(
                tick, [](gpointer) { return gboolean(G_SOURCE_REMOVE); }, nullptr, nullptr);
            g_source_attach(tick, m_context);
            g_main_context_iteration(m_context, TRUE);
            g_source_destroy(tick);
            g_source_unref(tick);
        }
        return true;
    }

private:
    GMainContext* m_context;
};

/// The process-wide connection and dock managers, each with its TCP factory, for one test.
class NetManagersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        posix::ignoreBrokenPipeSignal();
        m_savedConnections = IConnectionManager::global;
        m_savedDocks = IConnectionDockManager::global;
        P<CConnectionManager> connections = CConnectionManager::create();
        connections->addFactory(posix::CTCPConnectionFactory::create());
        P<CConnectionDockManager> docks = CConnectionDockManager::create();
        docks->addFactory(posix::CTCPConnectionDockFactory::create());
        IConnectionManager::global = connections;
        IConnectionDockManager::global = docks;
    }

    void TearDown() override
    {
        IConnectionManager::global = m_savedConnections;
        IConnectionDockManager::global = m_savedDocks;
    }

private:
    P<IConnectionManager> m_savedConnections;
    P<IConnectionDockManager> m_savedDocks;
};

} // namespace tovu::net::test
