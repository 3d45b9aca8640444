// Sizes and little-endian fields of the chunk-file format.
#pragma once

#include <cstdint>

namespace chf::format {

/// Type tag (8) and length of the chunk area (8).
inline constexpr uint64_t kFileHeaderSize = 16;
/// Identifier (4) and size of the data (8).
inline constexpr uint64_t kChunkHeaderSize = 12;
inline constexpr int kTagLength = 8;
inline constexpr int kIdLength = 4;

inline uint64_t readUInt64(const unsigned char* bytes)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

inline void writeUInt64(unsigned char* bytes, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace chf::format
