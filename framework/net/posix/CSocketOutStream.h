// The sending side of a socket as an output stream.
#pragma once

#include "framework/net/posix/CSocket.h"

#include "framework/platform/IOutStream.h"
#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <cstdint>

namespace tovu::net::posix {

/// writeSome sends what the socket takes now; write blocks (without a time-out) until all is
/// sent. Closing sends the end of this direction and lets go of the socket; the descriptor
/// stays open for the input side unless closeSocketOnClose is set. After close, transfers
/// raise CStreamClosedError.
class CSocketOutStream : public CObject, public IOutStream
{
public:
    static P<CSocketOutStream> create(const P<CSocket>& socket);

    int64_t getPosition() override;
    /// -1: a socket has no size.
    int64_t getSize() override;
    bool isClosed() override;
    void close() override;
    /// Null: sockets have no URI.
    P<IURI> getURI() override;

    void write(const void* buffer, int32_t count) override;
    /// 0 while the connection attempt is running or the socket's buffer is full.
    int32_t writeSome(const void* buffer, int32_t count) override;
    /// Raises CMethodNotImplementedError: nothing is buffered.
    void flush() override;

    void setDisconnectOnClose(bool disconnect) { m_disconnectOnClose = disconnect; }
    void setCloseSocketOnClose(bool closeSocket) { m_closeSocketOnClose = closeSocket; }

protected:
    explicit CSocketOutStream(const P<CSocket>& socket);
    ~CSocketOutStream() override;

private:
    CSocket& socket();

    P<CSocket> m_socket;
    bool m_disconnectOnClose = true;
    bool m_closeSocketOnClose = false;
    uint64_t m_written = 0;
};

} // namespace tovu::net::posix
