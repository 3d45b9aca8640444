// Chunk-file stream over bytes in memory that counts its writes; it keeps the base class's extend.
#pragma once

#include "framework/platform/chf/CBaseStream.h"
#include "framework/platform/chf/CChunkFileError.h"

#include <cstring>
#include <vector>

namespace chf_test {

// The position may lie behind the end, since seek does not check it; read and write refuse such a
// position, even for zero bytes.
class CMemoryStream : public chf::CBaseStream
{
public:
    explicit CMemoryStream(std::vector<unsigned char> bytes = {}) : m_bytes(std::move(bytes)) {}

    uint64_t getPosition() const override { return m_position; }
    uint64_t getSize() const override { return m_bytes.size(); }
    void seek(uint64_t position) override { m_position = position; }

    void write(const void* buffer, int n) override
    {
        // A position equal to the size appends. A larger one is refused, so a write cannot leave a
        // gap here as it can in a file.
        if (n < 0 || m_position > m_bytes.size())
            fail(chf::CChunkFileError::kWriteFailed);
        // Counts calls that pass the check, including those of zero bytes.
        ++m_writeCount;
        if (m_position + n > m_bytes.size())
            m_bytes.resize(m_position + n);
        if (n > 0)
            std::memcpy(m_bytes.data() + m_position, buffer, static_cast<size_t>(n));
        m_position += static_cast<uint64_t>(n);
    }

    void read(void* buffer, int n) override
    {
        // The position is compared first, so that the subtraction cannot wrap below zero.
        if (n < 0 || m_position > m_bytes.size()
            || static_cast<uint64_t>(n) > m_bytes.size() - m_position)
            fail(chf::CChunkFileError::kReadFailed);
        if (n > 0)
            std::memcpy(buffer, m_bytes.data() + m_position, static_cast<size_t>(n));
        m_position += static_cast<uint64_t>(n);
    }

    // Shrinks only, and leaves the position where it was, possibly behind the new end.
    void truncate(uint64_t size) override
    {
        if (size < m_bytes.size())
            m_bytes.resize(size);
    }

    const std::vector<unsigned char>& bytes() const { return m_bytes; }
    int getWriteCount() const { return m_writeCount; }

private:
    // Private, so the stream cannot live on the stack; tests hold it through chf::adopt.
    ~CMemoryStream() override = default;

    std::vector<unsigned char> m_bytes;
    uint64_t m_position = 0;
    int m_writeCount = 0;
};

} // namespace chf_test
