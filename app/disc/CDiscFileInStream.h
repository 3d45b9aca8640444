// A read-only seekable stream over a file of an unmounted disc's ISO 9660 file system.
#pragma once

#include "framework/platform/ISeekableInStream.h"
#include "framework/platform/ISeekableStream.h"
#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace slx {

class CDiscFileInStream : public tovu::CObject,
                          public tovu::ISeekableInStream,
                          public tovu::ISeekableStream
{
public:
    static constexpr int kBlockSize = 2048;
    /// Reads `count` blocks from `block` into the buffer; false when the disc cannot.
    using BlockReader = std::function<bool(int64_t block, void* buffer, int count)>;

    /// The file is `size` bytes from block `firstBlock` on. The reader is called on the GUI
    /// thread only, while the stream is open.
    static tovu::P<CDiscFileInStream> create(const tovu::P<tovu::IURI>& uri, BlockReader reader,
                                             int64_t firstBlock, int64_t size);

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override { return m_closed; }
    void close() override;
    tovu::P<tovu::IURI> getURI() override { return m_uri; }
    /// Raises CStreamError when the disc cannot be read.
    void readFully(void* buffer, int32_t count) override;
    int32_t read(void* buffer, int32_t count) override;
    int32_t readSome(void* buffer, int32_t count) override;
    void skipFully(int32_t count) override;
    int32_t skip(int32_t count) override;
    int32_t skipSome(int32_t count) override;
    bool isEndOfStream() override;
    tovu::P<tovu::IStreamMarker> createMarker() override;
    void resetToMarker(tovu::IStreamMarker* marker) override;
    /// Positions are clamped to the file.
    void seek(int64_t position) override;
    void seekFromEnd(int64_t offset) override;
    void seekRelative(int64_t offset) override;

private:
    CDiscFileInStream(const tovu::P<tovu::IURI>& uri, BlockReader reader, int64_t firstBlock,
                      int64_t size);

    void checkOpen() const;
    /// Makes the block holding the position the cached one.
    void loadBlock(int64_t block);

    tovu::P<tovu::IURI> m_uri;
    BlockReader m_reader;
    int64_t m_firstBlock;
    int64_t m_size;
    int64_t m_position = 0;
    bool m_closed = false;
    /// The relative block held in m_buffer; -1 for none.
    int64_t m_cachedBlock = -1;
    std::vector<unsigned char> m_buffer;
};

} // namespace slx
