// Unpacks raw deflate streams whose unpacked size is known, one after another with one
// decoder, so that the thousands of small entries of an archive do not each set up their own.
#pragma once

#include <cstddef>
#include <string>

struct libdeflate_decompressor;

namespace slx {

class CInflater
{
public:
    CInflater() = default;
    ~CInflater();
    CInflater(const CInflater&) = delete;
    CInflater& operator=(const CInflater&) = delete;

    /// Unpacks the raw deflate stream in the `packedSize` bytes at `packed` (bytes after its
    /// end are ignored) into `bytes`, which then holds exactly `size` bytes. False, `bytes`
    /// unspecified, when the stream is damaged, does not end within those bytes or unpacks
    /// to another size. Throws std::bad_alloc when the decoder cannot be made.
    bool Inflate(const char* packed, size_t packedSize, size_t size, std::string& bytes);
    /// As above into the `size` bytes at `bytes`.
    bool Inflate(const char* packed, size_t packedSize, char* bytes, size_t size);

private:
    /// Made at the first Inflate.
    libdeflate_decompressor* m_decompressor = nullptr;
};

} // namespace slx
