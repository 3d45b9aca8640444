/*
 * Reads bytes from a shared, non-blocking socket and counts them. The blocking transfers are loops
 * around readSome, which makes one attempt; between empty attempts they wait until the socket is
 * readable. The skips run the same readers into a scratch buffer and drop the bytes. Closing gives
 * up the socket reference, and that missing reference is itself the closed state.
 */
#include "framework/net/posix/CSocketInStream.h"

#include "framework/platform/CURIErrors.h"

#include <algorithm>
#include <poll.h>
#include <sys/socket.h>

namespace tovu::net::posix {

namespace {

constexpr int32_t kSkipBufferSize = 1024;

} // namespace

P<CSocketInStream> CSocketInStream::create(const P<CSocket>& socket)
{
    return adopt(new CSocketInStream(socket));
}

CSocketInStream::CSocketInStream(const P<CSocket>& socket) : m_socket(socket) {}

CSocketInStream::~CSocketInStream()
{
    // Only this class's part: a derived stream has closed itself in its own destructor.
    if (m_socket)
        CSocketInStream::close();
}

// Every use of the socket for a transfer or a position goes through here, so a closed stream
// raises instead of following an empty pointer.
CSocket& CSocketInStream::socket()
{
    if (!m_socket)
        throw CStreamClosedError();
    return *m_socket;
}

int64_t CSocketInStream::getPosition()
{
    socket();
    return int64_t(m_received);
}

int64_t CSocketInStream::getSize()
{
    socket();
    return -1;
}

bool CSocketInStream::isClosed()
{
    return !m_socket;
}

void CSocketInStream::close()
{
    if (!m_socket)
        return;
    // Taking the reference out first makes the stream count as closed from here on, so a second
    // close does nothing. The shutdown comes before closeHandle because it needs the open
    // descriptor.
    P<CSocket> socket = std::move(m_socket);
    if (m_shutdownOnClose)
        socket->shutdown(SHUT_RD);
    if (m_closeSocketOnClose)
        socket->closeHandle();
    m_skipBuffer.clear();
    m_skipBuffer.shrink_to_fit();
}

P<IURI> CSocketInStream::getURI()
{
    return nullptr;
}

int32_t CSocketInStream::readSome(void* buffer, int32_t count)
{
    CSocket& source = socket();
    if (!source.checkReady() || count <= 0)
        return 0;
    const int32_t got = source.receive(buffer, count);
    // A negative result means the peer has closed; 0 only means that nothing has arrived yet and
    // leaves the stream open.
    if (got < 0) {
        m_endOfStream = true;
        return 0;
    }
    m_received += uint64_t(got);
    return got;
}

int32_t CSocketInStream::readWaiting(void* buffer, int32_t count, bool raiseAtEnd)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    int32_t total = 0;
    while (total < count) {
        const int32_t got = readSome(bytes + total, count - total);
        total += got;
        // Tested before the wait, so that the loop does not wait for a peer that has finished. For
        // 10 bytes, attempts giving 4, 0 and 6 wait once and return 10.
        if (m_endOfStream) {
            if (raiseAtEnd && total < count)
                throw CEndOfStreamError();
            break;
        }
        if (got == 0)
            socket().wait(POLLIN);
    }
    return total;
}

int32_t CSocketInStream::read(void* buffer, int32_t count)
{
    if (count < 1)
        return 0;
    return readWaiting(buffer, count, false);
}

void CSocketInStream::readFully(void* buffer, int32_t count)
{
    if (count >= 1)
        readWaiting(buffer, count, true);
}

// Gives readFully the signature skipWith needs. It can return `count` because readFully raises
// when it falls short.
int32_t CSocketInStream::readFullyCounted(void* buffer, int32_t count)
{
    readFully(buffer, count);
    return count;
}

int32_t CSocketInStream::skipWith(int32_t count, int32_t (CSocketInStream::*reader)(void*, int32_t))
{
    socket();
    if (m_skipBuffer.empty())
        m_skipBuffer.resize(kSkipBufferSize);
    int32_t total = 0;
    while (total < count) {
        // Skipping 2500 bytes takes pieces of 1024, 1024 and 452. A reader that returns less than
        // its piece ends the skip, and the sum so far is the result.
        const int32_t piece = std::min(count - total, kSkipBufferSize);
        const int32_t got = (this->*reader)(m_skipBuffer.data(), piece);
        total += got;
        if (got < piece)
            break;
    }
    return total;
}

void CSocketInStream::skipFully(int32_t count)
{
    skipWith(count, &CSocketInStream::readFullyCounted);
}

int32_t CSocketInStream::skip(int32_t count)
{
    return skipWith(count, &CSocketInStream::read);
}

int32_t CSocketInStream::skipSome(int32_t count)
{
    return skipWith(count, &CSocketInStream::readSome);
}

bool CSocketInStream::isEndOfStream()
{
    return m_endOfStream;
}

} // namespace tovu::net::posix
