// Stream over the data of one chunk, which keeps the chunk's size field up to date.
#pragma once

#include "framework/platform/chf/IChunkSpaceListener.h"
#include "framework/platform/chf/IStream.h"

namespace chf {

class CChunkIterator;
class IChunkHolder;

/// Positions are relative to the start of the chunk's data. Reads stay inside the data;
/// writes past its end grow the chunk and every chunk around it, moving the bytes behind
/// them up. The size fields of the changed chunks are written as soon as a size changes.
class CChunkStream : public IStream, public virtual IChunkSpaceListener
{
public:
    CChunkStream(const CChunkStream&) = delete;
    CChunkStream& operator=(const CChunkStream&) = delete;

    void retain() override;
    void release() override;

    uint64_t getPosition() const override;
    uint64_t getSize() const override;
    void seek(uint64_t position) override;
    /// Grows the chunk when the bytes reach past its end; a gap left by a position past the
    /// end has unspecified content.
    void write(const void* buffer, int n) override;
    /// Fails when fewer than n bytes of the chunk are left.
    void read(void* buffer, int n) override;
    /// The position must lie inside the data or at its end.
    void insertSpace(uint64_t count) override;
    /// The removed bytes must lie inside the data.
    void removeSpace(uint64_t count) override;
    void truncate(uint64_t size) override;
    void extend(uint64_t size) override;
    [[noreturn]] void fail(int code) override;

    void spaceInserted(IStream* origin, uint64_t position, uint64_t count, int depth) override;
    void spaceRemoved(IStream* origin, uint64_t position, uint64_t count) override;

    /// True once the chunk's header was removed; every further access fails.
    bool isDeleted() const { return m_deleted; }

protected:
    /// Retains the holder (null at the top) and the file stream.
    CChunkStream(IChunkHolder* holder, IStream* file, uint64_t start, uint64_t size, int depth);
    /// Writes a changed size to the chunk's size field (a failure there cannot be reported),
    /// then unlinks from the holder and releases it and the file.
    ~CChunkStream() override;

    /// Updates start and size for inserted or removed bytes, without passing the notice on.
    void adjustForInsertion(uint64_t position, uint64_t count, int depth);
    void adjustForRemoval(uint64_t position, uint64_t count);
    /// Writes every changed size field of the chunks open in the file.
    void commitAllSizes();
    /// Writes the changed size fields of this chunk and of the chunks open inside it.
    virtual void commitTree();
    void checkUsable();

    /// Where a position lands when count bytes are inserted at `at`; one that equals `at`
    /// moves only when `movesAtInsertionPoint`.
    static uint64_t afterInsertion(uint64_t x, uint64_t at, uint64_t count,
                                   bool movesAtInsertionPoint);
    /// Where a position lands when count bytes at `at` are removed; one inside them lands at `at`.
    static uint64_t afterRemoval(uint64_t x, uint64_t at, uint64_t count);

    IChunkHolder* m_holder;
    IStream* m_file;
    /// Absolute file position of the data.
    uint64_t m_start;
    uint64_t m_size;
    uint64_t m_position = 0;
    /// The value the size field holds in the file.
    uint64_t m_storedSize;
    /// 0 for the chunk area of the file, one more for each level of chunks inside it.
    int m_depth;
    bool m_deleted = false;

private:
    friend class CChunkIterator;

    void grow(uint64_t count);
    void writeSizeField();

    int m_count = 1;
    CChunkStream* m_nextSibling = nullptr;
    CChunkStream* m_previousSibling = nullptr;
};

} // namespace chf
