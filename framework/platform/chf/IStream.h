// Byte stream of the chunk files, with a reference count of its own.
#pragma once

#include <cstdint>

namespace chf {

/// Every failure raises CChunkFileError. A new stream has a count of 1.
class IStream
{
public:
    virtual void retain() = 0;
    /// Destroys the stream when the count reaches 0.
    virtual void release() = 0;
    virtual uint64_t getPosition() const = 0;
    virtual uint64_t getSize() const = 0;
    /// Sets the position without checking it; reads and writes check.
    virtual void seek(uint64_t position) = 0;
    /// Writes all n bytes at the position and moves past them.
    virtual void write(const void* buffer, int n) = 0;
    /// Reads exactly n bytes or fails and leaves the position where it was.
    virtual void read(void* buffer, int n) = 0;
    /// Inserts count bytes of unspecified content at the position, moving what follows up;
    /// the position stays at the start of the new bytes.
    virtual void insertSpace(uint64_t count) = 0;
    /// Removes count bytes at the position, moving what follows down; the position stays.
    virtual void removeSpace(uint64_t count) = 0;
    /// Shrinks the stream to size bytes.
    virtual void truncate(uint64_t size) = 0;
    /// Grows the stream to size bytes; the new bytes have unspecified content.
    virtual void extend(uint64_t size) = 0;
    [[noreturn]] virtual void fail(int code) = 0;

protected:
    virtual ~IStream() = default;
};

} // namespace chf
