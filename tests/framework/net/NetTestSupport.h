// Helpers of the network tests: managers with the TCP factories, polling with a deadline.
#pragma once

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

#include <glib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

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

/// A helper program from the test data folder (run by python3) that prints the port it
/// serves on and runs until stopped.
class PeerProcess
{
public:
    PeerProcess() = default;
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    ~PeerProcess() { stop(); }

    /// Starts data/<script>; false when it cannot run or prints no port.
    bool start(const char* script)
    {
        int out[2];
        if (pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string path = std::string(TEST_DATA_DIR) + "/" + script;
        char* argv[] = {const_cast<char*>("python3"), const_cast<char*>(path.c_str()), nullptr};
        const int spawned = posix_spawnp(&m_process, "python3", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) {
            m_process = 0;
            close(out[0]);
            return false;
        }
        FILE* portLine = fdopen(out[0], "r");
        const bool read = fscanf(portLine, "%d", &m_port) == 1;
        fclose(portLine);
        return read;
    }

    void stop()
    {
        if (m_process > 0) {
            kill(m_process, SIGTERM);
            waitpid(m_process, nullptr, 0);
            m_process = 0;
        }
    }

    int port() const { return m_port; }

private:
    pid_t m_process = 0;
    int m_port = 0;
};

/// Windows and lookups made in a test live on the test's own main context.
class PrivateLoop
{
public:
    PrivateLoop() : m_context(g_main_context_new()) { g_main_context_push_thread_default(m_context); }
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
        for (int passes = 0; passes < 1000 && g_main_context_iteration(m_context, FALSE); ++passes) {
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
            g_source_set_callback(tick, [](gpointer) { return gboolean(G_SOURCE_REMOVE); }, nullptr, nullptr);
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
