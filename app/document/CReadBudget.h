// What one open of a container file (or one paste of copied elements) may unpack, decode and
// build in all. A small file whose entries unpack to far more than it holds, whose pictures
// hold far more pixels than their bytes suggest, or which declares far more elements, table
// cells and text paragraphs than it stores is refused as a whole instead of taking the memory
// and time it would ask for.
#pragma once

#include "app/document/pictures/PictureCost.h"

#include <wx/string.h>

#include <cstdint>
#include <string_view>

namespace slx {

class CXmlNode;

class CReadBudget
{
public:
    /// What the archive is: refusals name a file by its name, copied elements as such.
    enum class Source { kFile, kClipboard };

    /// Every archive may unpack this much, and 16 bytes more for each of its own.
    static constexpr uint64_t kBaseBytes = uint64_t(8) << 20;
    static constexpr uint64_t kBytesPerArchiveByte = 16;
    /// Its pictures may hold this many pixels whatever its size (twelve pictures of
    /// 3 200 x 3 200 pixels, or two of 8 000 x 8 000, in a file of a few kilobytes), and 32
    /// more for each byte of the archive (a photograph takes a byte for every few pixels, so
    /// a hundred of 12 million pixels, 4 MB each, make room for 12 800 million more): up to
    /// and including PixelLimit, one pixel more is refused. The editor holds a file's
    /// pictures to the same limit, taking for the file's size the bytes of the pictures it
    /// stores as they came, which the file holds at least (CPictureTally), so whatever it
    /// admits reads back.
    static constexpr uint64_t kBasePixels = 150'000'000;
    static constexpr uint64_t kPixelsPerArchiveByte = 32;
    /// It may declare this many parts (the elements of its XML document, the table cells a
    /// grid declares beyond those the document holds, the elements of its texts with their
    /// paragraphs once more), more than a design with a table at its cell limit needs, and
    /// one more for each kArchiveBytesPerPart bytes of its own. No part the program writes
    /// takes fewer bytes, so an archive it writes without compression is always admitted.
    static constexpr uint64_t kBaseParts = 120'000;
    static constexpr uint64_t kArchiveBytesPerPart = 16;

    static uint64_t ByteLimit(uint64_t archiveSize);
    static uint64_t PixelLimit(uint64_t archiveSize);
    static uint64_t PartLimit(uint64_t archiveSize);
    /// Whether an archive of `archiveSize` bytes may unpack to `bytes` and declare `parts`.
    static bool Admits(uint64_t archiveSize, uint64_t bytes, uint64_t parts)
    {
        return bytes <= ByteLimit(archiveSize) && parts <= PartLimit(archiveSize);
    }

    /// The parts a stored rich text declares: its elements, and each paragraph once more for
    /// the line it makes when shown (a paragraph takes the memory of several runs). The
    /// program writes each paragraph in more than twice kArchiveBytesPerPart bytes.
    static uint64_t TextParts(std::string_view xml);
    /// The parts of an XML document: the elements below `top`.
    static uint64_t DocumentParts(const CXmlNode* top);

    /// The budget of an archive of `archiveSize` bytes; errors name a file as `quotedName`.
    CReadBudget(uint64_t archiveSize, const wxString& quotedName, Source source = Source::kFile);

    /// Counts `bytes` more unpacked. Throws CBudgetError naming the archive and the limit
    /// once the count passes it.
    void SpendBytes(uint64_t bytes);
    /// Counts the pixels of another picture decoded, as SpendBytes.
    void SpendPixels(uint64_t pixels);
    /// Counts another picture decoded: its pixels, then the memory its decoder works in
    /// besides them as the pixels that memory would hold (PictureCost); throws as SpendBytes,
    /// saying which passed the limit.
    void SpendPicture(const PictureCost& cost);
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
    /// Counts `pixels` more; past the limit throws as throwRefusal with the texts given.
    void countPixels(uint64_t pixels, const char* fileKey, const char* fileEnglish,
                     const char* clipboardKey, const char* clipboardEnglish);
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
