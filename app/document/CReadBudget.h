// What one open of a container file (or one paste of copied elements) may unpack, decode and
// build in all. A small file whose entries unpack to far more than it holds, whose pictures
// hold far more pixels than their bytes suggest, or which declares far more elements, table
// cells and text paragraphs than it stores is refused as a whole instead of taking the memory
// and time it would ask for.
#pragma once

#include "app/document/StoredPictures.h"

#include <wx/string.h>

#include <cstdint>
#include <string_view>

namespace slx {

class CReadBudget
{
public:
    /// What the archive is: refusals name a file by its name, copied elements as such.
    enum class Source { kFile, kClipboard };

    /// Every archive may unpack this much, and 16 bytes more for each of its own.
    static constexpr uint64_t kBaseBytes = uint64_t(8) << 20;
    static constexpr uint64_t kBytesPerArchiveByte = 16;
    /// Its pictures may hold the pixels of the largest picture a design takes, and 64 more
    /// for each byte of the archive.
    static constexpr uint64_t kBasePixels = kMaxPicturePixels;
    static constexpr uint64_t kPixelsPerArchiveByte = 64;
    /// It may declare this many parts (the elements of its XML document, the table cells a
    /// grid declares beyond those the document holds, the elements of its texts with their
    /// paragraphs once more), more than a design with a table at its cell limit needs, and
    /// one more for each kArchiveBytesPerPart bytes of its own.
    static constexpr uint64_t kBaseParts = 120'000;
    static constexpr uint64_t kArchiveBytesPerPart = 16;

    static uint64_t ByteLimit(uint64_t archiveSize);
    static uint64_t PixelLimit(uint64_t archiveSize);
    static uint64_t PartLimit(uint64_t archiveSize);
    /// The parts a stored rich text declares: its elements, and each paragraph once more for
    /// the line it makes when shown (a paragraph takes the memory of several runs).
    static uint64_t TextParts(std::string_view xml);

    /// The budget of an archive of `archiveSize` bytes; errors name a file as `quotedName`.
    CReadBudget(uint64_t archiveSize, const wxString& quotedName, Source source = Source::kFile);

    /// Counts `bytes` more unpacked. Throws CBudgetError naming the archive and the limit
    /// once the count passes it.
    void SpendBytes(uint64_t bytes);
    /// Counts the pixels of another picture decoded, as SpendBytes.
    void SpendPixels(uint64_t pixels);
    /// Counts more parts declared, as SpendBytes.
    void SpendParts(uint64_t parts);

    uint64_t GetBytes() const { return m_bytes; }
    uint64_t GetPixels() const { return m_pixels; }
    uint64_t GetParts() const { return m_parts; }
    /// The parts that may still be declared before the budget refuses the archive.
    uint64_t PartsLeft() const;

    /// "12.5 MiB" or "340 KiB": how messages give sizes.
    static wxString FormatSize(uint64_t bytes);

private:
    /// Throws the CBudgetError of the text for a file (`fileKey`, English `fileEnglish`) or
    /// for the clipboard, with the limit passed.
    [[noreturn]] void throwRefusal(const char* fileKey, const char* fileEnglish,
                                   const char* clipboardKey, const char* clipboardEnglish,
                                   const wxString& limit) const;

    uint64_t m_archiveSize;
    wxString m_name;
    Source m_source;
    uint64_t m_bytes = 0;
    uint64_t m_pixels = 0;
    uint64_t m_parts = 0;
};

} // namespace slx
