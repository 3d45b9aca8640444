// An input stream that moves to any position.
#pragma once

#include "framework/platform/IResetableInStream.h"

#include <cstdint>

namespace tovu {

class ISeekableInStream : public virtual IResetableInStream
{
public:
    /// Moves to `position` bytes from the start.
    virtual void seek(int64_t position) = 0;
    /// Moves to `offset` bytes from the end; negative offsets move back from the end.
    virtual void seekFromEnd(int64_t offset) = 0;
    /// Moves by `offset` bytes from the current position.
    virtual void seekRelative(int64_t offset) = 0;
};

} // namespace tovu
