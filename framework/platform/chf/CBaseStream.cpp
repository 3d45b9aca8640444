/*
 * Opens or closes a gap in the middle of a stream by copying its tail block by block through one
 * heap buffer, with the stream's own seek, read, write and truncate. insertSpace calls extend
 * first, and both use that buffer, one after the other. The position is put back at the end of a
 * successful call; an exception midway leaves it where the copying stopped.
 */
#include "framework/platform/chf/CBaseStream.h"

#include "framework/platform/chf/CChunkFileError.h"

#include <algorithm>
#include <cstring>

namespace chf {

CBaseStream::~CBaseStream() = default;

void CBaseStream::retain()
{
    ++m_count;
}

void CBaseStream::release()
{
    if (--m_count == 0)
        delete this;
}

void CBaseStream::insertSpace(uint64_t count)
{
    if (count == 0)
        return;
    const uint64_t position = getPosition();
    const uint64_t size = getSize();
    if (position > size || count > UINT64_MAX - size)
        fail(CChunkFileError::kOutOfRange);

    extend(size + count);
    unsigned char* buffer = getCopyBuffer();
    // The last block goes first because source and target can overlap: going up from the position
    // would overwrite bytes not yet copied. With size 10, position 4 and count 3, bytes 4 to 9
    // land at 7 to 12, and bytes 4 to 6 keep their old values.
    uint64_t end = size;
    while (end > position) {
        const uint64_t block = std::min<uint64_t>(kCopyBufferSize, end - position);
        const uint64_t from = end - block;
        seek(from);
        read(buffer, static_cast<int>(block));
        seek(from + count);
        write(buffer, static_cast<int>(block));
        end = from;
    }
    seek(position);
}

void CBaseStream::removeSpace(uint64_t count)
{
    if (count == 0)
        return;
    const uint64_t position = getPosition();
    const uint64_t size = getSize();
    // Compared by subtraction, so that position + count below cannot overflow.
    if (position > size || count > size - position)
        fail(CChunkFileError::kOutOfRange);

    unsigned char* buffer = getCopyBuffer();
    uint64_t from = position + count;
    uint64_t to = position;
    while (from < size) {
        const uint64_t block = std::min<uint64_t>(kCopyBufferSize, size - from);
        seek(from);
        read(buffer, static_cast<int>(block));
        seek(to);
        write(buffer, static_cast<int>(block));
        from += block;
        to += block;
    }
    truncate(size - count);
    seek(position);
}

void CBaseStream::extend(uint64_t size)
{
    uint64_t current = getSize();
    if (size <= current)
        return;
    const uint64_t position = getPosition();
    unsigned char* buffer = getCopyBuffer();
    std::memset(buffer, 0, kCopyBufferSize);
    seek(current);
    while (current < size) {
        const uint64_t block = std::min<uint64_t>(kCopyBufferSize, size - current);
        write(buffer, static_cast<int>(block));
        current += block;
    }
    seek(position);
}

void CBaseStream::fail(int code)
{
    throw CChunkFileError(code);
}

unsigned char* CBaseStream::getCopyBuffer()
{
    if (!m_copyBuffer)
        m_copyBuffer = std::make_unique<unsigned char[]>(kCopyBufferSize);
    return m_copyBuffer.get();
}

} // namespace chf
