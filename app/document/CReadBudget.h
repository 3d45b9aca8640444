// What one open of a container file may unpack and decode in all. A small file whose entries
// unpack to far more than it holds, or whose pictures hold far more pixels than their bytes
// suggest, is refused as a whole instead of taking the memory and time it would ask for.
#pragma once

#include "app/document/StoredPictures.h"

#include <wx/string.h>

#include <cstdint>

namespace slx {

class CReadBudget
{
public:
    /// Every archive may unpack this much, and 16 bytes more for each of its own.
    static constexpr uint64_t kBaseBytes = uint64_t(8) << 20;
    static constexpr uint64_t kBytesPerArchiveByte = 16;
    /// Its pictures may hold the pixels of the largest picture a design takes, and 64 more
    /// for each byte of the archive.
    static constexpr uint64_t kBasePixels = kMaxPicturePixels;
    static constexpr uint64_t kPixelsPerArchiveByte = 64;

    static uint64_t ByteLimit(uint64_t archiveSize);
    static uint64_t PixelLimit(uint64_t archiveSize);

    /// The budget of an archive of `archiveSize` bytes; errors name it as `quotedName`.
    CReadBudget(uint64_t archiveSize, const wxString& quotedName);

    /// Counts `bytes` more unpacked. Throws CArchiveError naming the archive and the limit
    /// once the count passes it.
    void SpendBytes(uint64_t bytes);
    /// Counts the pixels of another picture decoded, as SpendBytes.
    void SpendPixels(uint64_t pixels);
    /// Counts the memory a picture's decoder works in besides its pixels (a progressive
    /// JPEG's coefficients) as the pixels that memory would hold (PixelsOfMemory); throws
    /// as SpendBytes.
    void SpendDecoderMemory(uint64_t bytes);
    /// The pixels, four bytes each, that `bytes` of memory would hold.
    static uint64_t PixelsOfMemory(uint64_t bytes) { return bytes / 4; }

    uint64_t GetBytes() const { return m_bytes; }
    uint64_t GetPixels() const { return m_pixels; }

    /// "12.5 MiB" or "340 KiB": how messages give sizes.
    static wxString FormatSize(uint64_t bytes);

private:
    /// Counts `pixels` more; past the limit throws as refuse with the text `key`.
    void countPixels(uint64_t pixels, const char* key, const char* english);
    /// Throws the CArchiveError of the text `key` (English `english`) with the limit passed.
    [[noreturn]] void refuse(const char* key, const char* english, const wxString& limit) const;

    uint64_t m_archiveSize;
    wxString m_name;
    uint64_t m_bytes = 0;
    uint64_t m_pixels = 0;
};

} // namespace slx
