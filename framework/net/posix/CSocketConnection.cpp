/*
 * Joins two streams over one socket into a connection and closes the descriptor when the second of
 * them closes. Each stream holds a plain pointer back to the connection and reports its close
 * through streamClosed, which drops the connection's reference to that stream. If the connection
 * is destroyed first, it detaches the streams, and the descriptor then closes with the last
 * reference to the CSocket.
 */
#include "framework/net/posix/CSocketConnection.h"

#include <utility>

namespace tovu::net::posix {

CSocketConnection::CSocketConnection(const P<CSocket>& socket, const INetAddress* localAddress,
                                     const INetAddress* remoteAddress)
    : m_socket(socket),
      m_localAddress(localAddress ? localAddress->clone() : nullptr),
      m_remoteAddress(remoteAddress ? remoteAddress->clone() : nullptr)
{
    try {
        m_inStream = CInStream::create(socket, this);
        m_outStream = COutStream::create(socket, this);
    } catch (...) {
        // The destructor does not run when the constructor throws, but releasing m_inStream may
        // destroy the stream, whose close would call back into this half-built connection.
        if (m_inStream)
            m_inStream->detach();
        throw;
    }
}

CSocketConnection::~CSocketConnection()
{
    // Streams held elsewhere must not report to a connection that is gone.
    if (m_inStream)
        m_inStream->detach();
    if (m_outStream)
        m_outStream->detach();
}

void CSocketConnection::setAddresses(const P<INetAddress>& localAddress,
                                     const P<INetAddress>& remoteAddress)
{
    // Stored as given, not cloned as in the constructor, so later changes to these objects show
    // through.
    m_localAddress = localAddress;
    m_remoteAddress = remoteAddress;
}

bool CSocketConnection::isOpen()
{
    // The socket is dropped only after both streams have closed, so a half-closed connection still
    // counts as open.
    return m_socket != nullptr;
}

P<IInStream> CSocketConnection::getInStream()
{
    return m_inStream;
}

P<IOutStream> CSocketConnection::getOutStream()
{
    return m_outStream;
}

P<INetAddress> CSocketConnection::getLocalAddress()
{
    return m_localAddress;
}

P<INetAddress> CSocketConnection::getRemoteAddress()
{
    return m_remoteAddress;
}

void CSocketConnection::close()
{
    // Held for the call: each stream's report releases the connection's reference.
    if (P<CInStream> in = m_inStream)
        in->close();
    if (P<COutStream> out = m_outStream)
        out->close();
}

void CSocketConnection::streamClosed(IStreamBase* stream)
{
    // Both sides are compared as IStreamBase pointers, the type the stream passed itself as.
    if (m_inStream && stream == static_cast<IStreamBase*>(m_inStream.get()))
        m_inStream = nullptr;
    else if (m_outStream && stream == static_cast<IStreamBase*>(m_outStream.get()))
        m_outStream = nullptr;
    // After the input stream closes, m_outStream still blocks this step; the output stream's close
    // then passes it. Clearing m_socket makes it run once.
    if (!m_inStream && !m_outStream && m_socket) {
        m_socket->closeHandle();
        m_socket = nullptr;
    }
}

// CInStream

P<CSocketConnection::CInStream> CSocketConnection::CInStream::create(const P<CSocket>& socket,
                                                                     CSocketConnection* connection)
{
    return adopt(new CInStream(socket, connection));
}

CSocketConnection::CInStream::CInStream(const P<CSocket>& socket, CSocketConnection* connection)
    : CSocketInStream(socket), m_connection(connection)
{}

CSocketConnection::CInStream::~CInStream()
{
    // Closes a stream that was released without an explicit close.
    CInStream::close();
}

void CSocketConnection::CInStream::close()
{
    CSocketInStream::close();
    // The pointer is cleared before the report, so a second close, or the destructor if the report
    // frees the last reference, does not report again.
    if (CSocketConnection* connection = std::exchange(m_connection, nullptr))
        connection->streamClosed(this);
}

// COutStream

P<CSocketConnection::COutStream> CSocketConnection::COutStream::create(
    const P<CSocket>& socket, CSocketConnection* connection)
{
    return adopt(new COutStream(socket, connection));
}

CSocketConnection::COutStream::COutStream(const P<CSocket>& socket, CSocketConnection* connection)
    : CSocketOutStream(socket), m_connection(connection)
{}

CSocketConnection::COutStream::~COutStream()
{
    COutStream::close();
}

void CSocketConnection::COutStream::close()
{
    CSocketOutStream::close();
    // As in the input stream, cleared first so that the connection hears of this close once.
    if (CSocketConnection* connection = std::exchange(m_connection, nullptr))
        connection->streamClosed(this);
}

} // namespace tovu::net::posix
