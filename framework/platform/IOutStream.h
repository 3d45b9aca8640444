// The writing side of a byte stream.
#pragma once

#include "framework/platform/IStreamBase.h"

#include <cstdint>

namespace tovu {

class IOutStream : public virtual IStreamBase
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
