// Receiver of the notices that bytes were inserted into or removed from a chunk file.
#pragma once

#include <cstdint>

namespace chf {

class IStream;

/// Positions are absolute file positions. The origin is the stream that passes the notice
/// on (null when it comes from the holder).
class IChunkSpaceListener
{
public:
    /// depth is the nesting depth of the chunk that took the new bytes (0 for the chunk area
    /// of the file). A chunk that ends exactly at the insertion point grows only when it is
    /// not deeper than that chunk: the bytes belong to the innermost chunk that inserted them.
    virtual void spaceInserted(IStream* origin, uint64_t position, uint64_t count, int depth) = 0;
    virtual void spaceRemoved(IStream* origin, uint64_t position, uint64_t count) = 0;

protected:
    virtual ~IChunkSpaceListener() = default;
};

} // namespace chf
