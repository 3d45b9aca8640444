/*
 * Turns byte reads at arbitrary positions into reads of single 2048-byte blocks through a caller's
 * function, keeping the last block so that small consecutive reads share one disc access. Reading,
 * skipping and seeking work on one position that stays between 0 and the file size. At the end of
 * the file they give short counts or, in the Fully variants, an end-of-stream error.
 */
#include "app/disc/CDiscFileInStream.h"

#include "framework/platform/CURIErrors.h"

#include "framework/core/CErrors.h"
#include "framework/core/String.h"

#include <algorithm>
#include <cstring>

namespace slx {

using tovu::P;

namespace {

class CMarker : public tovu::CObject, public tovu::IStreamMarker
{
public:
    static P<CMarker> create(int64_t position) { return tovu::adopt(new CMarker(position)); }
    void discard() override {}
    int64_t position;

private:
    explicit CMarker(int64_t at) : position(at) {}
};

} // namespace

P<CDiscFileInStream> CDiscFileInStream::create(const P<tovu::IURI>& uri, BlockReader reader,
                                               int64_t firstBlock, int64_t size)
{
    return tovu::adopt(new CDiscFileInStream(uri, std::move(reader), firstBlock, size));
}

// A negative size becomes 0, which keeps the bounds 0 to m_size valid for the clamps in skip and
// seek.
CDiscFileInStream::CDiscFileInStream(const P<tovu::IURI>& uri, BlockReader reader,
                                     int64_t firstBlock, int64_t size)
    : m_uri(uri),
      m_reader(std::move(reader)),
      m_firstBlock(firstBlock),
      m_size(std::max<int64_t>(size, 0)),
      m_buffer(kBlockSize)
{}

void CDiscFileInStream::checkOpen() const
{
    if (m_closed)
        throw tovu::CStreamClosedError();
}

int64_t CDiscFileInStream::getPosition()
{
    checkOpen();
    return m_position;
}

int64_t CDiscFileInStream::getSize()
{
    checkOpen();
    return m_size;
}

void CDiscFileInStream::close()
{
    m_closed = true;
    // Frees whatever the function captured; checkOpen keeps read from calling the now empty
    // function.
    m_reader = nullptr;
}

void CDiscFileInStream::loadBlock(int64_t block)
{
    if (block == m_cachedBlock)
        return;
    // A failed read may leave the buffer partly overwritten, so the old block is forgotten first;
    // otherwise a later request for it could be served from damaged data.
    m_cachedBlock = -1;
    if (!m_reader(m_firstBlock + block, m_buffer.data(), 1))
        throw tovu::CStreamError(tovu::latin1String("The disc cannot be read (%URI%)."),
                                 m_uri.get());
    m_cachedBlock = block;
}

int32_t CDiscFileInStream::read(void* buffer, int32_t count)
{
    checkOpen();
    auto* out = static_cast<unsigned char*>(buffer);
    int32_t done = 0;
    // With a size of 5000, a position of 2000 and a count of 100, the first pass copies 48 bytes
    // from block 0 and the second 52 from block 1. If a block fails, the exception leaves the
    // position just after the bytes already copied.
    while (done < count && m_position < m_size) {
        loadBlock(m_position / kBlockSize);
        const int64_t offset = m_position % kBlockSize;
        const int64_t part =
            std::min<int64_t>({int64_t(count - done), kBlockSize - offset, m_size - m_position});
        std::memcpy(out + done, m_buffer.data() + offset, size_t(part));
        done += int32_t(part);
        m_position += part;
    }
    return done;
}

void CDiscFileInStream::readFully(void* buffer, int32_t count)
{
    if (read(buffer, count) < count)
        throw tovu::CEndOfStreamError(m_uri.get());
}

int32_t CDiscFileInStream::readSome(void* buffer, int32_t count)
{
    return read(buffer, count);
}

int32_t CDiscFileInStream::skip(int32_t count)
{
    checkOpen();
    // A negative count moves nothing, and the end of the file limits a large one.
    const int64_t moved = std::clamp<int64_t>(count, 0, m_size - m_position);
    m_position += moved;
    return int32_t(moved);
}

void CDiscFileInStream::skipFully(int32_t count)
{
    if (skip(count) < count)
        throw tovu::CEndOfStreamError(m_uri.get());
}

int32_t CDiscFileInStream::skipSome(int32_t count)
{
    return skip(count);
}

bool CDiscFileInStream::isEndOfStream()
{
    checkOpen();
    return m_position >= m_size;
}

P<tovu::IStreamMarker> CDiscFileInStream::createMarker()
{
    checkOpen();
    return CMarker::create(m_position);
}

void CDiscFileInStream::resetToMarker(tovu::IStreamMarker* marker)
{
    auto* own = dynamic_cast<CMarker*>(marker);
    if (!own)
        throw tovu::CInvalidArgError(this, tovu::latin1String("resetToMarker"),
                                     tovu::latin1String("marker"));
    seek(own->position);
}

void CDiscFileInStream::seek(int64_t position)
{
    checkOpen();
    m_position = std::clamp<int64_t>(position, 0, m_size);
}

void CDiscFileInStream::seekFromEnd(int64_t offset)
{
    // The offset is added, so -100 in a file of 5000 bytes leads to 4900, while a positive one
    // ends at 5000.
    seek(m_size + offset);
}

void CDiscFileInStream::seekRelative(int64_t offset)
{
    seek(m_position + offset);
}

} // namespace slx
