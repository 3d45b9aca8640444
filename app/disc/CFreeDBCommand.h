// One CDDB command sent as an HTTP POST to a disc-information server, polled step by step.
#pragma once

#include "framework/net/CHTTPRequest.h"
#include "framework/net/CHTTPResponse.h"
#include "framework/net/IConnection.h"
#include "framework/net/INetAddress.h"
#include "framework/net/INetNameResolution.h"

#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <chrono>
#include <string>

namespace freedb {

class IFreeDBHandler;

/// Each call of work does what the network allows without waiting; the caller keeps the
/// thread's main loop running between calls (name resolution answers through it). The
/// proxy comes from the proxy environment, read once at construction. A command ends in
/// state kFinished: with its reply evaluated, or through setError after a failure, a time
/// out (kTimeoutMilliseconds from construction), a reply above kMaxReply bytes or cancel.
class CFreeDBCommand : public tovu::CObject
{
public:
    enum State {
        kResolve = 0,
        kWaitForResolver = 1,
        kConnect = 2,
        kSend = 3,
        kReceive = 4,
        kFinished = 5
    };

    static constexpr const char* kPath = "/~cddb/cddb.cgi";
    static constexpr const char* kDefaultHost = "gnudb.gnudb.org";
    static constexpr int kDefaultPort = 80;
    static constexpr int kTimeoutMilliseconds = 15000;
    static constexpr int kMaxReply = 1024 * 1024;

    /// One poll. Framework exceptions do not leave it: they go to the handler's reportError
    /// with "CFreeDBCommand: work" and to setError.
    void work();
    /// Stops a running command; it fails with the "Cancelled" text. Nothing once finished.
    virtual void cancel();
    /// Replaces the overall limit by `milliseconds` from now.
    void setTimeout(int milliseconds);

    int getState() const { return m_state; }
    const tovu::String& getServerHost() const { return m_serverHost; }
    int getServerPort() const { return m_serverPort; }
    /// Empty for a direct connection.
    const tovu::String& getProxyHost() const { return m_proxyHost; }
    int getProxyPort() const { return m_proxyPort; }
    /// The request body as sent (Latin-1 bytes).
    const std::string& getRequestBody() const { return m_body; }
    /// The request head as it is sent.
    std::string getRequestHead() const;

protected:
    /// `server` null: the default host and port. A port text that is not a whole decimal
    /// number raises "Error parsing integer.". `handler` is not owned and may be null.
    CFreeDBCommand(const tovu::String& clientName, const tovu::String& clientVersion,
                   IFreeDBHandler* handler, const tovu::IURI* server);
    ~CFreeDBCommand() override;

    /// For the subclasses' constructors: the form body, prepared once.
    void setRequestBody(const tovu::String& body);
    /// Called once when the whole reply has been received.
    virtual void evaluateReply() = 0;
    /// Called once when the command fails, with the reason.
    virtual void setError(const tovu::String& text) = 0;

    /// The body of the HTTP response.
    const std::string& getReply() const { return m_reply; }
    const tovu::String& getClientName() const { return m_clientName; }
    const tovu::String& getClientVersion() const { return m_clientVersion; }

private:
    void step();
    void resolve();
    void connect();
    bool send();
    bool receive();
    void fail(const tovu::String& text);
    void dropConnection();

    int m_state = kResolve;
    tovu::P<tovu::net::CHTTPRequest> m_request;
    tovu::P<tovu::net::CHTTPResponse> m_response;
    std::string m_body;
    size_t m_bodySent = 0;
    std::string m_reply;
    tovu::P<tovu::net::INetNameResolution> m_resolution;
    tovu::P<tovu::net::INetAddress> m_serverAddress;
    tovu::P<tovu::net::IConnection> m_connection;
    tovu::String m_serverHost;
    int m_serverPort = kDefaultPort;
    tovu::String m_clientName;
    tovu::String m_clientVersion;
    tovu::String m_proxyHost;
    int m_proxyPort = 0;
    IFreeDBHandler* m_handler;
    std::chrono::steady_clock::time_point m_deadline;
};

} // namespace freedb
