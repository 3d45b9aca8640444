// The reading side of a byte stream.
#pragma once

#include "framework/platform/IStreamBase.h"

#include <cstdint>

namespace tovu {

class IInStream : public virtual IStreamBase
{
public:
    /// Reads exactly `count` bytes; raises CEndOfStreamError when the data ends first (the
    /// bytes that were there are consumed).
    virtual void readFully(void* buffer, int32_t count) = 0;
    /// Reads up to `count` bytes; fewer only at the end of the data (0 at the end).
    virtual int32_t read(void* buffer, int32_t count) = 0;
    /// Reads what can be had without waiting, up to `count`; may return 0.
    virtual int32_t readSome(void* buffer, int32_t count) = 0;
    /// Moves forward by exactly `count` bytes.
    virtual void skipFully(int32_t count) = 0;
    /// Moves forward by up to `count` bytes, stopping at the end; returns how many.
    virtual int32_t skip(int32_t count) = 0;
    /// As skip, without waiting.
    virtual int32_t skipSome(int32_t count) = 0;
    /// No more data can be read.
    virtual bool isEndOfStream() = 0;
};

} // namespace tovu
