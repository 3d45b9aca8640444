// A byte stream that reads and writes.
#pragma once

#include "framework/platform/IInStream.h"

#include <cstdint>

namespace tovu {

/// Derives from IInStream only; the write side repeats IOutStream's operations, so one
/// implementation serves both interfaces.
class IIOStream : public virtual IInStream
{
public:
    /// Writes all `count` bytes or raises.
    virtual void write(const void* buffer, int32_t count) = 0;
    /// Writes and returns how many bytes were written.
    virtual int32_t writeSome(const void* buffer, int32_t count) = 0;
    /// Pushes buffered data to the medium.
    virtual void flush() = 0;
};

} // namespace tovu
