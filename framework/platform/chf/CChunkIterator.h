// Walks the chunks inside one chunk's data (or the file's chunk area) and opens streams on them.
#pragma once

#include "framework/platform/chf/CChunkStream.h"
#include "framework/platform/chf/IChunkHolder.h"
#include "framework/platform/chf/TRef.h"

#include <string_view>

namespace chf {

/// As a stream it gives the raw bytes of its data. Every chunk it walks to must fit in what
/// is left of its data; one that does not makes the file damaged.
class CChunkIterator : public CChunkStream, public IChunkHolder
{
public:
    void retain() override;
    void release() override;

    /// Moves to the next chunk; false (and no current chunk) when fewer than a chunk header's
    /// bytes are left. Throws CChunkFileError (kDamaged) for a chunk that runs past the data.
    bool next();
    /// Goes back before the first chunk.
    void rewind();
    bool hasChunk() const { return m_hasChunk; }
    /// The current chunk's four characters; four zero characters without one.
    std::string_view getChunkId() const { return std::string_view(m_chunkId, sizeof m_chunkId); }
    uint64_t getChunkSize() const { return m_chunkSize; }

    /// A stream over the current chunk's data. Fails without a current chunk.
    TRef<CChunkStream> openStream();
    /// An iterator over the chunks inside the current chunk's data.
    TRef<CChunkIterator> openIterator();
    /// Writes an empty chunk with the four-character id at the end of the data and makes it
    /// the current chunk. The data must end with a whole chunk, as it does when this class
    /// wrote it.
    void appendChunk(std::string_view id);

    void spaceInserted(IStream* origin, uint64_t position, uint64_t count, int depth) override;
    void spaceRemoved(IStream* origin, uint64_t position, uint64_t count) override;
    void detach(CChunkStream* child) override;
    void commitSizes() override;

protected:
    CChunkIterator(IChunkHolder* holder, IStream* file, uint64_t start, uint64_t size, int depth);
    ~CChunkIterator() override;

    void commitTree() override;

private:
    void clearChunk();
    void link(CChunkStream* child);
    /// A usable open child whose data starts at the absolute position.
    const CChunkStream* findOpenChild(uint64_t dataStart) const;

    CChunkStream* m_firstChild = nullptr;
    char m_chunkId[4] = {};
    uint64_t m_chunkSize = 0;
    /// Relative to the start of the data: where the current chunk's header begins, or where
    /// the next walk starts.
    uint64_t m_chunkOffset = 0;
    bool m_hasChunk = false;
};

} // namespace chf
