/*
 * Walks a run of chunks by reading one header at a time, and keeps the current chunk and the open
 * child streams in step while bytes are inserted or removed. A change climbs from the stream that
 * made it through the holders to the root; on the way each iterator adjusts itself and passes the
 * change down to its other children. Size fields are written afterwards, from the root down.
 */
#include "framework/platform/chf/CChunkIterator.h"

#include "framework/platform/chf/CChunkFileError.h"
#include "framework/platform/chf/ChunkFormat.h"

#include <cstring>

namespace chf {

using format::kChunkHeaderSize;

CChunkIterator::CChunkIterator(IChunkHolder* holder, IStream* file, uint64_t start, uint64_t size,
                               int depth)
    : CChunkStream(holder, file, start, size, depth)
{}

CChunkIterator::~CChunkIterator() = default;

// The reference a child takes on its holder counts here too, so an open child keeps its iterator
// alive.
void CChunkIterator::retain()
{
    CChunkStream::retain();
}

void CChunkIterator::release()
{
    CChunkStream::release();
}

bool CChunkIterator::next()
{
    checkUsable();
    uint64_t walk = m_chunkOffset;
    if (walk > m_size)
        fail(CChunkFileError::kDamaged);
    if (m_hasChunk) {
        if (m_size - walk < kChunkHeaderSize || m_chunkSize > m_size - walk - kChunkHeaderSize)
            fail(CChunkFileError::kDamaged);
        walk += kChunkHeaderSize + m_chunkSize;
    }
    // m_chunkOffset stays behind the last chunk, so a later call looks there again and finds
    // chunks added since.
    if (m_size - walk < kChunkHeaderSize) {
        clearChunk();
        m_chunkOffset = walk;
        m_position = walk;
        return false;
    }

    unsigned char header[kChunkHeaderSize];
    m_file->seek(m_start + walk);
    m_file->read(header, kChunkHeaderSize);
    uint64_t size = format::readUInt64(header + format::kIdLength);
    // A chunk whose stream is still open may have grown since its size field was read.
    if (const CChunkStream* open = findOpenChild(m_start + walk + kChunkHeaderSize))
        size = open->m_size;
    if (size > m_size - walk - kChunkHeaderSize)
        fail(CChunkFileError::kDamaged);

    // The walk's state changes only from here on, so a failed read or a damaged size leaves the
    // former chunk current.
    std::memcpy(m_chunkId, header, sizeof m_chunkId);
    m_chunkSize = size;
    m_chunkOffset = walk;
    m_hasChunk = true;
    m_position = walk + kChunkHeaderSize;
    return true;
}

void CChunkIterator::rewind()
{
    m_position = 0;
    m_chunkOffset = 0;
    clearChunk();
}

TRef<CChunkStream> CChunkIterator::openStream()
{
    checkUsable();
    if (!m_hasChunk)
        fail(CChunkFileError::kOutOfRange);
    // The child's constructor retains this iterator; link then puts the child on the list through
    // which it hears of later insertions and removals.
    auto* child = new CChunkStream(this, m_file, m_start + m_chunkOffset + kChunkHeaderSize,
                                   m_chunkSize, m_depth + 1);
    link(child);
    return adopt(child);
}

TRef<CChunkIterator> CChunkIterator::openIterator()
{
    checkUsable();
    if (!m_hasChunk)
        fail(CChunkFileError::kOutOfRange);
    auto* child = new CChunkIterator(this, m_file, m_start + m_chunkOffset + kChunkHeaderSize,
                                     m_chunkSize, m_depth + 1);
    link(child);
    return adopt(child);
}

void CChunkIterator::appendChunk(std::string_view id)
{
    checkUsable();
    if (id.size() != format::kIdLength)
        fail(CChunkFileError::kOutOfRange);
    unsigned char header[kChunkHeaderSize] = {};
    std::memcpy(header, id.data(), format::kIdLength);
    const uint64_t offset = m_size;
    const uint64_t position = m_position;
    // Writing at the end takes write through grow, which also enlarges the enclosing chunks and
    // commits their sizes. The chunk that was last does not grow, since the bytes come from this
    // level and not from inside it.
    m_position = offset;
    try {
        write(header, kChunkHeaderSize);
    } catch (...) {
        m_position = position;
        throw;
    }
    std::memcpy(m_chunkId, header, sizeof m_chunkId);
    m_chunkSize = 0;
    m_chunkOffset = offset;
    m_hasChunk = true;
}

void CChunkIterator::spaceInserted(IStream* origin, uint64_t position, uint64_t count, int depth)
{
    // Taken before the adjustment, which may move m_start; the new offset is then counted from the
    // new start.
    const uint64_t header = m_start + m_chunkOffset;
    adjustForInsertion(position, count, depth);
    if (m_hasChunk) {
        const uint64_t data = header + kChunkHeaderSize;
        if (position > header && position < data) {
            // Bytes inside the header leave no chunk to follow.
            clearChunk();
            m_chunkOffset = header - m_start;
        } else {
            // Bytes at the header's first byte go before the chunk: it moves up.
            const uint64_t newHeader = afterInsertion(header, position, count, true);
            const uint64_t newData = afterInsertion(data, position, count, false);
            // With data from 28 to 38, 5 bytes inserted at 38 by a child (depth m_depth + 1) make
            // the size 15; inserted from this level they leave it 10.
            const uint64_t newEnd =
                afterInsertion(data + m_chunkSize, position, count, m_depth + 1 <= depth);
            m_chunkOffset = newHeader - m_start;
            m_chunkSize = newEnd - newData;
        }
    } else {
        // Where the next walk starts moves only when the bytes grew the chunk before it; bytes
        // inserted there at this level are walked next.
        m_chunkOffset = afterInsertion(header, position, count, depth > m_depth) - m_start;
    }

    // The origin has adjusted itself already. The others get a null origin, which keeps them from
    // reporting the change back up.
    for (CChunkStream* child = m_firstChild; child; child = child->m_nextSibling) {
        if (child != origin)
            child->spaceInserted(nullptr, position, count, depth);
    }
    if (origin && m_holder)
        m_holder->spaceInserted(this, position, count, depth);
}

void CChunkIterator::spaceRemoved(IStream* origin, uint64_t position, uint64_t count)
{
    const uint64_t header = m_start + m_chunkOffset;
    adjustForRemoval(position, count);
    if (m_hasChunk) {
        const uint64_t data = header + kChunkHeaderSize;
        const uint64_t newHeader = afterRemoval(header, position, count);
        // A removal that touches even one header byte ends the current chunk. One inside the data
        // shrinks it: with data from 28 to 38, taking 4 bytes at 30 leaves size 6.
        if (position < data && position + count > header) {
            clearChunk();
        } else {
            const uint64_t newData = afterRemoval(data, position, count);
            const uint64_t newEnd = afterRemoval(data + m_chunkSize, position, count);
            m_chunkSize = newEnd - newData;
        }
        m_chunkOffset = newHeader - m_start;
    } else {
        m_chunkOffset = afterRemoval(header, position, count) - m_start;
    }

    for (CChunkStream* child = m_firstChild; child; child = child->m_nextSibling) {
        if (child != origin)
            child->spaceRemoved(nullptr, position, count);
    }
    if (origin && m_holder)
        m_holder->spaceRemoved(this, position, count);
}

// Called from the child's destructor, which gives back its reference to this iterator afterwards.
void CChunkIterator::detach(CChunkStream* child)
{
    if (child->m_previousSibling)
        child->m_previousSibling->m_nextSibling = child->m_nextSibling;
    else if (m_firstChild == child)
        m_firstChild = child->m_nextSibling;
    if (child->m_nextSibling)
        child->m_nextSibling->m_previousSibling = child->m_previousSibling;
    child->m_nextSibling = nullptr;
    child->m_previousSibling = nullptr;
}

void CChunkIterator::commitSizes()
{
    commitAllSizes();
}

void CChunkIterator::commitTree()
{
    writeSizeField();
    for (CChunkStream* child = m_firstChild; child; child = child->m_nextSibling)
        child->commitTree();
}

void CChunkIterator::clearChunk()
{
    std::memset(m_chunkId, 0, sizeof m_chunkId);
    m_chunkSize = 0;
    m_hasChunk = false;
}

void CChunkIterator::link(CChunkStream* child)
{
    child->m_nextSibling = m_firstChild;
    if (m_firstChild)
        m_firstChild->m_previousSibling = child;
    m_firstChild = child;
}

const CChunkStream* CChunkIterator::findOpenChild(uint64_t dataStart) const
{
    for (const CChunkStream* child = m_firstChild; child; child = child->m_nextSibling) {
        // A deleted child is skipped because its start no longer marks a chunk's data.
        if (!child->m_deleted && child->m_start == dataStart)
            return child;
    }
    return nullptr;
}

} // namespace chf
