// The chunk area of a chunk file: the top-level iterator, with the file's type tag.
#pragma once

#include "framework/platform/chf/CChunkIterator.h"
#include "framework/platform/chf/ChunkFormat.h"

#include <string_view>

namespace chf {

class CChunkFile : public CChunkIterator
{
public:
    /// The eight characters of the type tag.
    std::string_view getTypeTag() const { return std::string_view(m_tag, format::kTagLength); }

private:
    friend TRef<CChunkFile> openChunkFile(IStream* file);

    CChunkFile(IStream* file, uint64_t start, uint64_t size, const unsigned char* tag);
    ~CChunkFile() override;

    char m_tag[9] = {};
};

/// Reads the header at the file's position and retains the file. The caller compares the tag.
/// Throws CChunkFileError when the header is cut short (kReadFailed) or the length of the
/// chunk area runs past the end of the file (kDamaged).
TRef<CChunkFile> openChunkFile(IStream* file);
/// Writes the header of a chunk file with an empty chunk area at the file's position and
/// opens it; bytes already behind the header stay behind the chunk area. The tag must have
/// eight characters.
TRef<CChunkFile> createChunkFile(IStream* file, std::string_view tag);

} // namespace chf
