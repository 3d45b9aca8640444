// The receiving side of a socket as an input stream.
#pragma once

#include "framework/net/posix/CSocket.h"

#include "framework/platform/IInStream.h"
#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <cstdint>
#include <vector>

namespace tovu::net::posix {

/// readSome takes what has arrived; read, readFully and the skips block (without a
/// time-out). The peer's orderly close is the end of the stream, not an error. Closing shuts
/// receiving down and lets go of the socket; the descriptor stays open for the output side
/// unless closeSocketOnClose is set. After close, transfers raise CStreamClosedError.
class CSocketInStream : public CObject, public IInStream
{
public:
    static P<CSocketInStream> create(const P<CSocket>& socket);

    /// The bytes received so far.
    int64_t getPosition() override;
    /// -1: a socket has no size.
    int64_t getSize() override;
    bool isClosed() override;
    void close() override;
    /// Null: sockets have no URI.
    P<IURI> getURI() override;

    /// Raises CEndOfStreamError when the peer closes first.
    void readFully(void* buffer, int32_t count) override;
    /// Fewer than `count` only at the end of the stream.
    int32_t read(void* buffer, int32_t count) override;
    /// 0 while the connection attempt is running, when nothing is waiting, or at the end.
    int32_t readSome(void* buffer, int32_t count) override;
    void skipFully(int32_t count) override;
    int32_t skip(int32_t count) override;
    int32_t skipSome(int32_t count) override;
    /// True once the peer has closed its side and everything before was read.
    bool isEndOfStream() override;

    void setShutdownOnClose(bool shutdown) { m_shutdownOnClose = shutdown; }
    void setCloseSocketOnClose(bool closeSocket) { m_closeSocketOnClose = closeSocket; }

protected:
    explicit CSocketInStream(const P<CSocket>& socket);
    ~CSocketInStream() override;

private:
    CSocket& socket();
    /// Reads into `buffer` until it is full or the stream ends, waiting between attempts.
    int32_t readWaiting(void* buffer, int32_t count, bool raiseAtEnd);
    /// Skips in pieces of the scratch buffer with `reader` (readSome, read or readFully).
    int32_t skipWith(int32_t count, int32_t (CSocketInStream::*reader)(void*, int32_t));
    int32_t readFullyCounted(void* buffer, int32_t count);

    P<CSocket> m_socket;
    bool m_shutdownOnClose = true;
    bool m_closeSocketOnClose = false;
    uint64_t m_received = 0;
    std::vector<unsigned char> m_skipBuffer;
    bool m_endOfStream = false;
};

} // namespace tovu::net::posix
