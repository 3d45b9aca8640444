// What the readers of the picture forms share: their input in memory and the numbers of
// their headers.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <exception>

namespace slx {

/// Encoded bytes handed to a decoder library that reads through callbacks. With `stopped`
/// set its reads are watched (ReadMayGoOn).
struct MemoryInput
{
    const unsigned char* data;
    uint64_t size;
    uint64_t at = 0;
    std::exception_ptr* stopped = nullptr;
};

inline uint32_t BigEndian32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

inline uint32_t LittleEndian32(const unsigned char* p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

inline unsigned LittleEndian16(const unsigned char* p)
{
    return unsigned(p[1]) << 8 | p[0];
}

/// "The picture 'name' is refused: decoding it would take more than 512 MiB of memory."
[[noreturn]] void ThrowDecoderMemoryRefusal(const wxString& name);

} // namespace slx
