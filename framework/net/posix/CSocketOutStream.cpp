/*
 * Sends bytes through a shared, non-blocking socket and counts what it took. writeSome makes one
 * attempt, and write repeats it, waiting for room whenever nothing was taken. As on the input
 * side, a stream without its socket reference is closed.
 */
#include "framework/net/posix/CSocketOutStream.h"

#include "framework/platform/CURIErrors.h"

#include "framework/core/CException.h"

#include <poll.h>
#include <sys/socket.h>

namespace tovu::net::posix {

P<CSocketOutStream> CSocketOutStream::create(const P<CSocket>& socket)
{
    return adopt(new CSocketOutStream(socket));
}

CSocketOutStream::CSocketOutStream(const P<CSocket>& socket) : m_socket(socket) {}

CSocketOutStream::~CSocketOutStream()
{
    // Only this class's part: a derived stream has closed itself in its own destructor.
    if (m_socket)
        CSocketOutStream::close();
}

CSocket& CSocketOutStream::socket()
{
    if (!m_socket)
        throw CStreamClosedError();
    return *m_socket;
}

int64_t CSocketOutStream::getPosition()
{
    socket();
    return int64_t(m_written);
}

int64_t CSocketOutStream::getSize()
{
    socket();
    return -1;
}

bool CSocketOutStream::isClosed()
{
    return !m_socket;
}

void CSocketOutStream::close()
{
    if (!m_socket)
        return;
    // The reference leaves the member first, so a repeated close returns early. SHUT_WR tells the
    // peer that no more will come while the other direction can still receive; it has to precede
    // closeHandle, which ends the descriptor.
    P<CSocket> socket = std::move(m_socket);
    if (m_disconnectOnClose)
        socket->shutdown(SHUT_WR);
    if (m_closeSocketOnClose)
        socket->closeHandle();
}

P<IURI> CSocketOutStream::getURI()
{
    return nullptr;
}

int32_t CSocketOutStream::writeSome(const void* buffer, int32_t count)
{
    CSocket& target = socket();
    if (!target.checkReady() || count <= 0)
        return 0;
    const int32_t sent = target.send(buffer, count);
    m_written += uint64_t(sent);
    return sent;
}

void CSocketOutStream::write(const void* buffer, int32_t count)
{
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    while (count > 0) {
        const int32_t sent = writeSome(bytes, count);
        bytes += sent;
        count -= sent;
        // Waits only after an attempt that moved nothing. For 10 bytes, attempts taking 6, 0 and 4
        // wait once, after the second.
        if (count > 0 && sent == 0)
            socket().wait(POLLOUT);
    }
}

void CSocketOutStream::flush()
{
    throw CMethodNotImplementedError(emptyString());
}

} // namespace tovu::net::posix
