// A helper program of a test (run by Debian's python3) that serves on 127.0.0.1 until stopped.
#pragma once

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tovu::net::test {

/// A helper program from the test data folder (run by python3) that prints the port it
/// serves on and runs until stopped.
class PeerProcess
{
public:
    static constexpr const char* kPython = "/usr/bin/python3";

    PeerProcess() = default;
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    ~PeerProcess() { stop(); }

    /// Starts <TEST_DATA_DIR>/<script>; false when it cannot run or prints no port.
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
        // Debian's interpreter, not whatever python3 comes first on PATH: a version manager's
        // shim there costs seconds per start.
        char* argv[] = {const_cast<char*>(kPython), const_cast<char*>(path.c_str()), nullptr};
        const int spawned = posix_spawn(&m_process, kPython, &actions, nullptr, argv, environ);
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

} // namespace tovu::net::test
