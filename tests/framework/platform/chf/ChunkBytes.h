// Builds chunk-file bytes by hand, independently of the classes under test.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chf_test {

using Bytes = std::vector<unsigned char>;

inline Bytes bytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

inline void appendUInt64(Bytes& out, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

/// A chunk whose size field holds the data's length, or `sizeField` when given.
inline Bytes chunk(std::string_view id, const Bytes& data,
                   std::optional<uint64_t> sizeField = std::nullopt)
{
    Bytes out = bytesOf(id);
    appendUInt64(out, sizeField.value_or(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline Bytes chunk(std::string_view id, std::string_view data)
{
    return chunk(id, bytesOf(data));
}

inline Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

/// A file header with the area's length (or `lengthField`), then the area.
inline Bytes chunkFile(std::string_view tag, const Bytes& area,
                       std::optional<uint64_t> lengthField = std::nullopt)
{
    Bytes out = bytesOf(tag);
    appendUInt64(out, lengthField.value_or(area.size()));
    out.insert(out.end(), area.begin(), area.end());
    return out;
}

} // namespace chf_test
