/*
 * Presents a window of a shared file as a stream of its own, with a position counted from the
 * window's start. Growing, inserting and removing keep a fixed order: m_file moves the bytes,
 * spaceInserted or spaceRemoved corrects the bounds of the open streams, then commitAllSizes
 * writes the changed size fields, whose places depend on the corrected starts. Streams share
 * m_file and move its position, so each access seeks first.
 */
#include "framework/platform/chf/CChunkStream.h"

#include "framework/platform/chf/CChunkFileError.h"
#include "framework/platform/chf/ChunkFormat.h"
#include "framework/platform/chf/IChunkHolder.h"

namespace chf {

CChunkStream::CChunkStream(IChunkHolder* holder, IStream* file, uint64_t start, uint64_t size,
                           int depth)
    : m_holder(holder),
      m_file(file),
      m_start(start),
      m_size(size),
      m_storedSize(size),
      m_depth(depth)
{
    if (m_holder)
        m_holder->retain();
    m_file->retain();
}

CChunkStream::~CChunkStream()
{
    try {
        writeSizeField();
    } catch (...) {
        // Nobody is left to tell; the field keeps its old value.
    }
    if (m_holder) {
        // Unlinked before the release, since that may destroy the holder.
        m_holder->detach(this);
        m_holder->release();
    }
    m_file->release();
}

void CChunkStream::retain()
{
    ++m_count;
}

void CChunkStream::release()
{
    if (--m_count == 0)
        delete this;
}

uint64_t CChunkStream::getPosition() const
{
    return m_position;
}

uint64_t CChunkStream::getSize() const
{
    return m_size;
}

void CChunkStream::seek(uint64_t position)
{
    m_position = position;
}

void CChunkStream::write(const void* buffer, int n)
{
    checkUsable();
    if (n < 0 || m_position > UINT64_MAX - m_start - static_cast<uint64_t>(n))
        fail(CChunkFileError::kOutOfRange);
    if (n == 0)
        return;
    const uint64_t end = m_position + static_cast<uint64_t>(n);
    // With size 10, position 8 and n 5, end is 13: the chunk grows by 3 bytes, then all 5 are
    // written.
    if (end > m_size)
        grow(end - m_size);
    m_file->seek(m_start + m_position);
    m_file->write(buffer, n);
    m_position = end;
}

void CChunkStream::read(void* buffer, int n)
{
    checkUsable();
    if (n < 0 || m_position > m_size || static_cast<uint64_t>(n) > m_size - m_position)
        fail(CChunkFileError::kOutOfRange);
    if (n == 0)
        return;
    m_file->seek(m_start + m_position);
    m_file->read(buffer, n);
    m_position += static_cast<uint64_t>(n);
}

void CChunkStream::insertSpace(uint64_t count)
{
    checkUsable();
    if (m_position > m_size)
        fail(CChunkFileError::kOutOfRange);
    if (count == 0)
        return;
    const uint64_t at = m_start + m_position;
    m_file->seek(at);
    m_file->insertSpace(count);
    spaceInserted(this, at, count, m_depth);
    commitAllSizes();
}

void CChunkStream::removeSpace(uint64_t count)
{
    checkUsable();
    if (m_position > m_size || count > m_size - m_position)
        fail(CChunkFileError::kOutOfRange);
    if (count == 0)
        return;
    const uint64_t at = m_start + m_position;
    m_file->seek(at);
    m_file->removeSpace(count);
    spaceRemoved(this, at, count);
    commitAllSizes();
}

void CChunkStream::truncate(uint64_t size)
{
    if (size >= m_size)
        return;
    const uint64_t position = m_position;
    // removeSpace cuts at the position, so the position is borrowed here and put back. It may then
    // lie past the new end, where read fails and write grows the chunk.
    m_position = size;
    try {
        removeSpace(m_size - size);
    } catch (...) {
        m_position = position;
        throw;
    }
    m_position = position;
}

void CChunkStream::extend(uint64_t size)
{
    checkUsable();
    if (size > m_size)
        grow(size - m_size);
}

void CChunkStream::fail(int code)
{
    throw CChunkFileError(code);
}

void CChunkStream::spaceInserted(IStream* origin, uint64_t position, uint64_t count, int depth)
{
    adjustForInsertion(position, count, depth);
    if (origin && m_holder)
        m_holder->spaceInserted(this, position, count, depth);
}

void CChunkStream::spaceRemoved(IStream* origin, uint64_t position, uint64_t count)
{
    adjustForRemoval(position, count);
    if (origin && m_holder)
        m_holder->spaceRemoved(this, position, count);
}

// 5 bytes inserted at 20 move data that starts at 28 to 33 and keep its size; inserted at 28 they
// become part of the data, which keeps its start and grows by 5.
void CChunkStream::adjustForInsertion(uint64_t position, uint64_t count, int depth)
{
    // Bytes inserted at the first byte of the data belong to the data; at its end only when
    // they come from this chunk or from a chunk inside it.
    const uint64_t start = afterInsertion(m_start, position, count, false);
    const uint64_t end = afterInsertion(m_start + m_size, position, count, m_depth <= depth);
    m_start = start;
    m_size = end - start;
}

// With a 12-byte header and data at 28, taking 6 bytes at 10 stops just short of the header and
// moves the start to 22; a seventh byte would cut the header and mark the stream deleted. A
// removal that begins at the start itself spares the header, so even an emptied stream stays
// usable.
void CChunkStream::adjustForRemoval(uint64_t position, uint64_t count)
{
    // Without its header the chunk is gone, and its size field must never be written again.
    if (position < m_start && position + count + format::kChunkHeaderSize > m_start)
        m_deleted = true;
    const uint64_t start = afterRemoval(m_start, position, count);
    const uint64_t end = afterRemoval(m_start + m_size, position, count);
    m_start = start;
    m_size = end - start;
}

void CChunkStream::commitAllSizes()
{
    // The request climbs to the root, which has no holder; commitTree goes down from there, so an
    // enclosing chunk's field is written before those inside it.
    if (m_holder)
        m_holder->commitSizes();
    else
        commitTree();
}

void CChunkStream::commitTree()
{
    writeSizeField();
}

void CChunkStream::checkUsable()
{
    if (m_deleted)
        fail(CChunkFileError::kChunkDeleted);
}

uint64_t CChunkStream::afterInsertion(uint64_t x, uint64_t at, uint64_t count,
                                      bool movesAtInsertionPoint)
{
    return x > at || (x == at && movesAtInsertionPoint) ? x + count : x;
}

// With 5 bytes removed at 20, 18 stays, 22 lay among them and becomes 20, and 30 becomes 25.
uint64_t CChunkStream::afterRemoval(uint64_t x, uint64_t at, uint64_t count)
{
    if (x <= at)
        return x;
    if (x - at < count)
        return at;
    return x - count;
}

// Adds the bytes at the end of the data, in front of whatever follows in the file. They hold what
// m_file's insertSpace leaves there, and m_position does not move.
void CChunkStream::grow(uint64_t count)
{
    const uint64_t end = m_start + m_size;
    m_file->seek(end);
    m_file->insertSpace(count);
    spaceInserted(this, end, count, m_depth);
    commitAllSizes();
}

void CChunkStream::writeSizeField()
{
    if (m_deleted || m_size == m_storedSize)
        return;
    unsigned char field[8];
    format::writeUInt64(field, m_size);
    // The size field is the 8 bytes right before the data. m_storedSize follows only once the
    // write has succeeded, so a failed one is tried again at the next commit.
    m_file->seek(m_start - 8);
    m_file->write(field, 8);
    m_storedSize = m_size;
}

} // namespace chf
