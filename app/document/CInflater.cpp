#include "app/document/CInflater.h"

#include <libdeflate.h>

#include <new>

namespace slx {

CInflater::~CInflater()
{
    libdeflate_free_decompressor(m_decompressor);
}

bool CInflater::Inflate(const char* packed, size_t packedSize, size_t size, std::string& bytes)
{
    bytes.resize(size);
    return Inflate(packed, packedSize, bytes.data(), size);
}

bool CInflater::Inflate(const char* packed, size_t packedSize, char* bytes, size_t size)
{
    if (!m_decompressor) {
        m_decompressor = libdeflate_alloc_decompressor();
        if (!m_decompressor)
            throw std::bad_alloc();
    }
    // Without a place for the size it reads, the stream must unpack to exactly `size` bytes.
    return libdeflate_deflate_decompress(m_decompressor, packed, packedSize, bytes, size, nullptr)
        == LIBDEFLATE_SUCCESS;
}

} // namespace slx
