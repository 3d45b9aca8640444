/*
 * Runs c-ares name lookups on a GLib main context, without a thread of its own. lookUp starts a
 * query, c-ares reports the sockets it needs through onSocketState, and these are polled by a
 * custom GSource. When a socket or a time-out is due, dispatchChannel lets c-ares work, which ends
 * in onHost and the callback with the request number. All of them share one State, which must
 * outlive both the channel and the source. Answers to pending queries arrive only while the
 * context runs.
 */
#include "framework/net/posix/AresChannel.h"

#include "framework/net/posix/CSocketError.h"

#include "framework/platform/CaughtException.h"

#include "framework/core/String.h"

#include <ares.h>
#include <glib.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <map>
#include <netdb.h>
#include <vector>

namespace tovu::net::posix {

// Owns whatever the constructor has set up so far. The destructor tests each part, so it also
// cleans up when the constructor throws halfway.
struct AresChannel::State
{
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State()
    {
        // Must come before ares_destroy, which ends pending queries by calling onHost; with the
        // flag set, onHost frees the query and skips the callback.
        destroying = true;
        // Closes the channel's sockets, which leave the source through onSocketState.
        if (channel)
            ares_destroy(channel);
        // Released after the channel, because onSocketState still removes descriptors from it
        // during ares_destroy.
        if (source) {
            g_source_destroy(source);
            g_source_unref(source);
        }
        if (libraryInitialised)
            ares_library_cleanup();
    }

    Callback callback;
    bool libraryInitialised = false;
    ares_channel channel = nullptr;
    GSource* source = nullptr;
    /// Descriptor -> tag of its entry in the source.
    std::map<int, gpointer> descriptors;
    bool destroying = false;
};

namespace {

struct ChannelSource
{
    // Has to be the first member: GLib hands out a GSource pointer, which stateOf casts back to
    // ChannelSource.
    GSource source;
    AresChannel::State* state;
};

// Allocated by lookUp for one query and deleted by onHost.
struct Query
{
    AresChannel::State* state;
    uint64_t request;
};

AresChannel::State& stateOf(GSource* source)
{
    return *reinterpret_cast<ChannelSource*>(source)->state;
}

/// Milliseconds until c-ares wants to handle a time-out; -1 when nothing is running.
gint timeoutOf(AresChannel::State& state)
{
    timeval buffer{};
    const timeval* next = ares_timeout(state.channel, nullptr, &buffer);
    if (!next)
        return -1;
    // Microseconds are rounded up, so the poll does not wake before the deadline: 1 s and 200 us
    // gives 1001 ms.
    return gint(
        std::min<int64_t>(int64_t(next->tv_sec) * 1000 + (next->tv_usec + 999) / 1000, G_MAXINT));
}

gboolean prepareChannel(GSource* source, gint* timeout)
{
    *timeout = timeoutOf(stateOf(source));
    // A time-out already due makes the source ready without polling; otherwise the value limits
    // the poll, and -1 sets no limit.
    return *timeout == 0;
}

gboolean checkChannel(GSource* source)
{
    AresChannel::State& state = stateOf(source);
    for (const auto& [descriptor, tag] : state.descriptors) {
        if (g_source_query_unix_fd(source, tag) != 0)
            return TRUE;
    }
    return timeoutOf(state) == 0;
}

gboolean dispatchChannel(GSource* source, GSourceFunc, gpointer)
{
    AresChannel::State& state = stateOf(source);
    // c-ares may open and close descriptors while it runs: work on a copy.
    std::vector<std::pair<int, GIOCondition>> ready;
    for (const auto& [descriptor, tag] : state.descriptors) {
        if (const GIOCondition events = g_source_query_unix_fd(source, tag))
            ready.emplace_back(descriptor, events);
    }
    for (const auto& [descriptor, events] : ready) {
        // Hang-ups and errors count as readable, so that c-ares reads the socket and notices the
        // failure itself.
        const bool readable = events & (G_IO_IN | G_IO_HUP | G_IO_ERR);
        const bool writable = events & G_IO_OUT;
        ares_process_fd(state.channel, readable ? descriptor : ARES_SOCKET_BAD,
                        writable ? descriptor : ARES_SOCKET_BAD);
    }
    // Time-outs.
    ares_process_fd(state.channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);
    // Keeps the source attached for later events and lookups.
    return G_SOURCE_CONTINUE;
}

// There is no finalize function, since the source merely points to the State and does not own it.
GSourceFuncs g_channelFunctions = {prepareChannel, checkChannel, dispatchChannel,
                                   nullptr,        nullptr,      nullptr};

void onSocketState(void* data, ares_socket_t descriptor, int readable, int writable)
{
    auto& state = *static_cast<AresChannel::State*>(data);
    auto found = state.descriptors.find(descriptor);
    // Neither direction wanted means that c-ares is done with the socket, so it must leave the
    // poll set before its number can be reused.
    if (!readable && !writable) {
        if (found != state.descriptors.end()) {
            g_source_remove_unix_fd(state.source, found->second);
            state.descriptors.erase(found);
        }
        return;
    }
    const auto events = GIOCondition((readable ? G_IO_IN : 0) | (writable ? G_IO_OUT : 0));
    if (found != state.descriptors.end())
        g_source_modify_unix_fd(state.source, found->second, events);
    else
        state.descriptors.emplace(descriptor,
                                  g_source_add_unix_fd(state.source, descriptor, events));
}

void onHost(void* argument, int status, int, hostent* host)
{
    Query* query = static_cast<Query*>(argument);
    AresChannel::State& state = *query->state;
    const uint64_t request = query->request;
    // Freed before the early return and the callback, so no path leaks it.
    delete query;
    if (state.destroying)
        return;
    AresChannel::Answer answer;
    answer.status = status;
    // A success without a 4-byte IPv4 address is delivered with found left false. Of several
    // addresses the first is taken.
    if (status == ARES_SUCCESS && host && host->h_addrtype == AF_INET && host->h_length == 4
        && host->h_addr_list && host->h_addr_list[0]) {
        uint32_t networkOrder = 0;
        std::memcpy(&networkOrder, host->h_addr_list[0], 4);
        answer.found = true;
        // Host byte order, as in IIPAddress: the bytes 192, 168, 1, 10 become 0xC0A8010A.
        answer.address = ntohl(networkOrder);
    }
    try {
        state.callback(request, answer);
    } catch (...) {
        // Nothing may unwind into c-ares.
        logCaughtException(latin1Literal("delivering a name lookup's answer"));
    }
}

/// Names under "invalid" never resolve; asking a server about them only costs time.
bool isReservedInvalid(std::string name)
{
    // A trailing dot marks a fully qualified name and would defeat the comparison below.
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(g_ascii_tolower(c)); });
    static const std::string kDomain = "invalid";
    // Matches whole labels: "foo.invalid" has a dot at index 11 - 7 - 1 = 3 and matches, while
    // "notinvalid" has a "t" before the suffix and does not. The size test keeps that index from
    // going below zero.
    return name == kDomain
        || (name.size() > kDomain.size()
            && name.compare(name.size() - kDomain.size(), kDomain.size(), kDomain) == 0
            && name[name.size() - kDomain.size() - 1] == '.');
}

} // namespace

AresChannel::AresChannel(Callback callback, const std::string& servers)
    : m_state(std::make_unique<State>())
{
    m_state->callback = std::move(callback);
    int status = ares_library_init(ARES_LIB_INIT_ALL);
    if (status != ARES_SUCCESS)
        throw CSocketError::fromResolverStatus(status);
    m_state->libraryInitialised = true;
    ares_options options{};
    options.sock_state_cb = &onSocketState;
    // The State lives on the heap behind m_state, so this pointer stays valid for as long as the
    // channel exists.
    options.sock_state_cb_data = m_state.get();
    status = ares_init_options(&m_state->channel, &options, ARES_OPT_SOCK_STATE_CB);
    // An empty server list keeps the servers that c-ares configured by itself.
    if (status == ARES_SUCCESS && !servers.empty())
        status = ares_set_servers_ports_csv(m_state->channel, servers.c_str());
    if (status != ARES_SUCCESS)
        throw CSocketError::fromResolverStatus(status);
    m_state->source = g_source_new(&g_channelFunctions, sizeof(ChannelSource));
    reinterpret_cast<ChannelSource*>(m_state->source)->state = m_state.get();
    g_source_set_name(m_state->source, "tovu name lookups");
    // A blocking lookup may run inside another source's dispatch.
    g_source_set_can_recurse(m_state->source, TRUE);
    // The context is fixed here: lookups progress when the constructing thread's default context
    // is run, whichever thread later calls lookUp.
    GMainContext* context = g_main_context_ref_thread_default();
    g_source_attach(m_state->source, context);
    g_main_context_unref(context);
}

AresChannel::~AresChannel() = default;

void AresChannel::lookUp(uint64_t request, const std::string& name)
{
    // c_str() would end at the zero byte, and a shorter, different name would be looked up.
    if (name.find('\0') != std::string::npos) {
        // This callback runs before lookUp returns, so the caller must have the request registered
        // beforehand. Unlike in onHost, an exception from it reaches the caller.
        m_state->callback(request, Answer{ARES_EBADNAME, false, 0});
        return;
    }
    if (isReservedInvalid(name)) {
        m_state->callback(request, Answer{ARES_ENOTFOUND, false, 0});
        return;
    }
    // c-ares may also call onHost from within this call, for example for a numeric address.
    ares_gethostbyname(m_state->channel, name.c_str(), AF_INET, &onHost,
                       new Query{m_state.get(), request});
}

} // namespace tovu::net::posix
