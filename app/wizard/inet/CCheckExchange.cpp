/*
 * Carries one HTTP GET through without blocking its caller. Begin checks the address and starts
 * the name resolution; each Poll then lets Advance send the request and read head and body as far
 * as the network allows. The exchange ends once, in Finish or in Fail, which close the connection
 * if there is one, and from then on Poll only repeats the final state. A tovu::CException raised
 * on the way is turned into the failed state, so callers look at the state instead of catching
 * errors.
 */
#include "app/wizard/inet/CCheckExchange.h"

#include "framework/net/IConnectionManager.h"
#include "framework/net/INetNameResolverManager.h"
#include "framework/platform/CURI.h"
#include "framework/platform/Clock.h"

#include "framework/core/CException.h"
#include "framework/core/IValueList.h"

namespace tinet {

namespace {

constexpr int kDefaultPort = 80;

tovu::String portText(const tovu::IURI& uri)
{
    const int port = uri.hasPort() ? uri.getPort() : kDefaultPort;
    return tovu::latin1String(std::to_string(port).c_str());
}

} // namespace

tovu::P<CCheckExchange> CCheckExchange::Start(const tovu::String& address)
{
    tovu::P<CCheckExchange> exchange = tovu::adopt(new CCheckExchange(address));
    exchange->Begin();
    return exchange;
}

// The deadline is set once, here, so the 15 seconds cover the whole exchange, name resolution
// included, and not each step.
CCheckExchange::CCheckExchange(const tovu::String& address)
    : m_address(address), m_deadline(tovu::getMonotonicMilliseconds() + kTimeoutMilliseconds)
{}

CCheckExchange::~CCheckExchange()
{
    Cancel();
}

void CCheckExchange::Begin()
{
    try {
        m_uri = tovu::CURI::create(m_address);
        if (!m_uri->isScheme(tovu::latin1Literal("http")) || !m_uri->hasHost()
            || m_uri->getHost().isEmpty()) {
            Fail("The check address is no http address: " + m_address);
            return;
        }
        const tovu::P<tovu::IURI> endPoint =
            tovu::CURI::create("tcp://" + m_uri->getHost() + ":" + portText(*m_uri));
        m_resolution = tovu::net::resolveName(endPoint);
    } catch (const tovu::CException& exception) {
        Fail(exception.getDescription());
    }
}

CCheckExchange::State CCheckExchange::Poll()
{
    if (m_state != State::kRunning)
        return m_state;
    if (tovu::getMonotonicMilliseconds() > m_deadline) {
        Fail("No answer from " + m_address);
        return m_state;
    }
    try {
        Advance();
    } catch (const tovu::CException& exception) {
        Fail(exception.getDescription());
    }
    return m_state;
}

void CCheckExchange::Advance()
{
    // The steps are tested in turn without else, so one poll can pass through several of them. A
    // plain return leaves m_step as it is, and the next poll resumes there.
    if (m_step == Step::kResolving) {
        if (!m_resolution->isDone())
            return;
        const tovu::P<tovu::net::INetAddress> address = m_resolution->getAddress();
        // Released once it is done, so a later Fail finds no resolution to cancel.
        m_resolution = nullptr;
        if (!address) {
            Fail("The host of " + m_address + " was not found.");
            return;
        }
        m_connection = tovu::net::createConnection(address, kTimeoutMilliseconds, true);
        // The request names the resource in origin form: path and query only.
        tovu::String target = m_uri->getRawPath();
        if (target.isEmpty())
            target = tovu::latin1Literal("/");
        if (m_uri->hasQuery())
            target += "?" + m_uri->getRawQuery();
        const tovu::P<tovu::IURI> resource = tovu::CURI::create(target);
        m_request = tovu::net::CHTTPRequest::create(tovu::latin1Literal("GET"), resource.get(),
                                                    m_connection->getOutStream());
        const tovu::P<tovu::IValueList> headers = m_request->getHeaders();
        // Host names the port only where the address does: "host:8080", but plain "host" without
        // one.
        tovu::String host = m_uri->getHost();
        if (m_uri->hasPort())
            host += ":" + portText(*m_uri);
        headers->setString(tovu::latin1Literal("Host"), host);
        headers->setString(tovu::latin1Literal("User-Agent"), tovu::latin1Literal("Vantrel2009"));
        headers->setString(tovu::latin1Literal("Accept"), tovu::latin1Literal("text/plain"));
        headers->setString(tovu::latin1Literal("Connection"), tovu::latin1Literal("close"));
        m_step = Step::kSending;
    }
    if (m_step == Step::kSending) {
        if (!m_request->sendHeader())
            return;
        m_response = tovu::net::CHTTPResponse::create(m_connection->getInStream());
        m_step = Step::kReceivingHead;
    }
    if (m_step == Step::kReceivingHead) {
        if (!m_response->readHeader())
            return;
        m_statusCode = m_response->getStatusCode();
        m_step = Step::kReceivingBody;
    }
    char buffer[4096];
    for (;;) {
        const int32_t count = m_response->read(buffer, sizeof buffer);
        if (count > 0) {
            // The body is below kMaxBody whenever the loop gets here, so the unsigned difference
            // cannot wrap. With 65000 bytes held and 4096 read, room is 536: only those are
            // appended, the size reaches 65536 and the exchange finishes as done, though the
            // answer was cut.
            const size_t room = kMaxBody - m_body.size();
            m_body.append(buffer, static_cast<size_t>(count) < room ? count : room);
            if (m_body.size() >= static_cast<size_t>(kMaxBody)) {
                Finish();
                return;
            }
            continue;
        }
        // Nothing was read: either the body is complete, or more is to come and the next poll
        // tries again until the deadline.
        if (m_response->isBodyComplete())
            Finish();
        return;
    }
}

void CCheckExchange::Finish()
{
    m_state = State::kDone;
    if (m_connection)
        m_connection->close();
}

void CCheckExchange::Fail(const tovu::String& reason)
{
    m_error = reason;
    m_state = State::kFailed;
    if (m_resolution)
        m_resolution->cancel();
    if (m_connection)
        m_connection->close();
}

void CCheckExchange::Cancel()
{
    // A finished exchange keeps its result, so the owner and the destructor may call this at any
    // time.
    if (m_state == State::kRunning)
        Fail(tovu::latin1Literal("The check was stopped."));
}

} // namespace tinet
