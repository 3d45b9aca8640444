/*
 * Turns the header at a file's current position into the root of a tree of chunk streams: an
 * iterator with no holder and depth 0, bounded by the length stored behind the tag. Creating a
 * file writes a header and then opens it the same way, so both paths share the checks.
 */
#include "framework/platform/chf/CChunkFile.h"

#include "framework/platform/chf/CChunkFileError.h"
#include "framework/platform/chf/ChunkFormat.h"

#include <cstring>

namespace chf {

CChunkFile::CChunkFile(IStream* file, uint64_t start, uint64_t size, const unsigned char* tag)
    : CChunkIterator(nullptr, file, start, size, 0)
{
    std::memcpy(m_tag, tag, format::kTagLength);
}

CChunkFile::~CChunkFile() = default;

TRef<CChunkFile> openChunkFile(IStream* file)
{
    const uint64_t position = file->getPosition();
    unsigned char header[format::kFileHeaderSize];
    file->read(header, format::kFileHeaderSize);
    const uint64_t length = format::readUInt64(header + format::kTagLength);
    const uint64_t fileSize = file->getSize();
    const uint64_t start = position + format::kFileHeaderSize;
    // The first test catches a sum that wrapped round. With start 16 in a file of 100 bytes, a
    // length up to 84 passes.
    if (start < position || start > fileSize || length > fileSize - start)
        throw CChunkFileError(CChunkFileError::kDamaged);
    return adopt(new CChunkFile(file, start, length, header));
}

TRef<CChunkFile> createChunkFile(IStream* file, std::string_view tag)
{
    if (tag.size() != format::kTagLength)
        throw CChunkFileError(CChunkFileError::kOutOfRange);
    const uint64_t position = file->getPosition();
    unsigned char header[format::kFileHeaderSize] = {};
    std::memcpy(header, tag.data(), format::kTagLength);
    file->write(header, format::kFileHeaderSize);
    file->seek(position);
    return openChunkFile(file);
}

} // namespace chf
