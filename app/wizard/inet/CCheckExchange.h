// One HTTP GET of a check address, advanced step by step on the GUI thread.
#pragma once

#include "framework/net/CHTTPRequest.h"
#include "framework/net/CHTTPResponse.h"
#include "framework/net/IConnection.h"
#include "framework/net/INetNameResolution.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>
#include <string>

namespace tinet {

/// Only "http" addresses; the body is kept up to kMaxBody bytes and never run or stored.
/// Each Poll does what the network allows without waiting; the caller keeps the GUI
/// thread's loop running between polls (name resolution answers through it).
class CCheckExchange : public tovu::CObject
{
public:
    static constexpr int kMaxBody = 64 * 1024;
    static constexpr int kTimeoutMilliseconds = 15000;

    enum class State { kRunning, kDone, kFailed };

    /// Never raises: a bad address gives a failed exchange.
    static tovu::P<CCheckExchange> Start(const tovu::String& address);

    /// The state after this step.
    State Poll();
    State GetState() const { return m_state; }
    /// The status code of a finished exchange.
    int GetStatusCode() const { return m_statusCode; }
    const std::string& GetBody() const { return m_body; }
    /// Why the exchange failed.
    const tovu::String& GetError() const { return m_error; }
    /// Stops a running exchange; it counts as failed.
    void Cancel();

private:
    enum class Step { kResolving, kSending, kReceivingHead, kReceivingBody };

    explicit CCheckExchange(const tovu::String& address);
    ~CCheckExchange() override;

    void Begin();
    void Advance();
    void Fail(const tovu::String& reason);
    void Finish();

    tovu::String m_address;
    tovu::P<tovu::IURI> m_uri;
    tovu::P<tovu::net::INetNameResolution> m_resolution;
    tovu::P<tovu::net::IConnection> m_connection;
    tovu::P<tovu::net::CHTTPRequest> m_request;
    tovu::P<tovu::net::CHTTPResponse> m_response;
    Step m_step = Step::kResolving;
    State m_state = State::kRunning;
    int m_statusCode = 0;
    std::string m_body;
    tovu::String m_error;
    /// On the framework's monotonic clock, in milliseconds.
    int64_t m_deadline;
};

} // namespace tinet
