// Position, size and closing: what every byte stream of the framework offers.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/P.h"
#include "framework/platform/IURI.h"

#include <cstdint>

namespace tovu {

/// Positions, sizes and offsets are signed 64-bit; buffer lengths and counts signed 32-bit.
/// After close only isClosed, close and getURI work; every other operation raises
/// CStreamClosedError.
class IStreamBase : public virtual IBase
{
public:
    /// Bytes from the start to the current position.
    virtual int64_t getPosition() = 0;
    /// Total size in bytes; -1 when the stream cannot know it.
    virtual int64_t getSize() = 0;
    virtual bool isClosed() = 0;
    /// Closing again has no effect.
    virtual void close() = 0;
    /// The URI the stream was opened for; null for a stream that has none.
    virtual P<IURI> getURI() = 0;
};

} // namespace tovu
