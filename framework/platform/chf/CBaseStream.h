// Reference count, copy buffer and the moving of bytes shared by the chunk-file streams.
#pragma once

#include "framework/platform/chf/IStream.h"

#include <memory>

namespace chf {

class CBaseStream : public IStream
{
public:
    CBaseStream(const CBaseStream&) = delete;
    CBaseStream& operator=(const CBaseStream&) = delete;

    void retain() override;
    void release() override;

    /// Extends the stream, then moves the bytes behind the position up, last block first.
    void insertSpace(uint64_t count) override;
    /// Moves the bytes behind the removed ones down, first block first, then truncates.
    void removeSpace(uint64_t count) override;
    /// Appends zero bytes up to the size; for streams that cannot set their size directly.
    void extend(uint64_t size) override;
    [[noreturn]] void fail(int code) override;

protected:
    static constexpr int kCopyBufferSize = 65536;

    CBaseStream() = default;
    ~CBaseStream() override;

    /// Allocated on first use and kept until the stream is destroyed.
    unsigned char* getCopyBuffer();

private:
    int m_count = 1;
    std::unique_ptr<unsigned char[]> m_copyBuffer;
};

} // namespace chf
