// A c-ares channel driven by the GLib main context: asynchronous IPv4 host lookups, no thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tovu::net::posix {

/// The channel's sockets and time-outs are served by a source on the main context that was
/// the thread default when the channel was made; answers arrive on that context's thread.
class AresChannel
{
public:
    struct Answer
    {
        /// A c-ares status (ARES_SUCCESS, ARES_ENOTFOUND, ...).
        int status = 0;
        /// Whether `address` holds the first IPv4 address of the answer.
        bool found = false;
        /// Host byte order.
        uint32_t address = 0;
    };

    /// Called once for every lookup that was started, never after the channel's destruction
    /// began. Must not throw.
    using Callback = std::function<void(uint64_t request, const Answer& answer)>;

    /// `servers` ("host:port,...") replaces the system's name servers when not empty. Raises
    /// CSocketError (with the c-ares status as its resolver status) when the channel cannot be
    /// made.
    AresChannel(Callback callback, const std::string& servers);
    ~AresChannel();
    AresChannel(const AresChannel&) = delete;
    AresChannel& operator=(const AresChannel&) = delete;

    /// Starts looking up `name`. Answers that need no network (the hosts file, a literal
    /// address, names under the reserved "invalid" domain) come before this returns.
    void lookUp(uint64_t request, const std::string& name);

    struct State;

private:
    /// Owns the library's initialisation, the channel and its source; frees them in that
    /// order's reverse, however far the construction got.
    std::unique_ptr<State> m_state;
};

} // namespace tovu::net::posix
