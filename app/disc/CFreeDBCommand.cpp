/*
 * Carries out one HTTP POST as a polled state machine that resolves a name, connects, sends,
 * receives and hands the reply to the subclass. The subclass prepares the form body with
 * setRequestBody, after which the owner calls work until the state is kFinished. One call passes
 * through as many states as it can and returns at the first that has to wait. With a proxy, the
 * resolver and the connection use the proxy's name and port, while the request itself still names
 * the server. Exceptions raised on the way are caught in work and become a failed command.
 */
#include "app/disc/CFreeDBCommand.h"

#include "app/disc/IFreeDBHandler.h"

#include "app/core/TextPlaceholders.h"

#include "framework/net/CProxyEnvironment.h"
#include "framework/net/CTCPAddress.h"
#include "framework/net/IConnectionManager.h"
#include "framework/net/IIPAddress.h"
#include "framework/net/INetNameResolverManager.h"

#include "framework/platform/CURI.h"

#include "framework/core/CException.h"
#include "framework/core/Cast.h"
#include "framework/core/IValueList.h"
#include "framework/core/Localize.h"
#include "framework/core/NumberText.h"

#include <string>

namespace freedb {

namespace {

tovu::String decimal(long long value)
{
    return tovu::latin1String(std::to_string(value).c_str());
}

} // namespace

CFreeDBCommand::CFreeDBCommand(const tovu::String& clientName, const tovu::String& clientVersion,
                               IFreeDBHandler* handler, const tovu::IURI* server)
    : m_clientName(clientName),
      m_clientVersion(clientVersion),
      m_handler(handler),
      m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMilliseconds))
{
    if (server) {
        m_serverHost = server->getHost();
        m_serverPort = tovu::parseInt(server->getPortText());
    } else {
        m_serverHost = tovu::latin1Literal(kDefaultHost);
        m_serverPort = kDefaultPort;
    }
    const tovu::P<tovu::net::CProxyEnvironment> proxy =
        tovu::net::CProxyEnvironment::fromEnvironment();
    if (!proxy->findProxy(m_serverHost, m_proxyHost, m_proxyPort)) {
        // An empty proxy host is the mark of a direct connection that setRequestBody, resolve and
        // connect test, so whatever findProxy left in the variables is cleared.
        m_proxyHost = tovu::emptyString();
        m_proxyPort = 0;
    }
}

CFreeDBCommand::~CFreeDBCommand()
{
    // A command destroyed midway still cancels its name resolution and closes its connection. It
    // does not go through cancel, because that ends in setError, whose implementation belongs to
    // the subclass part already destroyed.
    dropConnection();
}

void CFreeDBCommand::setRequestBody(const tovu::String& body)
{
    // The body is turned into bytes once, here, because Content-Length and m_bodySent count bytes.
    const tovu::P<tovu::IString> latin1 = tovu::asLatin1String(body);
    m_body.assign(reinterpret_cast<const char*>(latin1->getData()),
                  size_t(latin1->getByteLength()));
    m_bodySent = 0;
    // Through a proxy the target names the server in absolute form.
    tovu::String target = tovu::latin1Literal(kPath);
    if (!m_proxyHost.isEmpty())
        target = "http://" + m_serverHost + ":" + decimal(m_serverPort) + kPath;
    const tovu::P<tovu::CURI> uri = tovu::CURI::create(target);
    m_request = tovu::net::CHTTPRequest::create(tovu::latin1Literal("POST"), uri.get(), nullptr);
    const tovu::P<tovu::IValueList> headers = m_request->getHeaders();
    headers->setString(tovu::latin1Literal("Host"), m_serverHost + ":" + decimal(m_serverPort));
    headers->setString(tovu::latin1Literal("Content-Type"),
                       tovu::latin1Literal("application/x-www-form-urlencoded"));
    headers->setString(tovu::latin1Literal("Content-Length"),
                       decimal(static_cast<long long>(m_body.size())));
    // A command uses its connection for a single exchange, so the server is asked to close it
    // after the reply.
    headers->setString(tovu::latin1Literal("Connection"), tovu::latin1Literal("close"));
}

std::string CFreeDBCommand::getRequestHead() const
{
    if (!m_request)
        return std::string();
    const std::vector<unsigned char>& head = m_request->getHead();
    return std::string(head.begin(), head.end());
}

void CFreeDBCommand::work()
{
    // Further polls of a finished command do nothing, so its outcome is not delivered a second
    // time.
    if (m_state == kFinished)
        return;
    try {
        // The limit is noticed only when work is called. Throwing sends a time out down the same
        // path as a network error.
        if (std::chrono::steady_clock::now() > m_deadline)
            throw tovu::CError(tovu::localize(
                tovu::latin1Literal("freedb.CFreeDBCommand.TimedOut"),
                tovu::latin1Literal("The internet music database server did not answer in time.")));
        step();
    } catch (const tovu::CException& exception) {
        // The connection is closed first, so it does not stay open while the handler runs. With a
        // null handler, setError alone carries the failure.
        dropConnection();
        if (m_handler)
            m_handler->reportError(exception, tovu::latin1Literal("CFreeDBCommand: work"));
        fail(exception.getDescription());
    }
}

// The states are tested in sequence instead of in a switch, so one that completes leads straight
// into the next within the same call. A state that has to wait keeps its value and is entered
// again by the next poll.
void CFreeDBCommand::step()
{
    if (m_state == kResolve)
        resolve();
    if (m_state == kWaitForResolver) {
        if (!m_resolution->isDone())
            return;
        m_serverAddress = m_resolution->getAddress();
        m_resolution = nullptr;
        // A finished resolution without an address means the name is unknown. This failure is no
        // exception, so it goes to setError without a call to the handler.
        if (!m_serverAddress) {
            fail(tovu::localize(
                tovu::latin1Literal("freedb.CFreeDBCommand.CannotLocateServer"),
                tovu::latin1Literal("The internet music database server could not be located.")));
            return;
        }
        m_state = kConnect;
    }
    if (m_state == kConnect)
        connect();
    if (m_state == kSend && !send())
        return;
    if (m_state == kReceive && receive()) {
        // The whole reply is in m_reply by now, so the connection can go. The state is set before
        // evaluateReply, so a cancel from inside it has no effect; an exception from it still
        // reaches the catch in work and ends in setError.
        dropConnection();
        m_state = kFinished;
        evaluateReply();
    }
}

void CFreeDBCommand::resolve()
{
    const tovu::String& name = m_proxyHost.isEmpty() ? m_serverHost : m_proxyHost;
    const tovu::P<tovu::CURI> uri =
        tovu::adopt(new tovu::CURI(tovu::latin1Literal("dns"), name, tovu::String(), tovu::String(),
                                   tovu::String(), tovu::String(), tovu::String()));
    m_resolution = tovu::net::resolveName(uri);
    m_state = kWaitForResolver;
}

void CFreeDBCommand::connect()
{
    const int port = m_proxyHost.isEmpty() ? m_serverPort : m_proxyPort;
    // An address of another kind raises here, and work turns that into a failure.
    const tovu::net::IIPAddress* ip =
        tovu::castOrThrow<tovu::net::IIPAddress>(m_serverAddress.get());
    const tovu::P<tovu::net::CTCPAddress> address =
        tovu::net::CTCPAddress::create(ip->getAddress(), port);
    m_connection = tovu::net::createConnection(address, kTimeoutMilliseconds, true);
    // The request is created by setRequestBody, which therefore must have been called before the
    // first poll gets this far.
    m_request->setOutStream(m_connection->getOutStream());
    m_state = kSend;
}

bool CFreeDBCommand::send()
{
    // The stream may take only a part. If 300 of 500 bytes are taken, m_bodySent becomes 300 and
    // the next pass offers the other 200; when nothing is taken, the next poll resumes from the
    // same place.
    while (m_bodySent < m_body.size()) {
        const int32_t taken = m_request->write(m_body.data() + m_bodySent,
                                               static_cast<int32_t>(m_body.size() - m_bodySent));
        if (taken <= 0)
            return false;
        m_bodySent += size_t(taken);
    }
    // On false the state stays kSend; the next poll finds no body left to write and asks again. An
    // empty body also comes directly here.
    if (!m_request->sendHeader())
        return false;
    m_response = tovu::net::CHTTPResponse::create(m_connection->getInStream());
    m_state = kReceive;
    return true;
}

bool CFreeDBCommand::receive()
{
    // Runs again on each poll that continues the body, not just until the header is complete.
    if (!m_response->readHeader())
        return false;
    const int status = m_response->getStatusCode();
    // Redirects are not followed: anything but 2xx is an error.
    if (status < 200 || status > 299) {
        const tovu::String message = decimal(status) + " " + m_response->getStatusMessage();
        throw tovu::CError(slx::FormatPlaceholder(
            tovu::localize(tovu::latin1Literal("freedb.CFreeDBCommand.HTTPErrorResponse"),
                           tovu::latin1Literal("The freedb server has answered with an HTTP error "
                                               "response (%MSG%).")),
            "MSG", message));
    }
    char buffer[16 * 1024];
    for (;;) {
        const int32_t count = m_response->read(buffer, sizeof buffer);
        if (count <= 0)
            break;
        // Checked before appending, so m_reply does not grow past the limit. With 1,040,000 bytes
        // held, a block of 16,384 would make 1,056,384, above 1,048,576, and raises; a reply of
        // exactly the limit passes.
        if (m_reply.size() + size_t(count) > size_t(kMaxReply))
            throw tovu::CError(tovu::localize(
                tovu::latin1Literal("freedb.CFreeDBCommand.ReplyTooLarge"),
                tovu::latin1Literal(
                    "The reply of the internet music database server is too large.")));
        m_reply.append(buffer, size_t(count));
    }
    // A count of 0 or less ended the loop, which may mean the end or just no data yet; this call
    // tells the two apart.
    return m_response->isBodyComplete();
}

void CFreeDBCommand::fail(const tovu::String& text)
{
    // Set before setError, so a cancel called from there returns at once and cannot report a
    // second failure.
    m_state = kFinished;
    setError(text);
}

// Can be called repeatedly and in any state: what has been released is set to null, and a second
// call finds nothing to do.
void CFreeDBCommand::dropConnection()
{
    if (m_resolution) {
        m_resolution->cancel();
        m_resolution = nullptr;
    }
    if (m_connection) {
        m_connection->close();
        m_connection = nullptr;
    }
}

void CFreeDBCommand::setTimeout(int milliseconds)
{
    // Counts from this call, not from construction. The limit that connect passes to
    // createConnection stays kTimeoutMilliseconds.
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

void CFreeDBCommand::cancel()
{
    if (m_state == kFinished)
        return;
    dropConnection();
    fail(tovu::localize(tovu::latin1Literal("freedb.CFreeDBCommand.Cancelled"),
                        tovu::latin1Literal("The operation has been aborted")));
}

} // namespace freedb
