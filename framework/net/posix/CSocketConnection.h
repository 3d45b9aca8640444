// A connection over one socket, with an input and an output stream that share it.
#pragma once

#include "framework/net/posix/CSocket.h"
#include "framework/net/posix/CSocketInStream.h"
#include "framework/net/posix/CSocketOutStream.h"

#include "framework/net/IConnection.h"
#include "framework/net/INetAddress.h"

#include "framework/platform/IStreamBase.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

namespace tovu::net::posix {

/// Open until both streams are closed (each on its own, or both through close); then the
/// descriptor is closed. Streams that outlive the connection keep working on their own.
class CSocketConnection : public CObject, public IConnection
{
public:
    class CInStream;
    class COutStream;

    bool isOpen() override;
    P<IInStream> getInStream() override;
    P<IOutStream> getOutStream() override;
    P<INetAddress> getLocalAddress() override;
    P<INetAddress> getRemoteAddress() override;
    void close() override;

    /// Called by the connection's own streams once they are closed.
    virtual void streamClosed(IStreamBase* stream);

protected:
    /// The addresses are copied when given.
    CSocketConnection(const P<CSocket>& socket, const INetAddress* localAddress,
                      const INetAddress* remoteAddress);
    ~CSocketConnection() override;

    void setAddresses(const P<INetAddress>& localAddress, const P<INetAddress>& remoteAddress);

private:
    P<CSocket> m_socket;
    P<INetAddress> m_localAddress;
    P<INetAddress> m_remoteAddress;
    P<CInStream> m_inStream;
    P<COutStream> m_outStream;
};

/// Reports its close to the connection while the connection lives.
class CSocketConnection::CInStream : public CSocketInStream
{
public:
    static P<CInStream> create(const P<CSocket>& socket, CSocketConnection* connection);

    void close() override;
    /// The connection goes first: no more reports.
    void detach() { m_connection = nullptr; }

protected:
    CInStream(const P<CSocket>& socket, CSocketConnection* connection);
    ~CInStream() override;

private:
    CSocketConnection* m_connection;
};

/// Reports its close to the connection while the connection lives.
class CSocketConnection::COutStream : public CSocketOutStream
{
public:
    static P<COutStream> create(const P<CSocket>& socket, CSocketConnection* connection);

    void close() override;
    /// The connection goes first: no more reports.
    void detach() { m_connection = nullptr; }

protected:
    COutStream(const P<CSocket>& socket, CSocketConnection* connection);
    ~COutStream() override;

private:
    CSocketConnection* m_connection;
};

} // namespace tovu::net::posix
